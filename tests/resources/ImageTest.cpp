#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "ResourceFixture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

struct Probe {
  int x, y;
  uint8_t r, g, b, a;  // premultiplied
};

struct DecodeCase {
  const char* file;
  int width, height;
  int tolerance;  // JPEG is lossy
  std::vector<Probe> probes;
};

std::vector<uint8_t> fileBytes(const std::string& name) {
  return FileUtils::getInstance().getDataFromFile(name);
}

void expectPixel(const uint8_t* pixels, int width, const Probe& p, int tolerance) {
  const uint8_t* px = pixels + (static_cast<size_t>(p.y) * width + p.x) * 4;
  SCOPED_TRACE(::testing::Message() << "pixel " << p.x << "," << p.y);
  EXPECT_NEAR(px[0], p.r, tolerance);
  EXPECT_NEAR(px[1], p.g, tolerance);
  EXPECT_NEAR(px[2], p.b, tolerance);
  EXPECT_NEAR(px[3], p.a, tolerance);
}

// tiny.png holds straight (0,255,0,128) at (1,0) and (200,100,50,64) at (1,1).
const std::vector<Probe> kTinyProbes = {
    {0, 0, 255, 0, 0, 255}, {1, 0, 0, 128, 0, 128}, {2, 0, 0, 0, 0, 0},
    {1, 1, 50, 25, 13, 64}, {3, 1, 255, 128, 0, 255},
};

}  // namespace

class ImageDecode : public ResourceTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(ImageDecode, GivesPremultipliedRowsFromTheTop) {
  const DecodeCase& c = GetParam();
  const std::vector<uint8_t> bytes = fileBytes(c.file);
  ASSERT_FALSE(bytes.empty()) << c.file;

  Image image;
  ASSERT_TRUE(image.initWithImageData(bytes.data(), bytes.size())) << allLogs();
  ASSERT_EQ(image.getWidth(), c.width);
  ASSERT_EQ(image.getHeight(), c.height);
  ASSERT_EQ(image.getDataLen(), static_cast<size_t>(c.width * c.height * 4));
  for (const Probe& p : c.probes) expectPixel(image.getData(), c.width, p, c.tolerance);

  Texture2D* texture = TextureCache::getInstance()->addImage(c.file);
  ASSERT_NE(texture, nullptr) << allLogs();
  EXPECT_EQ(texture->getContentSize(), Size(c.width, c.height));
  for (const Probe& p : c.probes) expectPixel(texture->getPixels(), c.width, p, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageDecode,
    ::testing::Values(DecodeCase{"tiny.png", 4, 2, 0, kTinyProbes},
                      // Face pictures carry one byte past the PNG's end.
                      DecodeCase{"tail.png", 4, 2, 0, kTinyProbes},
                      DecodeCase{"tiny.jpg", 8, 8, 6, {{0, 0, 200, 100, 50, 255}, {5, 6, 200, 100, 50, 255}}}),
    [](const auto& info) {
      std::string n = info.param.file;
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST_F(ResourceTest, BadPictureDataGivesAnEmptyImageAndALogLine) {
  const std::vector<uint8_t> png = fileBytes("tiny.png");
  const std::vector<uint8_t> text = fileBytes("not_a_picture.png");
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"text", text},
      {"truncated PNG", std::vector<uint8_t>(png.begin(), png.begin() + 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logs.clear();
    Image image;
    EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size()));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_EQ(image.getDataLen(), 0u);
    EXPECT_FALSE(logs.empty());
  }
}

TEST_F(ResourceTest, MissingOrBadFilesGiveNoTexture) {
  for (const char* name : {"no_such_picture.png", "not_a_picture.png"}) {
    SCOPED_TRACE(name);
    logs.clear();
    EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
    EXPECT_TRUE(logged(name)) << allLogs();
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(name), nullptr);
  }
}

TEST_F(ResourceTest, TextureDataMustMatchItsSize) {
  RefPtr<Texture2D> texture(Texture2D::create());
  const std::vector<uint8_t> pixels(2 * 3 * 4, 7);
  EXPECT_FALSE(texture->initWithData(pixels.data(), pixels.size() - 1, 2, 3));
  EXPECT_TRUE(texture->isEmpty());
  EXPECT_TRUE(texture->initWithData(pixels.data(), pixels.size(), 2, 3));
  EXPECT_EQ(texture->getPixelsWide(), 2);
  EXPECT_EQ(texture->getPixelsHigh(), 3);
  EXPECT_EQ(texture->getPixels()[23], 7);
}

TEST_F(ResourceTest, TextureCacheKeepsOneTexturePerFile) {
  TextureCache* cache = TextureCache::getInstance();
  Texture2D* byName = cache->addImage("tiny.png");
  ASSERT_NE(byName, nullptr);
  const std::string full = FileUtils::getInstance().fullPathForFilename("tiny.png");
  EXPECT_EQ(cache->addImage(full), byName);
  EXPECT_EQ(cache->addImage("tiny.png"), byName);
  EXPECT_EQ(cache->getTextureForKey("tiny.png"), byName);
  EXPECT_EQ(cache->getTextureForKey(full), byName);
  EXPECT_EQ(byName->getPath(), full);

  cache->removeTextureForKey("tiny.png");
  EXPECT_EQ(cache->getTextureForKey("tiny.png"), nullptr);
}

TEST_F(ResourceTest, RemovingTexturesDropsOnlyTheCachesReference) {
  TextureCache* cache = TextureCache::getInstance();
  RefPtr<Texture2D> held = cache->addImage("tiny.png");
  ASSERT_TRUE(held);
  cache->addImage("sheet.png");
  endFrame();

  cache->removeUnusedTextures();
  EXPECT_EQ(cache->getTextureForKey("sheet.png"), nullptr);
  EXPECT_EQ(cache->getTextureForKey("tiny.png"), held.get());

  cache->removeAllTextures();
  EXPECT_EQ(cache->getTextureForKey("tiny.png"), nullptr);
  ASSERT_EQ(held->getReferenceCount(), 1u);
  ASSERT_EQ(held->getPixelsWide(), 4);
  EXPECT_EQ(held->getPixels()[0], 255);  // still the red corner

  Texture2D* reloaded = cache->addImage("tiny.png");
  EXPECT_NE(reloaded, held.get());
}

namespace {
// Waits for the worker, then runs the queue as the next tick would.
template <typename Done>
void runTicksUntil(Done done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    MainThreadQueue::getInstance().waitForPending(0.05);
    MainThreadQueue::getInstance().runPending();
  }
}
}  // namespace

TEST_F(ResourceTest, AsyncLoadCompletesOnTheMainThreadQueue) {
  struct Result {
    bool called = false;
    Texture2D* texture = nullptr;
  };
  Result loaded, missing, bad, again;
  auto into = [](Result* r) {
    return [r](Texture2D* t) {
      r->called = true;
      r->texture = t;
    };
  };
  TextureCache* cache = TextureCache::getInstance();
  cache->addImageAsync("tiny.png", into(&loaded));
  cache->addImageAsync("no_such_picture.png", into(&missing));
  cache->addImageAsync("not_a_picture.png", into(&bad));

  // Give the worker time to finish: still nothing may have been called.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(loaded.called || missing.called || bad.called);

  runTicksUntil([&] { return loaded.called && missing.called && bad.called; });
  ASSERT_TRUE(loaded.called && missing.called && bad.called);
  ASSERT_NE(loaded.texture, nullptr);
  EXPECT_EQ(loaded.texture, cache->getTextureForKey("tiny.png"));
  EXPECT_EQ(loaded.texture->getPixelsWide(), 4);
  EXPECT_EQ(missing.texture, nullptr);
  EXPECT_EQ(bad.texture, nullptr);

  // A cached texture also arrives through the queue, never from inside the call.
  cache->addImageAsync("tiny.png", into(&again));
  EXPECT_FALSE(again.called);
  MainThreadQueue::getInstance().runPending();
  EXPECT_TRUE(again.called);
  EXPECT_EQ(again.texture, loaded.texture);
}
