#pragma once
// Private to the canvas: primitives set up once per draw, then rasterized band by band.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Canvas.h"

namespace engine {
namespace raster {

enum class PrimKind : uint8_t {
  ClearStencilBit,  // clears stencilBit over the rows
  SolidRect,        // constant colour, axis-aligned
  CopyRect,         // one texel per pixel, no scaling: texel = pixel + (dx, dy)
  NearestRect,      // axis-aligned, scaled, texel x depends on pixel x only
  BilinearRect,
  Triangle,
};

enum class StencilMode : uint8_t { Off, Write, Test };

// value(x, y) = base + gx * (x - ox) + gy * (y - oy), at pixel centres.
struct Plane {
  float base = 0, gx = 0, gy = 0;
};

struct Prim {
  PrimKind kind = PrimKind::SolidRect;
  Sampling sampling = Sampling::Nearest;
  bool textured = false;
  bool tintConst = true;   // one colour over the whole primitive
  bool tintNone = true;    // that colour is opaque white
  StencilMode stencil = StencilMode::Off;
  uint8_t stencilRequired = 0, stencilExpected = 0, stencilBit = 0;
  int alphaRef = -1;  // marks alpha > alphaRef
  BlendFunc blend;
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // pixels [x0, x1) x [y0, y1), within the clip
  TextureView tex;
  uint32_t color = 0xFFFFFFFFu;  // packed as in memory

  // Rects: texel coordinate = a + b * pixel centre; CopyRect uses dx, dy.
  double ax = 0, bx = 0, ay = 0, by = 0;
  int dx = 0, dy = 0;

  // Triangle: corners sorted by y, and the x slope of edges 0-1, 1-2, 0-2.
  float vx[3] = {0, 0, 0}, vy[3] = {0, 0, 0};
  float slope01 = 0, slope12 = 0, slope02 = 0;
  float ox = 0, oy = 0;  // origin of the planes
  Plane u, v;            // texel units
  Plane r, g, b, a;      // 0..255, when the colour varies
};

struct Target {
  uint32_t* color = nullptr;
  uint8_t* stencil = nullptr;
  int width = 0, height = 0;
};

struct ClipBounds {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Fills the fields a primitive takes from its draw; the caller sets the stencil ones.
struct DrawSetup {
  const TextureView* texture = nullptr;
  BlendFunc blend;
  Sampling sampling = Sampling::Bilinear;
  ClipBounds clip;
  StencilMode stencil = StencilMode::Off;
  uint8_t stencilRequired = 0, stencilExpected = 0, stencilBit = 0;
  int alphaRef = -1;
};

// Appends the primitives of indexed triangles (indices nullptr: three vertices at a time);
// returns the number of triangles skipped for non-finite or absurd coordinates.
size_t appendTriangles(std::vector<Prim>& out, size_t& area, const DrawSetup& setup,
                       const Target& target, const CanvasVertex* vertices,
                       const uint32_t* indices, size_t indexCount);

// Logs and returns false for a draw that must not be read: a bad texture view, missing
// vertices or an index past them. indexCount counts vertices when indices is nullptr.
bool checkDraw(const char* who, const TextureView* texture, const CanvasVertex* vertices,
               size_t vertexCount, const uint32_t* indices, size_t indexCount);

// Draws rows [rowBegin, rowEnd) of the primitive.
void rasterize(const Prim& prim, const Target& target, int rowBegin, int rowEnd);

inline uint32_t pack(Rgba8 c) {
  return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}
inline Rgba8 unpack(uint32_t p) {
  return Rgba8(uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24));
}

}  // namespace raster
}  // namespace engine
