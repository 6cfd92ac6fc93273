// The game's own pack files made larger than any real one: the string table, a body
// file, a job's texts and the face pictures are refused from their size past their
// kind's ceiling, unread, and read as missing; at the ceiling they are still read. A
// face's offset takes the picture's last byte alone, whatever the picture's size.
#include "AppStateFixture.h"

#include <algorithm>
#include <functional>

#include "common/GameStrings.h"
#include "common/MyBodyParser.h"
#include "engine/base/Values.h"
#include "engine/render/Image.h"
#include "framework/OpeningEndingInfo.h"
#include "resources/HeapWatch.h"
#include "support/SparseFile.h"

namespace {

using FileCeilingTest = AppStateTest;

constexpr long long kMB = 1 << 20;

TEST_F(FileCeilingTest, TheGamesFilesOverTheirCeilingReadAsMissingUnread) {
  struct Case {
    const char* what;
    std::string name, text;
    size_t ceiling;
    std::function<bool(const std::string& name)> reads;
  } cases[] = {
      {"string table", "strings_game_en.xml", "<dict><key>no</key><string>No</string></dict>",
       GameStrings::kMaxFileBytes,
       [](const std::string& name) { return GameStrings::load(name)->valueForKey("no") == "No"; }},
      {"body file", "bodies.json", R"({"rigidBodies":[]})", MyBodyParser::kMaxFileBytes,
       [](const std::string& name) {
         const bool parsed = MyBodyParser::getInstance()->parseJsonFile(name);
         MyBodyParser::getInstance()->clearCache();
         return parsed;
       }},
      {"job texts", "game2_0_en/strings.json", R"({"opText":"Hi"})", OpeningEndingInfo::kMaxFileBytes,
       [](const std::string& name) { return OpeningEndingInfo::read(name, 614).opText == "Hi"; }},
  };
  auto refusals = [this] {
    const std::vector<std::string> lines = logLines();
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("over its ceiling") != std::string::npos; });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const size_t size : {c.ceiling + 1, c.ceiling}) {
      SCOPED_TRACE(size);
      // Spaces after the text, which every reader of these takes.
      writeFile(assets() + c.name, {});
      std::string padded = c.text + std::string(size - c.text.size(), ' ');
      ASSERT_TRUE(engine::FileUtils::getInstance().writeStringToFile(padded, assets() + c.name));
      padded = std::string();
      const long before = refusals();
      const heap_watch::Watch heap;
      const bool read = c.reads(c.name);
      const long long growth = heap.peakGrowth();
      EXPECT_EQ(read, size <= c.ceiling);
      EXPECT_EQ(refusals() - before, size > c.ceiling ? 1 : 0);
      if (heap_watch::available() && size > c.ceiling) {
        EXPECT_LT(growth, kMB);
      }
    }
  }
}

TEST_F(FileCeilingTest, AFacesOffsetIsItsLastByteAloneUpToThePictureCeiling) {
  struct Case {
    const char* what;
    size_t size;
    float offset;
  } cases[] = {
      {"a face of ten bytes", 10, 10.0f},
      {"a face at the picture ceiling", engine::Image::kMaxFileBytes, 10.0f},
      {"a face one byte over it", engine::Image::kMaxFileBytes + 1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(sparse::write(assets() + "face0_0.png", "\x89PNG\r\n\x1a\n", c.size, "\x0a"));
    const heap_watch::Watch heap;
    EXPECT_EQ(Util::readFaceOffset("face0_0.png"), c.offset);
    if (heap_watch::available()) {
      EXPECT_LT(heap.peakGrowth(), kMB);
    }
  }
  // Asked again once replaced by a picture of another size and offset, it is read again.
  ASSERT_TRUE(sparse::write(assets() + "face0_0.png", "\x89PNG\r\n\x1a\n", 11, "\xf6"));
  EXPECT_EQ(Util::readFaceOffset("face0_0.png"), -10.0f);
}

}  // namespace
