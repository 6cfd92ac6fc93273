// The game on packs made to hurt, headless: a copy of the demo pack (links to its files)
// with one file of a kind made larger than its ceiling, or with more entries than its
// reader keeps. The screen that reads the file still comes up and the game's memory
// stays low.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RunnerProcess.h"
#include "common/GameStrings.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/skeleton/SkeletonJson.h"
#include "framework/OpeningEndingInfo.h"
#include "support/SparseFile.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRunLimitSeconds = 180;
// Above the plain pack's own peak: what a file at its ceiling may take while it is read,
// and what the sanitizer keeps of freed memory, far below a file read whole.
constexpr long kGrowthLimitKb = 96 * 1024;

std::string readPackFile(const std::string& name) { return e2e::readFile(fs::path(DEMO_ASSETS_DIR) / name); }

// What a case does to its copy of the pack: the file at `path` is made anew.
using Change = std::function<bool(const fs::path& path)>;

// The file's own bytes followed by a gigabyte past its kind's ceiling: read whole it would
// take the game far over any limit.
Change overCeiling(const std::string& head, size_t ceiling) {
  return [head, ceiling](const fs::path& path) { return sparse::write(path.string(), head, ceiling + (1u << 30)); };
}

Change written(const std::string& text) {
  return [text](const fs::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
  };
}

// The pack's own sheet with `more` frames added at the end.
std::string sheetWithMoreFrames(const std::string& sheet, int more) {
  std::string frames;
  for (int i = 0; i < more; ++i) {
    frames += "<key>more" + std::to_string(i) + ".png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
              "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
              "<key>sourceSize</key><string>{4,4}</string></dict>";
  }
  // The frames dict is the first one closed after the last frame.
  const size_t metadata = sheet.find("<key>metadata</key>");
  const size_t end = sheet.rfind("</dict>", metadata);
  return sheet.substr(0, end) + frames + sheet.substr(end);
}

// The skeleton with a mesh of `numbers` coordinates in its default skin's first slot,
// written piece by piece: the test's own memory counts in every run's peak.
Change skeletonWithMesh(const std::string& json, size_t numbers) {
  return [json, numbers](const fs::path& path) {
    const size_t skin = json.find("\"default\"");
    const size_t slot = json.find('{', json.find('{', skin) + 1);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << json.substr(0, slot + 1) << R"("mesh_of_many":{"type":"mesh","vertices":[0)";
    std::string piece;
    for (int i = 0; i < 65536; ++i) piece += ",0";
    for (size_t done = 1; done < numbers; done += 65536) out << piece;
    out << "]}," << json.substr(slot + 1);
    return static_cast<bool>(out);
  };
}

std::string tableWithMoreKeys(const std::string& table, int more) {
  std::string keys;
  for (int i = 0; i < more; ++i) keys += "<key>more" + std::to_string(i) + "</key><string>x</string>";
  const size_t end = table.rfind("</dict>");
  return table.substr(0, end) + keys + table.substr(end);
}

// The demo pack's folders made anew under `pack`, each file a link to the pack's own.
bool linkPack(const fs::path& pack) {
  const fs::path from(DEMO_ASSETS_DIR);
  std::error_code error;
  fs::create_directories(pack, error);
  for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
    const fs::path to = pack / fs::relative(it->path(), from);
    if (it->is_directory()) {
      fs::create_directories(to, error);
    } else {
      fs::create_symlink(it->path(), to, error);
    }
  }
  EXPECT_FALSE(error) << error.message();
  return !error;
}

struct Case {
  const char* what;
  std::string file;  // in the pack
  Change change;
};

// Runs the plain pack and then every case on its own copy of it; `shows` says whether the
// shot `shot` shows the screen that reads the file. The packs are all made first and the
// shots read last: a child's peak counts the test's own memory when it starts, which
// must then be the same for every run.
void runCases(const std::vector<Case>& cases, const std::string& input, double seconds, const std::string& shot,
              const std::function<bool(const engine::Image&)>& shows) {
  struct Run {
    const Case* c = nullptr;
    e2e::RunFolder folder;
    e2e::RunResult result;
  };
  std::vector<std::unique_ptr<Run>> runs;
  for (size_t i = 0; i <= cases.size(); ++i) {
    runs.push_back(std::make_unique<Run>());
    Run& run = *runs.back();
    run.c = i == 0 ? nullptr : &cases[i - 1];
    SCOPED_TRACE(run.c ? run.c->what : "plain pack");
    ASSERT_TRUE(run.folder.create("jobsgame-hostile-pack"));
    const fs::path pack = run.folder.root() / "pack";
    ASSERT_TRUE(linkPack(pack));
    if (run.c) {
      fs::remove(pack / run.c->file);
      ASSERT_TRUE(run.c->change(pack / run.c->file)) << run.c->file;
    }
    ASSERT_TRUE(e2e::storeConsent(run.folder.writable()));
  }
  for (auto& run : runs) {
    demo::DemoService service;
    ASSERT_TRUE(e2e::startService(service, "quiet"));
    run->result = e2e::runHeadless(run->folder, e2e::serviceAddress(service), seconds, input, kRunLimitSeconds,
                                   {"--assets", (run->folder.root() / "pack").string()});
    service.stop();
    std::error_code error;
    fs::remove_all(run->folder.root() / "pack", error);  // the big files go at once
  }
  const long plainPeakKb = runs.front()->result.peakKb;
  for (auto& run : runs) {
    SCOPED_TRACE(run->c ? run->c->what : "plain pack");
    EXPECT_EQ(run->result.status, 0) << run->result.output;
    EXPECT_TRUE(shows(run->folder.loadShot(shot))) << run->result.output;
    std::printf("[ peak ] %s: %ld KB%s\n", run->c ? run->c->what : "plain pack", run->result.peakKb,
                e2e::kSanitized ? " (sanitizer build)" : "");
    // A sanitizer build keeps shadow memory and freed blocks: only the growth over the
    // plain pack's run tells. A plain build must also stay under the game's own limit.
    EXPECT_LT(run->result.peakKb - plainPeakKb, kGrowthLimitKb);
    if (!e2e::kSanitized) {
      EXPECT_LT(run->result.peakKb, e2e::kPeakLimitKb);
    }
    run->folder.keepIf(::testing::Test::HasFailure(), "HOSTILE_E2E_KEEP");
  }
}

// The menu's scrolling background: the menu is up, whatever its sheets and skeletons.
bool showsMenuBackground(const engine::Image& frame) {
  const engine::Image back = e2e::packPicture("job_back.jpg");
  return e2e::nearColour(e2e::designPixel(frame, 400, 560), e2e::designPixel(back, 1000, 560), 8);
}

constexpr const char* kMenuInput = "4.0 shot menu\n";

TEST(HostilePackE2E, TheMenuComesUpPastEveryFileItReads) {
  const std::vector<Case> cases = {
      {"the logo's picture over its ceiling", "main.jpg", overCeiling(readPackFile("main.jpg"), engine::Image::kMaxFileBytes)},
      {"the menu's sheet over its ceiling", "data_main.plist",
       overCeiling(readPackFile("data_main.plist"), engine::SpriteFrameCache::kMaxFileBytes)},
      {"the menu's sheet with 10,000 frames more", "data_main.plist",
       written(sheetWithMoreFrames(readPackFile("data_main.plist"), 10000))},
      {"the menu's sheet of unclosed nested elements",
       "data_main.plist", written([] {
         std::string nested;
         for (size_t i = 0; i < 2 * engine::SpriteFrameCache::kMaxTags; ++i) nested += "<a>";
         return nested;
       }())},
      {"a menu skeleton over its ceiling", "job_a.json",
       overCeiling(readPackFile("job_a.json"), engine::SkeletonJson::kMaxFileBytes)},
      {"a menu skeleton with a mesh of 3.5 million vertices", "job_a.json",
       skeletonWithMesh(readPackFile("job_a.json"), 7000000)},
      {"the string table over its ceiling", "strings_game_en.xml",
       overCeiling(readPackFile("strings_game_en.xml"), GameStrings::kMaxFileBytes)},
      {"the string table with 5,000 keys more", "strings_game_en.xml",
       written(tableWithMoreKeys(readPackFile("strings_game_en.xml"), 5000))},
      {"the font over its ceiling", "myfont.ttf", overCeiling(readPackFile("myfont.ttf"), engine::Font::kMaxFileBytes)},
  };
  runCases(cases, kMenuInput, 4.5, "menu", showsMenuBackground);
}

TEST(HostilePackE2E, AJobsOpeningComesUpPastItsFaceAndTexts) {
  const e2e::Point fire = e2e::jobButton(0);
  const std::string input = "4.5 tap " + std::to_string(fire.x) + " " + std::to_string(fire.y) + "\n9.0 shot opening\n";
  const std::vector<Case> cases = {
      {"the hero's face over the picture ceiling", "face0_0.png",
       overCeiling(readPackFile("face0_0.png"), engine::Image::kMaxFileBytes)},
      {"the job's texts over their ceiling", "game2_0_en/strings.json",
       overCeiling(readPackFile("game2_0_en/strings.json"), OpeningEndingInfo::kMaxFileBytes)},
  };
  const engine::Image opening = e2e::jobPicture(0, "op.jpg");
  runCases(cases, input, 9.5, "opening", [&](const engine::Image& frame) { return e2e::showsPicture(frame, opening); });
}

}  // namespace
