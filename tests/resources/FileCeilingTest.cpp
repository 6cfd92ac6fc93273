// Pack files of every kind the engine reads, made larger than any real one: each reader
// refuses a file over its kind's ceiling from its size, before any memory is taken for
// it, and the file reads as missing; a file at the ceiling is still read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "HeapWatch.h"
#include "ResourceFixture.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "support/SparseFile.h"

using namespace engine;

namespace {

constexpr long long kMB = 1 << 20;

size_t linesWith(const std::vector<std::string>& logs, const std::string& part) {
  return static_cast<size_t>(std::count_if(logs.begin(), logs.end(), [&](const std::string& l) {
    return l.find(part) != std::string::npos;
  }));
}

}  // namespace

TEST_F(ResourceTest, FilesOverTheirKindsCeilingReadAsMissingUnread) {
  auto& files = FileUtils::getInstance();
  const std::string picture = files.getStringFromFile("sheet.png");
  const std::string font = files.getStringFromFile(Font::fallbackPath());
  ASSERT_FALSE(picture.empty());
  ASSERT_FALSE(font.empty());
  // A sheet whose one frame lies on the picture beside it; spaces after it are allowed.
  const std::string sheet =
      "<plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
      "<string>{{0,0},{4,4}}</string></dict></dict><key>metadata</key><dict><key>textureFileName</key>"
      "<string>sheet.png</string></dict></dict></plist>";
  writeTemp("sheet.png", picture);

  struct Case {
    const char* what;
    std::string name, head;
    size_t ceiling;
    bool zerosAfter;  // else spaces, which a text reader takes
    std::function<bool(const std::string& path)> reads;
  } cases[] = {
      {"picture", "big.png", picture, Image::kMaxFileBytes, true,
       [](const std::string& path) { return TextureCache::getInstance()->addImage(path) != nullptr; }},
      {"sheet", "big.plist", sheet, SpriteFrameCache::kMaxFileBytes, false,
       [](const std::string& path) {
         SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
         return SpriteFrameCache::getInstance()->getSpriteFrameByName("a.png") != nullptr;
       }},
      {"font", "big.ttf", font, Font::kMaxFileBytes, true,
       [](const std::string& path) {
         std::shared_ptr<Font> opened = Font::get(path, 20);
         return opened && !opened->isFallback();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const size_t size : {c.ceiling + 1, c.ceiling}) {
      SCOPED_TRACE(size);
      resetCaches();
      logs.clear();
      const std::string path = writeTemp(c.name, "");
      if (c.zerosAfter) {
        ASSERT_TRUE(sparse::write(path, c.head, size));
      } else {
        writeTemp(c.name, c.head + std::string(size - c.head.size(), ' '));
      }
      const heap_watch::Watch heap;
      const bool read = c.reads(path);
      const long long growth = heap.peakGrowth();
      if (size > c.ceiling) {
        EXPECT_FALSE(read) << allLogs();
        EXPECT_EQ(linesWith(logs, "over its ceiling"), 1u) << allLogs();
        if (heap_watch::available()) {
          EXPECT_LT(growth, kMB) << "bytes taken for a refused file";
        }
      } else {
        EXPECT_TRUE(read) << allLogs();
        EXPECT_EQ(linesWith(logs, "over its ceiling"), 0u) << allLogs();
        if (heap_watch::available()) {
          EXPECT_GE(growth, static_cast<long long>(c.ceiling));
        }
      }
      std::filesystem::remove(path);
    }
  }
}
