#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/BlendFunc.h"

namespace engine {

class RenderQueue;
namespace raster {
struct Prim;
}

// One pixel as it lies in memory: red, green, blue, alpha; colour premultiplied by alpha.
struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr Rgba8() = default;
  constexpr Rgba8(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Rgba8& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
  constexpr bool operator!=(const Rgba8& o) const { return !(*this == o); }
};

// A straight colour with its opacity, as a vertex colour for premultiplied drawing.
Rgba8 premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t opacity);

// Pixels a canvas samples from, owned by someone else: premultiplied RGBA8, row 0 at the
// top, 4-byte aligned. pitch is bytes per row; 0 means width * 4.
struct TextureView {
  const uint8_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;

  int rowBytes() const { return pitch > 0 ? pitch : width * 4; }
  // False for a view no draw may read: null, empty, misaligned or rows shorter than width.
  bool valid() const;
};

struct CanvasVertex {
  float x = 0, y = 0;                 // canvas pixels, x right, y down, (0,0) the top-left corner
  float u = 0, v = 0;                 // texture, v = 0 at the top row
  Rgba8 color{255, 255, 255, 255};    // multiplies the texel channel by channel; premultiplied
};

enum class Sampling : uint8_t { Nearest, Bilinear };

// Scissor rectangle in canvas pixels (y down); pixels whose centre lies inside are drawn.
struct ClipRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The CPU rasterizer: a premultiplied RGBA8 frame buffer with clip and stencil state.
// Draws are affine (no perspective) and cover the pixels whose centres lie inside a
// triangle, with a top-left rule so triangles sharing an edge never draw a pixel twice.
// A canvas is used by one thread at a time; it splits large draws into horizontal bands
// on a shared pool, and the result is the same for any thread count.
class Canvas {
 public:
  // Cleared to transparent. A size that is not positive or too large gives an empty canvas.
  Canvas(int width, int height);
  ~Canvas();
  Canvas(Canvas&&) noexcept;
  Canvas& operator=(Canvas&&) noexcept;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return _width; }
  int height() const { return _height; }

  // Sets every pixel, ignoring clip and stencil. Free when nothing has been drawn since the
  // last clear to the same colour.
  void clear(Rgba8 colour = {});

  // Transparent outside the canvas.
  Rgba8 pixel(int x, int y) const;
  // The whole buffer, width * 4 bytes a row, row 0 at the top.
  std::vector<uint8_t> readPixels() const;
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(_pixels.data()); }
  // Lets another canvas draw this one; valid until this canvas is moved or destroyed.
  TextureView view() const;

  // Writes a PNG with straight (not premultiplied) alpha, as PNG readers expect.
  bool savePNG(const std::string& path) const;

  // texture nullptr draws solid triangles in the vertex colours. indices nullptr takes the
  // vertices three at a time. A bad view or an index past the vertices draws nothing.
  void drawTriangles(const TextureView* texture, const CanvasVertex* vertices, size_t vertexCount,
                     const uint32_t* indices, size_t indexCount,
                     BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED,
                     Sampling sampling = Sampling::Bilinear);

  // Clip rectangles intersect with the ones under them.
  void pushClip(const ClipRect& rect);
  void popClip();

  // Stencil: beginStencilWrite starts a level; what is drawn next writes no colour but marks
  // the pixels whose alpha (texel x vertex, 0..1) is above alphaThreshold, or every drawn
  // pixel when the threshold is 1 or more. beginStencilTest then limits drawing to the marked
  // pixels (or the unmarked ones when inverted), within every enclosing level, until
  // endStencil. Eight levels nest; deeper ones clip no further.
  void beginStencilWrite(float alphaThreshold);
  void beginStencilTest(bool inverted);
  void endStencil();

  // Runs the queue's commands on top of the current clip and stencil state, which is as it
  // was when this returns. The queue must not change until this returns.
  void execute(const RenderQueue& queue);

  // Threads a large draw may use, the caller's included; 1 draws everything on the caller.
  void setThreadCount(int threads);
  int threadCount() const { return _threads; }
  static int defaultThreadCount();

 private:
  struct StencilLevel {
    uint8_t bit = 0;  // 0 past the eighth level
    bool testing = false;
    bool inverted = false;
    int alphaRef = -1;
  };
  struct ClipBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };

  void pushClipBox(const ClipRect& rect);
  void pushStencilLevel(float alphaThreshold);
  void prepareTriangles(const TextureView* texture, const CanvasVertex* vertices,
                        const uint32_t* indices, size_t indexCount, BlendFunc blend,
                        Sampling sampling);
  void flush();
  void runBand(int rowBegin, int rowEnd) const;

  int _width = 0, _height = 0;
  int _threads = 1;
  std::vector<uint32_t> _pixels;
  std::vector<uint8_t> _stencil;  // allocated by the first stencil write
  std::vector<ClipBox> _clips;    // intersected; back() is in force
  std::vector<StencilLevel> _stencilLevels;
  std::vector<raster::Prim> _prims;  // set up and waiting for flush()
  size_t _pendingArea = 0;
  size_t _skippedTriangles = 0;
  bool _selfSampled = false;
  // Every pixel is _uniformColour: set by a clear, dropped by the first draw after it.
  bool _uniform = true;
  Rgba8 _uniformColour;
};

}  // namespace engine
