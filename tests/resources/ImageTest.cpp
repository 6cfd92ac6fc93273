/*
 * Checks picture decoding and the texture cache with files on disk and with PNG, JPEG, GIMP and
 * BMP data built byte by byte in memory. Bytes go through Image directly or through TextureCache
 * by name, and the tests compare size, premultiplied RGBA pixels, log lines, time and heap growth.
 * The builder functions let a header claim a size that no rows back up, or hide far more data than
 * the picture needs. The cases share the fixture's log list, so loops that judge the log clear it
 * before each case. Asynchronous loads deliver their result when the main thread queue is run,
 * which the test does itself.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>
#include <zlib.h>

#include "HeapWatch.h"
#include "ResourceFixture.h"
#include "support/Bounded.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "tools/demo-service/Jpeg.h"

using namespace engine;

namespace {

// An expected pixel, with y counted from the top row. Colour is listed after multiplication by
// alpha: straight (200,100,50,64) becomes 200*64/255 = 50, 100*64/255 = 25 and 50*64/255 = 12.5,
// rounded to 13.
struct Probe {
  int x, y;
  uint8_t r, g, b, a;  // premultiplied
};

// The same probes are checked twice, on the decoded Image and on the texture from the cache, so
// both must hold the same pixel layout.
struct DecodeCase {
  const char* file;
  int width, height;
  int tolerance;  // JPEG is lossy
  std::vector<Probe> probes;
};

std::vector<uint8_t> fileBytes(const std::string& name) {
  return FileUtils::getInstance().getDataFromFile(name);
}

// Rows are taken as tightly packed, four bytes a pixel: (1,1) in a picture 4 wide starts at byte
// (1*4 + 1)*4 = 20. Nothing here checks bounds, so the probe must lie inside the buffer. The cast
// makes the index arithmetic run in size_t rather than int.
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

// Joins the shared fixture to a DecodeCase parameter, so each picture file runs and reports as a
// test of its own.
class ImageDecode : public ResourceTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(ImageDecode, GivesPremultipliedRowsFromTheTop) {
  const DecodeCase& c = GetParam();
  const std::vector<uint8_t> bytes = fileBytes(c.file);
  // An unreadable file stops the test here, so that a failure further down speaks of the decoding
  // and not of the file.
  ASSERT_FALSE(bytes.empty()) << c.file;

  Image image;
  ASSERT_TRUE(image.initWithImageData(bytes.data(), bytes.size())) << allLogs();
  ASSERT_EQ(image.getWidth(), c.width);
  ASSERT_EQ(image.getHeight(), c.height);
  // The size checks are ASSERTs because the probes index straight into the buffer. A 4 x 2 picture
  // must give 4*2*4 = 32 bytes.
  ASSERT_EQ(image.getDataLen(), static_cast<size_t>(c.width * c.height * 4));
  for (const Probe& p : c.probes) expectPixel(image.getData(), c.width, p, c.tolerance);

  // The second route to the same pixels: the cache is given the file name and does the reading
  // itself, where the Image above was handed the bytes.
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
      // Googletest accepts only letters, digits and underscores in a parameter name, so "tiny.png"
      // becomes "tiny_png". The extension stays in the name and keeps it distinct from "tiny_jpg".
      // The cast is needed because isalnum is undefined for negative char values.
      std::string n = info.param.file;
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST_F(ResourceTest, BadPictureDataGivesAnEmptyImageAndALogLine) {
  const std::vector<uint8_t> png = fileBytes("tiny.png");
  const std::vector<uint8_t> text = fileBytes("not_a_picture.png");
  // Three ways to fail: no bytes at all, bytes that are no picture, and a PNG that breaks off.
  // Signature and IHDR chunk take 8 + 25 = 33 bytes, so a cut at 40 leaves the whole header and
  // loses the rows. The file must be at least 40 bytes long for the iterator arithmetic to be
  // valid.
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
    // Without this the log line of an earlier case would satisfy the check at the end of the loop.
    logs.clear();
    Image image;
    EXPECT_FALSE(image.initWithImageData(c.bytes.data(), c.bytes.size()));
    EXPECT_TRUE(image.isEmpty());
    // A failed decode must leave no size behind either, so a caller that looks at the length
    // instead of the return value also sees an empty image.
    EXPECT_EQ(image.getDataLen(), 0u);
    EXPECT_FALSE(logs.empty());
  }
}

// Covers a file that is absent and one that is present but no picture. Both must name the file in
// the log, and neither may leave an entry in the cache under that name.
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
  // Two by three RGBA pixels need 24 bytes. One byte less must be refused and leave the texture
  // empty, and the same object must then still accept the full buffer.
  const std::vector<uint8_t> pixels(2 * 3 * 4, 7);
  EXPECT_FALSE(texture->initWithData(pixels.data(), pixels.size() - 1, 2, 3));
  EXPECT_TRUE(texture->isEmpty());
  EXPECT_TRUE(texture->initWithData(pixels.data(), pixels.size(), 2, 3));
  EXPECT_EQ(texture->getPixelsWide(), 2);
  EXPECT_EQ(texture->getPixelsHigh(), 3);
  // Index 23 is the last of the 24 bytes, so this shows that the whole buffer arrived.
  EXPECT_EQ(texture->getPixels()[23], 7);
}

TEST_F(ResourceTest, TextureCacheKeepsOneTexturePerFile) {
  TextureCache* cache = TextureCache::getInstance();
  Texture2D* byName = cache->addImage("tiny.png");
  ASSERT_NE(byName, nullptr);
  // The short name and the full path must lead to one entry, whichever was used to load it.
  // Comparing pointers shows that no second texture was made.
  const std::string full = FileUtils::getInstance().fullPathForFilename("tiny.png");
  EXPECT_EQ(cache->addImage(full), byName);
  EXPECT_EQ(cache->addImage("tiny.png"), byName);
  EXPECT_EQ(cache->getTextureForKey("tiny.png"), byName);
  EXPECT_EQ(cache->getTextureForKey(full), byName);
  EXPECT_EQ(byName->getPath(), full);

  // Removal by the short name must find the entry too, although the texture reports the full path
  // as its own.
  cache->removeTextureForKey("tiny.png");
  EXPECT_EQ(cache->getTextureForKey("tiny.png"), nullptr);
}

TEST_F(ResourceTest, RemovingTexturesDropsOnlyTheCachesReference) {
  TextureCache* cache = TextureCache::getInstance();
  // The RefPtr is a second owner beside the cache. The texture of sheet.png gets no such owner
  // here, and that difference is what the removal of unused textures has to see.
  RefPtr<Texture2D> held = cache->addImage("tiny.png");
  ASSERT_TRUE(held);
  cache->addImage("sheet.png");
  endFrame();

  cache->removeUnusedTextures();
  EXPECT_EQ(cache->getTextureForKey("sheet.png"), nullptr);
  EXPECT_EQ(cache->getTextureForKey("tiny.png"), held.get());

  cache->removeAllTextures();
  EXPECT_EQ(cache->getTextureForKey("tiny.png"), nullptr);
  // With the cache's reference gone, the count of 1 is the one in `held`. The pixels are read
  // afterwards to show that the texture itself outlived its removal from the cache.
  ASSERT_EQ(held->getReferenceCount(), 1u);
  ASSERT_EQ(held->getPixelsWide(), 4);
  EXPECT_EQ(held->getPixels()[0], 255);  // still the red corner

  Texture2D* reloaded = cache->addImage("tiny.png");
  // The old texture is still alive in `held`, so a new one cannot sit at the same address, and
  // unequal pointers prove a fresh load.
  EXPECT_NE(reloaded, held.get());
}

namespace {
// Waits for the worker, then runs the queue as the next tick would.
template <typename Done>
void runTicksUntil(Done done) {
  // The deadline ends the loop even if the condition never comes true, so callers must test the
  // condition again afterwards. Each round waits up to 0.05 seconds for work and then runs it on
  // the calling thread.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    MainThreadQueue::getInstance().waitForPending(0.05);
    MainThreadQueue::getInstance().runPending();
  }
}
}  // namespace

TEST_F(ResourceTest, AsyncLoadCompletesOnTheMainThreadQueue) {
  // `called` is kept apart from `texture` because a failed load also calls back, with a null
  // texture. The pointer alone could not tell a failure from a callback that has not come yet.
  struct Result {
    bool called = false;
    Texture2D* texture = nullptr;
  };
  Result loaded, missing, bad, again;
  // Makes a callback that writes into the given Result. It keeps a bare pointer, so the Results
  // must live until their callbacks have run.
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
  // The worker may be done by now, but this thread has not run the queue, so no callback can have
  // been delivered.
  EXPECT_FALSE(loaded.called || missing.called || bad.called);

  runTicksUntil([&] { return loaded.called && missing.called && bad.called; });
  // The wait may have ended by its deadline, so the flags are asserted before the textures are
  // looked at.
  ASSERT_TRUE(loaded.called && missing.called && bad.called);
  ASSERT_NE(loaded.texture, nullptr);
  EXPECT_EQ(loaded.texture, cache->getTextureForKey("tiny.png"));
  EXPECT_EQ(loaded.texture->getPixelsWide(), 4);
  EXPECT_EQ(missing.texture, nullptr);
  EXPECT_EQ(bad.texture, nullptr);

  // A cached texture also arrives through the queue, never from inside the call.
  cache->addImageAsync("tiny.png", into(&again));
  EXPECT_FALSE(again.called);
  // One run without any waiting must be enough, since a cached texture needs nothing from the
  // worker.
  MainThreadQueue::getInstance().runPending();
  EXPECT_TRUE(again.called);
  EXPECT_EQ(again.texture, loaded.texture);
}

namespace {

// Appends the highest byte first, as PNG and XCF store numbers: 20000 is 0x4E20 and gives 00 00 4E
// 20. The shift must be signed, because the loop ends when it drops below zero.
void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
// Appends the lowest `bytes` bytes and drops the rest, so 26 in four bytes gives 1A 00 00 00. At
// most four may be asked for, as a 32-bit value cannot be shifted by 32 or more.
void putLittleEndian(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length field counts the body alone, while the checksum covers type and body together; hence
// the joined copy. `type` must have at least four characters.
void pngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  putBigEndian(out, static_cast<uint32_t>(body.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  putBigEndian(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A well-formed PNG header for a picture of any size, followed by a few bytes of data.
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  putBigEndian(ihdr, width);
  putBigEndian(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  // The chunk checksums are right whatever size is claimed, so a refusal cannot come from a
  // damaged header.
  pngChunk(png, "IHDR", ihdr);
  pngChunk(png, "IDAT", {0x78, 0x9c, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
  pngChunk(png, "IEND", {});
  return png;
}

// A baseline JPEG's start: SOI, then a frame header with the given size.
std::vector<uint8_t> jpegClaiming(uint16_t width, uint16_t height) {
  // The frame header's length of 11 counts itself: 2 for the length, 1 for the precision, 4 for
  // the size, 1 for the component count and 3 for the single component.
  std::vector<uint8_t> jpg = {0xff, 0xd8, 0xff, 0xe0, 0, 4, 0, 0, 0xff, 0xc0, 0, 11, 8};
  // A JPEG frame stores the height before the width, each as two bytes with the high one first:
  // 60000 is 0xEA60 and gives EA 60.
  jpg.insert(jpg.end(), {static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                         static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 1, 1, 0x11, 0});
  // The scan header is followed directly by the end marker, so no picture data stands behind the
  // claimed size.
  jpg.insert(jpg.end(), {0xff, 0xda, 0, 8, 1, 1, 0, 0, 0x3f, 0, 0xff, 0xd9});
  return jpg;
}

// Formats the image library knows but the game never reads, with sizes of gigabytes.
std::vector<uint8_t> gimpClaiming(uint32_t width, uint32_t height) {
  const char magic[] = "gimp xcf file";
  // sizeof counts the terminating zero, so 14 bytes are copied and the zero becomes part of the
  // data.
  std::vector<uint8_t> xcf(magic, magic + sizeof magic);
  putBigEndian(xcf, width);
  putBigEndian(xcf, height);
  putBigEndian(xcf, 0);  // RGB
  return xcf;
}
std::vector<uint8_t> bmpClaiming(int32_t width, int32_t height) {
  std::vector<uint8_t> bmp = {'B', 'M'};
  putLittleEndian(bmp, 0, 4);   // file size, unchecked
  putLittleEndian(bmp, 0, 4);   // reserved
  putLittleEndian(bmp, 26, 4);  // pixels right after the header
  putLittleEndian(bmp, 12, 4);  // the old 12-byte core header
  // The core header has 16 bits for each side, so 65535 is the largest size it can claim. The
  // pixel offset of 26 above is the 14-byte file header plus these 12 bytes.
  putLittleEndian(bmp, static_cast<uint32_t>(width), 2);
  putLittleEndian(bmp, static_cast<uint32_t>(height), 2);
  putLittleEndian(bmp, 1, 2);
  putLittleEndian(bmp, 32, 2);
  // Three bytes are less than a single pixel at 32 bits, so nearly everything the header claims is
  // absent.
  bmp.insert(bmp.end(), {0, 0, 0});
  return bmp;
}

}  // namespace

// One hostile picture: refused (side 0) or decoded at side x side, within the heap growth
// given, in a time that does not grow with what it claims or hides: `smaller` is the same
// picture claiming or holding thousands of times less (none when there is no such thing).
struct HostileCase {
  const char* what;
  std::vector<uint8_t> bytes;
  // One number serves as width and height, so pictures that are expected to decode must be square.
  int side;
  // Text the log must contain, or null for a picture that decodes and has no message to look for.
  const char* logLine;
  std::vector<uint8_t> smaller = {};
};

// Decodes once under measurement and checks result, time and peak heap, then compares the time
// with that of the smaller picture. With side 0 the width, height and data length must all be
// zero.
void expectBounded(const HostileCase& c, long long limitBytes) {
  // Declared outside the measured call so that its size can still be examined afterwards.
  Image image;
  const bounded::Cost cost = bounded::measure(
      [&] { EXPECT_EQ(image.initWithImageData(c.bytes.data(), c.bytes.size()), c.side != 0); });
  EXPECT_EQ(image.getWidth(), c.side);
  EXPECT_EQ(image.getHeight(), c.side);
  EXPECT_EQ(image.getDataLen(), static_cast<size_t>(c.side) * c.side * 4);
  EXPECT_LT(cost.seconds, bounded::kFenceSeconds);
  // The heap limit is checked where the watch can count. Elsewhere the time checks still apply.
  if (heap_watch::available()) {
    EXPECT_LT(cost.peakBytes, limitBytes);
  }
  if (c.smaller.empty()) return;
  // Wraps a buffer in a callable for the timing. It refers to the buffer instead of copying it, so
  // copying is not timed. The buffers belong to `c` and outlive the calls.
  auto decode = [](const std::vector<uint8_t>& bytes) {
    return [&bytes] {
      Image again;
      again.initWithImageData(bytes.data(), bytes.size());
    };
  };
  // A decoder that went by the claim or inflated all it is given takes a thousand times
  // longer; passing over the bytes it skips, up to ten times.
  EXPECT_LT(bounded::growth(decode(c.smaller), decode(c.bytes), 5), 50.0);
}

TEST_F(ResourceTest, HostilePicturesAreRefusedFromTheHeaderInLittleTimeAndMemory) {
  // The limit is 4096 a side, so 4097 is the smallest width or height to be refused. The smaller
  // counterparts of the PNG and JPEG claims are too large as well, so both timings end in a
  // refusal: 20000 x 20000 claims 400,000,000 pixels, 4097 x 16 only 65,552.
  const HostileCase cases[] = {
      {"PNG claiming 20000 x 20000", pngClaiming(20000, 20000), 0, "too large (20000 x 20000", pngClaiming(4097, 16)},
      {"PNG one pixel too wide", pngClaiming(4097, 16), 0, "too large (4097 x 16"},
      {"PNG claiming no size", pngClaiming(0, 100), 0, "cannot decode PNG"},
      {"JPEG claiming 60000 x 60000", jpegClaiming(60000, 60000), 0, "too large (60000 x 60000",
       jpegClaiming(16, 4097)},
      {"JPEG one pixel too high", jpegClaiming(16, 4097), 0, "too large (16 x 4097"},
      {"GIMP image claiming 65535 x 65535", gimpClaiming(65535, 65535), 0, "not a PNG or JPEG", gimpClaiming(16, 16)},
      {"BMP claiming 65535 x 65535", bmpClaiming(65535, 65535), 0, "not a PNG or JPEG", bmpClaiming(16, 16)},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    logs.clear();
    // 100 MB is far below what a believed claim would need: 20000 x 20000 pixels of four bytes are
    // 1.6 GB.
    expectBounded(c, 100ll << 20);
    if (c.logLine) {
      EXPECT_TRUE(logged(c.logLine)) << allLogs();
    }
  }
}

TEST_F(ResourceTest, AHostilePictureFileIsNamedInTheLogAndGivesNoTexture) {
  // The process id in the directory name keeps test processes that run at the same time from
  // writing over each other's file.
  tempDir = (std::filesystem::temp_directory_path() / ("hostile_pictures_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(tempDir);
  const std::string path = tempDir + "/face_big.png";
  const std::vector<uint8_t> png = pngClaiming(20000, 20000);
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);

  EXPECT_EQ(TextureCache::getInstance()->addImage(path), nullptr);
  EXPECT_TRUE(logged("too large")) << allLogs();
  // The picture's bytes do not contain the file name, so the load by path has to bring it into the
  // log.
  EXPECT_TRUE(logged("face_big.png")) << allLogs();
}

TEST_F(ResourceTest, ASizeCheckSeesTheHeaderSizeAndATurnedDownPictureIsNotDecoded) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"PNG", pngClaiming(4096, 3000)},
      {"JPEG", jpegClaiming(4096, 3000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool admitted : {false, true}) {
      logs.clear();
      // Records each call of the size check. Comparing the whole list demands exactly one call,
      // and the unequal sides 4096 and 3000 would show width and height swapped.
      std::vector<std::pair<int, int>> asked;
      Image image;
      const bool decoded = image.initWithImageData(c.bytes.data(), c.bytes.size(), [&](int w, int h) {
        asked.emplace_back(w, h);
        return admitted;
      });
      EXPECT_FALSE(decoded);  // no rows follow the header
      EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{4096, 3000}}));
      // Turned down, the picture is left alone without a word; let through, its
      // missing rows are what the decoder says.
      EXPECT_EQ(logs.empty(), !admitted) << allLogs();
    }
  }
}

TEST_F(ResourceTest, PicturesUpToTheLimitStillDecode) {
  // 4096 x 1 and 1 x 4096 stay within both limits; build them with the image library.
  for (auto [w, h] : {std::pair<int, int>{4096, 1}, {1, 4096}}) {
    SCOPED_TRACE(::testing::Message() << w << " x " << h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    // The fill is opaque, so premultiplying leaves the colours as they are and the blue byte can
    // be checked as 30 below.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    // The memory stream cannot grow, so the buffer is made ample: 4096 pixels are only 16 KB
    // before compression.
    std::vector<uint8_t> png(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    // The last argument 0 leaves the stream open, because its position is still needed to learn
    // how many bytes were written.
    ASSERT_EQ(IMG_SavePNG_RW(s, rw, 0), 0);
    // Cuts the buffer to the written length. The position has to be read before the stream is
    // closed.
    png.resize(static_cast<size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);

    Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size())) << allLogs();
    EXPECT_EQ(image.getWidth(), w);
    EXPECT_EQ(image.getHeight(), h);
    EXPECT_EQ(image.getData()[2], 30);
  }
}

namespace {

std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
  // compressBound gives the worst case, so compress2 cannot run out of room. `size` goes in as the
  // capacity and comes back as the length used.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  out.resize(size);
  return out;
}

// The tests fill this by position, so the order of the fields matters: {2, 1, 8, 3, 0, ...} is 2 x
// 1 at 8 bits, colour type 3 (palette), not interlaced.
struct PngParts {
  uint32_t width = 0, height = 0;
  uint8_t depth = 8, colour = 6, interlace = 0;
  std::vector<uint8_t> raw;  // the filtered rows, as deflated into IDAT
  // A list rather than a map: the order is kept and any type may appear, even a second IHDR.
  std::vector<std::pair<const char*, std::vector<uint8_t>>> chunks;  // between IHDR and IDAT
  std::vector<uint8_t> compressed = {};  // IDAT as it stands, in place of raw
};

// A zlib stream of `megabytes` MB of zeros, a few KB a gigabyte: one flushed block
// repeated. Its checksum is left wrong, since no reader that stops in time gets there.
std::vector<uint8_t> zerosStream(int megabytes) {
  // The zeroed struct makes zlib use its default allocators, which deflateInit reads from it.
  z_stream z{};
  deflateInit(&z, 9);
  std::vector<uint8_t> zeros(1u << 20, 0), out(1u << 16);
  // Makes a single deflate call and returns what it wrote. 64 KB of output space is ample, since 1
  // MB of zeros shrinks to about a kilobyte.
  auto run = [&](int flush, uInt input) {
    z.next_in = zeros.data();
    z.avail_in = input;
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    return std::vector<uint8_t>(out.data(), out.data() + (out.size() - z.avail_out));
  };
  // The first piece carries the zlib header and so cannot be repeated. After a full flush the next
  // piece refers to nothing before it, which is what allows `block` to be appended any number of
  // times.
  std::vector<uint8_t> stream = run(Z_FULL_FLUSH, static_cast<uInt>(zeros.size()));
  const std::vector<uint8_t> block = run(Z_FULL_FLUSH, static_cast<uInt>(zeros.size()));
  // Starts at 1 because `stream` already holds the first megabyte: 4096 MB takes 4095 copies of
  // the block.
  for (int i = 1; i < megabytes; ++i) stream.insert(stream.end(), block.begin(), block.end());
  const std::vector<uint8_t> end = run(Z_FINISH, 0);
  stream.insert(stream.end(), end.begin(), end.end());
  deflateEnd(&z);
  return stream;
}

// Extra chunks are written before IDAT, where PNG requires a palette and its transparency to be.
// If `compressed` is not empty it replaces the rows, and `raw` is ignored.
std::vector<uint8_t> pngOf(const PngParts& p) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  putBigEndian(ihdr, p.width);
  putBigEndian(ihdr, p.height);
  ihdr.insert(ihdr.end(), {p.depth, p.colour, 0, 0, p.interlace});
  pngChunk(png, "IHDR", ihdr);
  for (const auto& [type, body] : p.chunks) pngChunk(png, type, body);
  pngChunk(png, "IDAT", p.compressed.empty() ? deflated(p.raw) : p.compressed);
  pngChunk(png, "IEND", {});
  return png;
}

// Rows of one filter byte (none) and the given bytes per pixel, for every pixel.
std::vector<uint8_t> rowsOf(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixel) {
  // 16 x 16 pixels of four bytes give 16 * (1 + 64) = 1040 bytes.
  std::vector<uint8_t> raw;
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    for (uint32_t x = 0; x < width; ++x) raw.insert(raw.end(), pixel.begin(), pixel.end());
  }
  return raw;
}

// An interlaced RGBA picture whose red tells each pixel's place: the seven passes in order.
std::vector<uint8_t> adam7Rows(uint32_t width, uint32_t height) {
  // Each pass is first column, first row, column step, row step.
  static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::vector<uint8_t> raw;
  for (const auto& pass : kPasses) {
    for (uint32_t y = pass[1]; y < height; y += pass[3]) {
      // A pass that begins right of the picture contributes nothing, not even filter bytes. In a
      // picture 1 wide this holds for the passes starting at columns 4, 2 and 1.
      if (static_cast<uint32_t>(pass[0]) >= width) break;
      raw.push_back(0);
      for (uint32_t x = pass[0]; x < width; x += pass[2]) {
        // Red is 10 + 10 * index: in a 3 x 3 picture (1,2) has index 7 and red 80. Larger pictures
        // wrap at 256, so index 80 of a 9 x 9 gives 810 - 768 = 42, and the test computes its
        // expectation the same way.
        raw.insert(raw.end(), {static_cast<uint8_t>(10 + 10 * (y * width + x)), 7, 9, 255});
      }
    }
  }
  return raw;
}

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

TEST_F(ResourceTest, EveryKindOfPngAndJpegDecodesToPremultipliedRgba) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int width, height;
    int tolerance;
    std::vector<Probe> probes;
  };
  // The row is a filter byte and the indices 0 and 1. Index 0 is opaque red; index 1 is green with
  // alpha 128, which is expected premultiplied as (0,128,0,128).
  PngParts palette{2, 1, 8, 3, 0, {0, 0, 1}, {{"PLTE", {255, 0, 0, 0, 255, 0}}, {"tRNS", {255, 128}}}};
  PngParts gray{1, 1, 8, 0, 0, {0, 100}, {}};
  // Grey 200 with alpha 64 is expected as 200*64/255 = 50 in all three colour channels.
  PngParts grayAlpha{1, 1, 8, 4, 0, {0, 200, 64}, {}};
  // Channels of 16 bits are expected to come down to their high byte: 0x1234 gives 0x12 and 0xabcd
  // gives 0xab.
  PngParts deep{1, 1, 16, 2, 0, {0, 0x12, 0x34, 0xab, 0xcd, 0xff, 0xff}, {}};
  PngParts interlaced{3, 3, 8, 6, 1, adam7Rows(3, 3), {}};
  const Case cases[] = {
      {"palette with transparency", pngOf(palette), 2, 1, 0, {{0, 0, 255, 0, 0, 255}, {1, 0, 0, 128, 0, 128}}},
      {"grey", pngOf(gray), 1, 1, 0, {{0, 0, 100, 100, 100, 255}}},
      {"grey and alpha", pngOf(grayAlpha), 1, 1, 0, {{0, 0, 50, 50, 50, 64}}},
      {"16 bits a channel", pngOf(deep), 1, 1, 0, {{0, 0, 0x12, 0xab, 0xff, 255}}},
      {"interlaced", pngOf(interlaced), 3, 3, 0,
       {{0, 0, 10, 7, 9, 255}, {2, 0, 30, 7, 9, 255}, {1, 1, 50, 7, 9, 255}, {1, 2, 80, 7, 9, 255},
        {2, 2, 90, 7, 9, 255}}},
      {"progressive JPEG", bytesOf(demo::encodeJpeg(64, 48, 200, 100, 50, true)), 64, 48, 6,
       {{0, 0, 200, 100, 50, 255}, {63, 47, 200, 100, 50, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image;
    ASSERT_TRUE(image.initWithImageData(c.bytes.data(), c.bytes.size())) << allLogs();
    ASSERT_EQ(image.getWidth(), c.width);
    ASSERT_EQ(image.getHeight(), c.height);
    for (const Probe& p : c.probes) expectPixel(image.getData(), c.width, p, c.tolerance);
  }
  // Interlaced pictures of every small shape, some passes empty: every pixel in place.
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{1, 1}, {1, 2}, {2, 1}, {5, 3}, {3, 9}, {9, 9}}) {
    SCOPED_TRACE(::testing::Message() << "interlaced " << w << " x " << h);
    const std::vector<uint8_t> png = pngOf(PngParts{w, h, 8, 6, 1, adam7Rows(w, h), {}});
    Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), png.size())) << allLogs();
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        // Comparing every pixel with its own index shows a pass that was skipped, shifted or read
        // in the wrong order.
        expectPixel(image.getData(), static_cast<int>(w),
                    {static_cast<int>(x), static_cast<int>(y), static_cast<uint8_t>(10 + 10 * (y * w + x)), 7, 9, 255},
                    0);
      }
    }
  }
}

TEST_F(ResourceTest, APictureDecodesAtMostTheSizeTheDecoderReadsWhateverItsBytes) {
  std::vector<uint8_t> secondHeader;
  putBigEndian(secondHeader, 12000);
  putBigEndian(secondHeader, 12000);
  secondHeader.insert(secondHeader.end(), {8, 6, 0, 0, 0});
  // Far more data than 16 rows need, in the rows themselves and in a text chunk.
  // Zero rows (transparent), then 4 GB more of them.
  PngParts rowBomb{16, 16, 8, 6, 0, {}, {}, zerosStream(4096)};
  // The same picture with 1 MB of zeros behind it, as the measure of time for the 4 GB one. Both
  // need only 16 rows of 65 bytes.
  PngParts smallRowBomb{16, 16, 8, 6, 0, {}, {}, zerosStream(1)};
  // A zTXt body is a keyword, a zero that ends it, a zero for the compression method, and then the
  // deflated text.
  std::vector<uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  const std::vector<uint8_t> inflated = deflated(std::vector<uint8_t>(64u << 20, 'x'));
  text.insert(text.end(), inflated.begin(), inflated.end());
  PngParts textBomb{16, 16, 8, 6, 0, rowsOf(16, 16, {1, 2, 3, 255}), {{"zTXt", text}}};
  std::vector<uint8_t> smallText = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  const std::vector<uint8_t> smallInflated = deflated(std::vector<uint8_t>(16u << 10, 'x'));
  smallText.insert(smallText.end(), smallInflated.begin(), smallInflated.end());
  PngParts smallTextBomb{16, 16, 8, 6, 0, rowsOf(16, 16, {1, 2, 3, 255}), {{"zTXt", smallText}}};
  // The second IHDR stands between the first one and the data, so a reader that accepted it would
  // change size after 16 x 16 had been approved.
  PngParts twoHeaders{16, 16, 8, 6, 0, rowsOf(16, 16, {1, 2, 3, 255}), {{"IHDR", secondHeader}}};

  const HostileCase cases[] = {
      {"JPEG hiding 12000 x 12000 behind FF 00", bytesOf(demo::hiddenFrameJpeg(16, 12000, 12000)), 0,
       "too large (12000 x 12000", bytesOf(demo::hiddenFrameJpeg(16, 4097, 16))},
      {"JPEG hiding 65500 x 65500 behind FF 00", bytesOf(demo::hiddenFrameJpeg(16, 65500, 65500)), 0,
       "too large (65500 x 65500", bytesOf(demo::hiddenFrameJpeg(16, 4097, 16))},
      {"PNG with a second header of 12000 x 12000", pngOf(twoHeaders), 0, "cannot decode PNG"},
      {"PNG of 16 x 16 whose rows inflate to 4 GB", pngOf(rowBomb), 16, nullptr, pngOf(smallRowBomb)},
      {"PNG of 16 x 16 with a text inflating to 64 MB", pngOf(textBomb), 16, nullptr, pngOf(smallTextBomb)},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    logs.clear();
    // 16 MB lies well below the 64 MB the text inflates to and the 576 MB that 12000 x 12000
    // pixels would take, while the real picture needs 1 KB.
    expectBounded(c, 16ll << 20);
    if (c.logLine) {
      EXPECT_TRUE(logged(c.logLine)) << allLogs();
    }
  }
}

// The costliest pictures the cap admits: 4096 x 4096, progressive, every channel at full
// resolution. They decode, and the decoder's heap stays within what the game can hold.
TEST_F(ResourceTest, ProgressiveFullResolutionJpegsAtTheLargestSizeDecode) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"colour 4:4:4", demo::encodeJpeg(4096, 4096, 200, 100, 50, true, true)},
      {"CMYK", demo::encodeCmykJpeg(4096, 4096, 200, 100, 50, 255, true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> jpeg = bytesOf(c.bytes);
    ASSERT_FALSE(jpeg.empty());
    // Started once the JPEG is built, so the memory used by the encoder does not count. The
    // decoded pixels alone take 4096*4096*4 bytes = 64 MB of the 300 MB allowed.
    const heap_watch::Watch heap;
    Image image;
    ASSERT_TRUE(image.initWithImageData(jpeg.data(), jpeg.size())) << allLogs();
    ASSERT_EQ(image.getWidth(), 4096);
    ASSERT_EQ(image.getHeight(), 4096);
    // The two opposite corners: the last pixel has its colour only if the decoder got through to
    // the final row.
    for (const Probe& p : {Probe{0, 0, 200, 100, 50, 255}, Probe{4095, 4095, 200, 100, 50, 255}}) {
      expectPixel(image.getData(), 4096, p, 6);
    }
    if (heap_watch::available()) {
      EXPECT_LT(heap.peakGrowth(), 300ll << 20);
    }
  }
}

// The header read alone: the same answer as the decode on the size, from the header only,
// and no pixel buffer even for a picture at the cap.
TEST_F(ResourceTest, TheHeaderReadGivesTheDecodersSizeAndMakesNoPixels) {
  const std::vector<uint8_t> png = fileBytes("tiny.png");
  // 20 bytes hold the signature, the chunk's length and type, and four bytes of its body: the
  // width is there, the height is not.
  const std::vector<uint8_t> cut(png.begin(), png.begin() + 20);
  const std::string text = "<html>Bad Gateway</html>";
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int width, height;  // 0: refused
  } cases[] = {
      {"a PNG", png, 4, 2},
      {"a JPEG", fileBytes("tiny.jpg"), 8, 8},
      {"a PNG header at the cap, no rows", pngClaiming(4096, 4096), 4096, 4096},
      {"a JPEG header at the cap, no rows", jpegClaiming(4096, 4096), 4096, 4096},
      {"a PNG header one pixel too wide", pngClaiming(4097, 16), 0, 0},
      {"a JPEG hiding 12000 x 12000", bytesOf(demo::hiddenFrameJpeg(16, 12000, 12000)), 0, 0},
      {"a PNG cut inside its header", cut, 0, 0},
      {"a web page", bytesOf(text), 0, 0},
      {"a BMP", bmpClaiming(64, 64), 0, 0},
      {"nothing", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logs.clear();
    const heap_watch::Watch heap;
    // Starting at -1 shows a read that reports success without filling in both values. After a
    // refusal they are not looked at.
    int width = -1, height = -1;
    EXPECT_EQ(Image::readHeader(c.bytes.data(), c.bytes.size(), &width, &height), c.width != 0);
    if (c.width != 0) {
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
      // A successful read must be silent and a refused one must leave a message.
      EXPECT_TRUE(logs.empty()) << allLogs();
    } else {
      EXPECT_FALSE(logs.empty());
    }
    if (heap_watch::available()) {
      // A pixel buffer for 4096 x 4096 would take 64 MB, so growth below 1 MB rules one out.
      EXPECT_LT(heap.peakGrowth(), 1ll << 20);
    }
  }
}
