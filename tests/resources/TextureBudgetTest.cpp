// The cache's budget for what it holds decoded, with pictures at the decoder's 64 MB cap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResourceFixture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/Atlas.h"
#include "support/Bounded.h"
#include "tools/demo-service/Png.h"

using namespace engine;

namespace {

constexpr int kSide = 4096;
constexpr size_t kPictureBytes = size_t(kSide) * kSide * 4;
constexpr size_t kFits = TextureCache::kBudgetBytes / kPictureBytes;
// The file read and the decoder's own buffers, far below a picture's pixels.
constexpr long long kSlack = 8 * bounded::kMB;

// One picture at the cap, the same for every test: encoding it is the slow part.
const std::string& pictureAtTheCap() {
  static const std::string png = demo::encodePng(kSide, kSide, std::vector<uint8_t>(kPictureBytes, 0xff));
  return png;
}

class TextureBudget : public ResourceTest {
 public:
  void SetUp() override {
    ResourceTest::SetUp();
    ASSERT_FALSE(pictureAtTheCap().empty());
  }
  // The picture at the cap under this name; its full path.
  std::string big(const std::string& name) { return writeTemp(name + ".png", pictureAtTheCap()); }
  size_t refusals() const {
    size_t n = 0;
    for (const auto& l : logs) n += l.find("no room for") != std::string::npos;
    return n;
  }
  TextureCache* cache = TextureCache::getInstance();
  using ResourceTest::endFrame;
  using ResourceTest::tempDir;
};

// An atlas of 40 pages at the cap, each page its own file, read with the cache's loader.
std::unique_ptr<Atlas> readAtlasOfBigPages(TextureBudget& test, const std::string& prefix, bounded::Cost* cost) {
  std::string text;
  for (int p = 0; p < 40; ++p) {
    const std::string name = prefix + std::to_string(p);
    test.big(name);
    text += "\n" + name + ".png\nsize: 4096,4096\n" + name + "_region\n  xy: 0, 0\n  size: 16, 16\n";
  }
  std::unique_ptr<Atlas> atlas;
  *cost = bounded::measure([&] {
    atlas = Atlas::parse(text, test.tempDir + "/", [](const std::string& path) {
      return RefPtr<Texture2D>(TextureCache::getInstance()->addImage(path));
    });
  });
  return atlas;
}

size_t pagesLoaded(const Atlas& atlas) {
  size_t n = 0;
  for (const auto& page : atlas.getPages()) n += page->texture != nullptr;
  return n;
}

}  // namespace

TEST_F(TextureBudget, AtlasPagesAtTheCapStopAtTheBudgetUndecoded) {
  bounded::Cost cost;
  std::unique_ptr<Atlas> atlas = readAtlasOfBigPages(*this, "first", &cost);
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->getPages().size(), Atlas::kMaxPages);
  EXPECT_EQ(pagesLoaded(*atlas), kFits);
  EXPECT_EQ(cache->getHeldBytes(), kFits * kPictureBytes);
  EXPECT_LE(cache->getHeldBytes(), TextureCache::kBudgetBytes);
  // One line for each page refused, and none of them decoded: the heap rose by the
  // pictures held and no more.
  EXPECT_EQ(refusals(), Atlas::kMaxPages - kFits) << allLogs();
  EXPECT_LT(cost.peakBytes, static_cast<long long>(kFits * kPictureBytes) + kSlack);
  // The pages' regions stand, drawn from a page or not.
  EXPECT_TRUE(atlas->findRegion("first0_region"));
  EXPECT_TRUE(atlas->findRegion("first15_region"));

  // The pages let go in the frame they were loaded in: a second such atlas, as the next
  // skeleton of a screen being built, does not drop them to decode its own.
  atlas.reset();
  logs.clear();
  atlas = readAtlasOfBigPages(*this, "second", &cost);
  EXPECT_EQ(pagesLoaded(*atlas), 0u);
  EXPECT_EQ(refusals(), Atlas::kMaxPages);
  EXPECT_LT(cost.peakBytes, kSlack);

  // In a later frame they are unused pictures like any other.
  atlas.reset();
  endFrame();
  atlas = readAtlasOfBigPages(*this, "third", &cost);
  EXPECT_EQ(pagesLoaded(*atlas), kFits);
  EXPECT_EQ(cache->getTextureForKey(tempDir + "/first0.png"), nullptr);
  EXPECT_EQ(cache->getHeldBytes(), kFits * kPictureBytes);
}

TEST_F(TextureBudget, UnusedPicturesGoFirstLeastRecentlyAskedForFirst) {
  ASSERT_EQ(kFits, 2u) << "the cases below fill the budget with two pictures";
  const std::string a = big("a"), b = big("b"), c = big("c"), d = big("d"), e = big("e");
  ASSERT_TRUE(cache->addImage(a));
  ASSERT_TRUE(cache->addImage(b));
  ASSERT_TRUE(cache->addImage(a));  // asked for again: b is now the oldest
  endFrame();

  ASSERT_TRUE(cache->addImage(c));
  EXPECT_EQ(cache->getTextureForKey(b), nullptr);
  EXPECT_TRUE(cache->getTextureForKey(a));
  EXPECT_TRUE(cache->getTextureForKey(c));

  RefPtr<Texture2D> heldA = cache->getTextureForKey(a);  // in use: passed over though older than c
  endFrame();
  ASSERT_TRUE(cache->addImage(d));
  EXPECT_EQ(cache->getTextureForKey(c), nullptr);
  EXPECT_TRUE(cache->getTextureForKey(a));
  EXPECT_EQ(cache->getHeldBytes(), 2 * kPictureBytes);
  EXPECT_EQ(refusals(), 0u);

  // Every picture in use: the next one is refused as missing, with one line, undecoded.
  RefPtr<Texture2D> heldD = cache->getTextureForKey(d);
  endFrame();
  Texture2D* refused = nullptr;
  const bounded::Cost cost = bounded::measure([&] { refused = cache->addImage(e); });
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(refusals(), 1u);
  EXPECT_TRUE(logged(e)) << allLogs();
  EXPECT_LT(cost.peakBytes, kSlack);
  EXPECT_EQ(cache->getHeldBytes(), 2 * kPictureBytes);

  // Let go of one, and it loads.
  heldD.reset();
  EXPECT_TRUE(cache->addImage(e));
  EXPECT_EQ(cache->getTextureForKey(d), nullptr);
  EXPECT_EQ(cache->getHeldBytes(), 2 * kPictureBytes);
}

TEST_F(TextureBudget, AnAsyncLoadWithNoRoomCompletesWithNothing) {
  std::vector<RefPtr<Texture2D>> held;
  for (size_t i = 0; i < kFits; ++i) held.emplace_back(cache->addImage(big("held" + std::to_string(i))));
  const std::string late = big("late");
  bool called = false;
  Texture2D* texture = reinterpret_cast<Texture2D*>(1);
  cache->addImageAsync(late, [&](Texture2D* t) {
    called = true;
    texture = t;
  });
  for (int i = 0; i < 600 && !called; ++i) {
    MainThreadQueue::getInstance().waitForPending(0.05);
    MainThreadQueue::getInstance().runPending();
  }
  ASSERT_TRUE(called);
  EXPECT_EQ(texture, nullptr);
  EXPECT_EQ(refusals(), 1u);
  EXPECT_EQ(cache->getHeldBytes(), kFits * kPictureBytes);
}

TEST_F(ResourceTest, TheBytesHeldFollowEveryWayTexturesLeave) {
  TextureCache* cache = TextureCache::getInstance();
  auto bytesOf = [](const Texture2D* t) { return size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()) * 4; };
  RefPtr<Texture2D> sheet = cache->addImage("sheet.png");
  ASSERT_TRUE(sheet);
  const size_t sheetBytes = bytesOf(sheet.get());
  const Texture2D* tinyTexture = cache->addImage("tiny.png");
  ASSERT_TRUE(tinyTexture);
  const size_t tiny = bytesOf(tinyTexture);
  EXPECT_GT(tiny, 0u);
  EXPECT_EQ(cache->getHeldBytes(), tiny + sheetBytes);
  cache->addImage("tiny.png");
  EXPECT_EQ(cache->getHeldBytes(), tiny + sheetBytes);

  cache->removeUnusedTextures();
  EXPECT_EQ(cache->getHeldBytes(), sheetBytes);
  cache->addImage("tiny.png");
  cache->removeTextureForKey("tiny.png");
  cache->removeTextureForKey("tiny.png");
  EXPECT_EQ(cache->getHeldBytes(), sheetBytes);
  cache->removeTexture(sheet.get());
  EXPECT_EQ(cache->getHeldBytes(), 0u);
  cache->addImage("tiny.png");
  cache->addImage("sheet.png");
  cache->removeAllTextures();
  EXPECT_EQ(cache->getHeldBytes(), 0u);
}
