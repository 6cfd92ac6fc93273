/*
 * Builds the pixels, quads and sprite layouts that canvas tests draw. Texture owns pixels and
 * lends views of them, quad and addSprite turn positions into four corner vertices, and draw or a
 * RenderQueue takes these on to be rendered. BenchFrame combines them into a fixed scene whose
 * layout comes from the seeded Lcg, so each run places its sprites alike.
 */
#pragma once
// Small textures and quads for the canvas tests.
#include "support/LogCapture.h"
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/RenderQueue.h"

namespace canvas_test {

using engine::CanvasVertex;
using engine::Rgba8;

// Owns premultiplied pixels and hands out a view of them.
struct Texture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;

  Texture(int w, int h, const std::function<Rgba8(int x, int y)>& texel) : width(w), height(h) {
    pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The colour is stored as given, so texel must return it already premultiplied.
        Rgba8 c = texel(x, y);
        // Red goes in the lowest byte, so a little-endian machine has r, g, b, a in memory order,
        // as the byte view reads them: (1,2,3,4) is stored as 0x04030201.
        pixels[size_t(y) * size_t(w) + size_t(x)] =
            uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
      }
  }
  // The view borrows the pixels: it is good only while this Texture lives and its vector is not
  // resized.
  engine::TextureView view() const {
    engine::TextureView v;
    v.pixels = reinterpret_cast<const uint8_t*>(pixels.data());
    v.width = width;
    v.height = height;
    return v;
  }
};

struct Quad {
  CanvasVertex corners[4];  // around: top-left, top-right, bottom-right, bottom-left
};

inline Quad quad(float x0, float y0, float x1, float y1, Rgba8 colour = {255, 255, 255, 255},
                 float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
  Quad q;
  q.corners[0] = {x0, y0, u0, v0, colour};
  q.corners[1] = {x1, y0, u1, v0, colour};
  q.corners[2] = {x1, y1, u1, v1, colour};
  q.corners[3] = {x0, y1, u0, v1, colour};
  return q;
}

// Two triangles that share the diagonal from top-left to bottom-right; they depend on the corner
// order that Quad keeps.
inline const uint32_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

inline void draw(engine::Canvas& canvas, const engine::TextureView* texture, const Quad& q,
                 engine::BlendFunc blend = engine::BlendFunc::ALPHA_PREMULTIPLIED,
                 engine::Sampling sampling = engine::Sampling::Bilinear) {
  canvas.drawTriangles(texture, q.corners, 4, kQuadIndices, 6, blend, sampling);
}

inline std::string str(Rgba8 c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

using engine_test::LogCapture;


// Deterministic numbers for scene layouts.
struct Lcg {
  uint32_t state;
  explicit Lcg(uint32_t seed) : state(seed) {}
  // Unsigned arithmetic wraps at 32 bits, which is the generator's modulus.
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
  // Drops the 8 low bits, the least random ones of such a generator. The 24 left fit a float
  // exactly, so the result stays below 1.
  float unit() { return float(next() >> 8) / float(1u << 24); }
  int below(int n) { return int(next() >> 8) % n; }
};

inline void addSprite(engine::RenderQueue& queue, const engine::TextureView& view, float cx,
                      float cy, float w, float h, float degrees, Rgba8 colour,
                      engine::BlendFunc blend = engine::BlendFunc::ALPHA_PREMULTIPLIED,
                      engine::Sampling sampling = engine::Sampling::Bilinear) {
  // With y growing downwards, positive degrees turn clockwise. At 90 degrees the top-left corner
  // of a 100 x 40 sprite moves from (-50,-20) to (20,-50) around the centre.
  const float rad = degrees * float(M_PI) / 180.f, c = std::cos(rad), s = std::sin(rad);
  const float corner[4][4] = {{-0.5f, -0.5f, 0, 0}, {0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 1}, {-0.5f, 0.5f, 0, 1}};
  CanvasVertex v[4];
  for (int i = 0; i < 4; ++i) {
    float x = corner[i][0] * w, y = corner[i][1] * h;
    v[i] = {cx + x * c - y * s, cy + x * s + y * c, corner[i][2], corner[i][3], colour};
  }
  queue.addQuad(&view, v, blend, sampling);
}

// The measured frame: a full-screen background and 200 sprites of 128 x 128, 20 of them
// rotated and scaled, over a 1024 x 614 canvas.
struct BenchFrame {
  static constexpr int kWidth = 1024, kHeight = 614, kSprites = 200, kTurned = 20, kSide = 128;
  Texture background{kWidth, kHeight, [](int x, int y) {
                       return Rgba8(uint8_t(x / 4), uint8_t(y * 255 / kHeight), uint8_t((x ^ y) & 255), 255);
                     }};
  // A soft disc: opaque middle, clear corners, a ramp of alpha between.
  Texture sprite{kSide, kSide, [](int x, int y) {
                   float dx = x + 0.5f - kSide / 2.f, dy = y + 0.5f - kSide / 2.f;
                   float d = std::sqrt(dx * dx + dy * dy);
                   // Full alpha within 48 pixels of the centre, none beyond 64, linear between: a
                   // distance of 56 gives 0.5, stored as 128.
                   float a = d < 48 ? 1.f : d > 64 ? 0.f : (64 - d) / 16.f;
                   return engine::premultiply(uint8_t(x * 2), 200, uint8_t(255 - y * 2), uint8_t(a * 255 + 0.5f));
                 }};
  struct Placement {
    int x, y;  // top-left corner of the untransformed sprite
    float scale = 1, degrees = 0;
  };
  std::vector<Placement> placements;
  engine::RenderQueue queue;

  BenchFrame() {
    const auto bg = background.view(), sp = sprite.view();
    Quad full = quad(0, 0, kWidth, kHeight);
    queue.addQuad(&bg, full.corners, engine::BlendFunc::ALPHA_PREMULTIPLIED, engine::Sampling::Bilinear);
    Lcg rng(7);
    for (int i = 0; i < kSprites; ++i) {
      // Braces evaluate left to right, so x is drawn before y; the first x is 61. The ranges keep
      // an unturned sprite wholly on the canvas. An extra draw anywhere in the loop would shift
      // every later placement.
      Placement p{rng.below(kWidth - kSide), rng.below(kHeight - kSide)};
      // Every tenth sprite, from 0 to 190, is turned: 20 in all. Its scale runs from 0.6 to just
      // under 1.6 about the same centre, so it may reach past the canvas edge.
      if (i % (kSprites / kTurned) == 0) {
        p.scale = 0.6f + rng.unit();
        p.degrees = rng.unit() * 360.f;
        addSprite(queue, sp, p.x + kSide / 2.f, p.y + kSide / 2.f, kSide * p.scale, kSide * p.scale,
                  p.degrees, {255, 255, 255, 255});
      } else {
        Quad q = quad(float(p.x), float(p.y), float(p.x + kSide), float(p.y + kSide));
        queue.addQuad(&sp, q.corners, engine::BlendFunc::ALPHA_PREMULTIPLIED, engine::Sampling::Bilinear);
      }
      placements.push_back(p);
    }
  }
  // Counts overlaps each time and turned sprites at their unscaled size: 628736 + 3276800 =
  // 3905536.
  static constexpr size_t pixelCount() { return size_t(kWidth) * kHeight + size_t(kSprites) * kSide * kSide; }
};

}  // namespace canvas_test

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it must sit in the namespace of Rgba8;
// failed comparisons then print colours as numbers.
inline void PrintTo(const Rgba8& c, std::ostream* os) { *os << canvas_test::str(c); }
}  // namespace engine
