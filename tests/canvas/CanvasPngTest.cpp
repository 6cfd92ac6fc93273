// Screenshots: the frame buffer written as PNG and read back with SDL_image.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "canvas/CanvasFixtures.h"

namespace {

using canvas_test::draw;
using canvas_test::LogCapture;
using canvas_test::quad;
using engine::Canvas;
using engine::Rgba8;

// A fresh directory that is removed with its contents when the test leaves scope, after a failed
// ASSERT too. An empty path means it could not be created.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "canvas-png-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// Gives null when the file can't be decoded or converted. RGBA32 puts the bytes in the order r, g,
// b, a whatever the machine's byte order, which at() relies on.
SurfacePtr loadRgba(const std::string& file) {
  SurfacePtr loaded(IMG_Load(file.c_str()), SDL_FreeSurface);
  if (!loaded) return SurfacePtr(nullptr, SDL_FreeSurface);
  return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
}

Rgba8 at(const SDL_Surface* s, int x, int y) {
  // Rows are pitch bytes apart, which may be more than 4 * w.
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return Rgba8(p[0], p[1], p[2], p[3]);
}

TEST(CanvasPng, WrittenFileReadsBackAsTheSamePixels) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  Canvas canvas(7, 5);
  canvas.clear({10, 200, 30, 255});
  draw(canvas, nullptr, quad(0, 0, 3, 2, {255, 0, 0, 255}));
  // Erasing with alpha 255 leaves zeros, so the colour of the next quad is stored unchanged.
  draw(canvas, nullptr, quad(3, 2, 7, 5, {0, 0, 0, 255}), engine::BlendFunc::ERASE);
  draw(canvas, nullptr, quad(4, 3, 6, 5, {64, 0, 32, 128}));  // translucent on cleared pixels
  draw(canvas, nullptr, quad(6, 0, 7, 1, {1, 2, 3, 3}));      // nearly transparent
  const std::string file = (dir.path / "shot.png").string();
  ASSERT_TRUE(canvas.savePNG(file));

  SurfacePtr png = loadRgba(file);
  ASSERT_TRUE(png) << IMG_GetError();
  ASSERT_EQ(png->w, 7);
  ASSERT_EQ(png->h, 5);
  // Straight colour is the stored value divided by alpha: 64 * 255 / 128 = 127.5 gives 128, and 32
  // * 255 / 128 = 63.75 gives 64.
  EXPECT_EQ(at(png.get(), 4, 3), Rgba8(128, 0, 64, 128));  // stored straight, as PNG means it
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      // Canvas pixels are premultiplied, so the file's colours are converted back before
      // comparing.
      Rgba8 straight = at(png.get(), x, y);
      Rgba8 back = engine::premultiply(straight.r, straight.g, straight.b, straight.a);
      EXPECT_EQ(back, canvas.pixel(x, y)) << x << "," << y;
    }
}

TEST(CanvasPng, UnwritablePathFailsWithALogLine) {
  LogCapture logs;
  Canvas canvas(2, 2);
  EXPECT_FALSE(canvas.savePNG("/nonexistent-folder/for-sure/shot.png"));
  EXPECT_TRUE(logs.contains("cannot write"));
}

}  // namespace
