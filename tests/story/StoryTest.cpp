/*
 * Fills the folder of story 5, either with text a test made up or with copies of demo assets, for
 * the pages built afterwards.
 */
#include "StoryTest.h"

#include <filesystem>
#include <fstream>

namespace story_test {

namespace fs = std::filesystem;

void StoryTest::writeOwnFile(const std::string& name, const std::string& content) {
  fs::path folder = fs::path(writableDir()) / ("story0_" + std::to_string(kOwnStory) + "_en");
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << content;
}

void StoryTest::copyDemoFiles(const std::string& name) {
  fs::path from = fs::path(DEMO_ASSETS_DIR) / "story0_0_en";
  fs::path to = fs::path(writableDir()) / ("story0_" + std::to_string(kOwnStory) + "_en");
  fs::create_directories(to);
  // The empty extension serves full names such as back2.png; a bare name takes whichever of the
  // others exist. A name without any file copies nothing and reports nothing.
  for (const char* ext : {"", ".json", ".atlas", ".png", ".mp3"}) {
    fs::path file = from / (name + ext);
    if (fs::is_regular_file(file)) fs::copy_file(file, to / (name + ext), fs::copy_options::overwrite_existing);
  }
}

}  // namespace story_test
