/*
 * Draws triangles in software into a premultiplied RGBA pixel buffer, under nested clip boxes and
 * stencil levels. Drawing has two steps: prepareTriangles and pushStencilLevel append primitives
 * to _prims with the clip and stencil state of that moment, and flush rasterizes them, split into
 * bands of rows over several threads when the work is large enough. drawTriangles flushes on each
 * call, while execute gathers the commands of a whole queue and flushes before callbacks and at
 * the end. An empty pixel buffer marks an unusable canvas, and the methods treat it as nothing to
 * do.
 */
#include "engine/render/Canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "engine/render/CanvasRaster.h"
#include "engine/render/CanvasThreads.h"
#include "engine/render/RenderQueue.h"

namespace engine {


namespace {

constexpr int kMaxSide = 16384;
constexpr int kMaxThreads = 32;
// Below this many pixels of work, waking helpers costs more than it saves.
constexpr size_t kParallelArea = 32 * 1024;
constexpr int kStencilBits = 8;

// Divides by 255 with rounding, using only shifts: 200 * 128 gives 25728 after the bias, then
// 25828 >> 8 = 100, for an exact 100.39. 255 * 255 gives 255, so full opacity changes nothing.
uint8_t mulDiv255(unsigned a, unsigned b) {
  unsigned t = a * b + 128;
  return uint8_t((t + (t >> 8)) >> 8);
}

}  // namespace

Rgba8 premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t opacity) {
  return Rgba8(mulDiv255(r, opacity), mulDiv255(g, opacity), mulDiv255(b, opacity), opacity);
}

// Rows must hold the full width at 4 bytes a pixel, and address and row length must be multiples
// of 4 so that each pixel is aligned.
bool TextureView::valid() const {
  if (!pixels || width <= 0 || height <= 0) return false;
  int64_t row = rowBytes();
  return row >= int64_t(width) * 4 && row % 4 == 0 &&
         reinterpret_cast<uintptr_t>(pixels) % 4 == 0;
}

Canvas::Canvas(int width, int height) : _threads(defaultThreadCount()) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    log("canvas: size %dx%d refused; the canvas is empty", width, height);
    return;
  }
  _width = width;
  _height = height;
  _pixels.assign(size_t(width) * size_t(height), 0);
}

Canvas::~Canvas() = default;
Canvas::Canvas(Canvas&&) noexcept = default;
Canvas& Canvas::operator=(Canvas&&) noexcept = default;

int Canvas::defaultThreadCount() {
  // May be 0 when the count is unknown; the clamp then gives one thread.
  unsigned n = std::thread::hardware_concurrency();
  return int(std::clamp(n, 1u, 8u));
}

void Canvas::setThreadCount(int threads) { _threads = std::clamp(threads, 1, kMaxThreads); }

void Canvas::clear(Rgba8 colour) {
  // The buffer already holds just this colour, so the fill can be skipped. This depends on flush
  // resetting _uniform whenever primitives have run.
  if (_uniform && colour == _uniformColour) return;
  // Fills the whole canvas, whatever clip or stencil is active.
  std::fill(_pixels.begin(), _pixels.end(), raster::pack(colour));
  _uniform = true;
  _uniformColour = colour;
}

Rgba8 Canvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
  return raster::unpack(_pixels[size_t(y) * size_t(_width) + size_t(x)]);
}

std::vector<uint8_t> Canvas::readPixels() const {
  std::vector<uint8_t> out(_pixels.size() * 4);
  if (!out.empty()) std::memcpy(out.data(), _pixels.data(), out.size());
  return out;
}

// The view borrows the canvas's pixels, so it must not outlive them. An empty canvas gives a
// default view.
TextureView Canvas::view() const {
  TextureView v;
  if (_pixels.empty()) return v;
  v.pixels = data();
  v.width = _width;
  v.height = _height;
  v.pitch = _width * 4;
  return v;
}

bool Canvas::savePNG(const std::string& path) const {
  if (_pixels.empty()) {
    log("canvas: nothing to write to %s", path.c_str());
    return false;
  }
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32),
      SDL_FreeSurface);
  if (!surface) {
    log("canvas: no surface for %s: %s", path.c_str(), SDL_GetError());
    return false;
  }
  // Copied row by row because the surface's pitch may be wider than the canvas's.
  for (int y = 0; y < _height; ++y) {
    const uint8_t* src = data() + size_t(y) * size_t(_width) * 4;
    uint8_t* dst = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
    for (int x = 0; x < _width * 4; x += 4) {
      unsigned a = src[x + 3];
      for (int c = 0; c < 3; ++c) {
        unsigned v = src[x + c];
        // PNG stores straight alpha, so the colour is divided by alpha with rounding: 64 at alpha
        // 128 becomes (16320 + 64) / 128 = 128. The cap is needed because additive blending can
        // leave a colour above its alpha.
        dst[x + c] = a == 255 ? uint8_t(v) : a == 0 ? 0 : uint8_t(std::min(255u, (v * 255 + a / 2) / a));
      }
      dst[x + 3] = uint8_t(a);
    }
  }
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
    log("canvas: cannot write %s: %s", path.c_str(), IMG_GetError());
    return false;
  }
  return true;
}

void Canvas::drawTriangles(const TextureView* texture, const CanvasVertex* vertices,
                           size_t vertexCount, const uint32_t* indices, size_t indexCount,
                           BlendFunc blend, Sampling sampling) {
  // Without indices the vertices are taken in order, three to a triangle.
  if (!indices) indexCount = vertexCount;
  if (!raster::checkDraw("canvas", texture, vertices, vertexCount, indices, indexCount)) return;
  prepareTriangles(texture, vertices, indices, indexCount, blend, sampling);
  // Nothing stays queued after the call, so the caller may then free its texture and vertices.
  flush();
  if (_skippedTriangles > 0) {
    log("canvas: %zu triangles with unusable coordinates skipped", _skippedTriangles);
    _skippedTriangles = 0;
  }
}

void Canvas::pushClip(const ClipRect& rect) { pushClipBox(rect); }

void Canvas::popClip() {
  if (_clips.empty()) {
    log("canvas: popClip without pushClip");
    return;
  }
  _clips.pop_back();
}

void Canvas::pushClipBox(const ClipRect& rect) {
  // The new box is cut to the current one, so a nested clip can only shrink the area.
  ClipBox cur = _clips.empty() ? ClipBox{0, 0, _width, _height} : _clips.back();
  ClipBox box;
  box.x0 = int(std::max<int64_t>(rect.x, cur.x0));
  box.y0 = int(std::max<int64_t>(rect.y, cur.y0));
  // Sums are made in 64 bits so that a large offset plus width cannot overflow. With 0 to 100
  // current, x 90 and width 50 give 90 to 100; x 120 and width 10 give 120 to 120, an empty box
  // and not a reversed one.
  box.x1 = int(std::max<int64_t>(std::min<int64_t>(int64_t(rect.x) + rect.width, cur.x1), box.x0));
  box.y1 = int(std::max<int64_t>(std::min<int64_t>(int64_t(rect.y) + rect.height, cur.y1), box.y0));
  _clips.push_back(box);
}

void Canvas::beginStencilWrite(float alphaThreshold) { pushStencilLevel(alphaThreshold); }

// Each nesting depth owns one bit of the stencil byte: 1, 2, 4, up to 128. A deeper level is still
// pushed, without a bit, so that begin and end calls keep matching. A threshold of 0.5 gives a
// reference of 127, so alpha 128 is the lowest that passes.
void Canvas::pushStencilLevel(float alphaThreshold) {
  StencilLevel level;
  const size_t depth = _stencilLevels.size();
  if (depth < size_t(kStencilBits)) {
    level.bit = uint8_t(1u << depth);
  } else {
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) log("canvas: stencils nested past %d levels clip no further", kStencilBits);
  }
  // alpha / 255 > t  <=>  alpha > floor(t * 255); 1 or more tests nothing.
  if (alphaThreshold >= 0.f && alphaThreshold < 1.f)
    level.alphaRef = int(std::floor(alphaThreshold * 255.f));
  _stencilLevels.push_back(level);
  if (!level.bit || _pixels.empty()) return;
  // Allocated on first use, so a canvas that never uses stencils does not pay for the extra byte
  // per pixel.
  if (_stencil.empty()) _stencil.assign(_pixels.size(), 0);
  // The bit is cleared by a queued primitive, not at once: triangles still waiting in _prims may
  // test the same bit for an earlier stencil of this depth.
  raster::Prim clear;
  clear.kind = raster::PrimKind::ClearStencilBit;
  clear.stencilBit = level.bit;
  clear.x1 = _width;
  clear.y1 = _height;
  _prims.push_back(clear);
  _pendingArea += _pixels.size();
}

void Canvas::beginStencilTest(bool inverted) {
  if (_stencilLevels.empty()) {
    log("canvas: beginStencilTest without beginStencilWrite");
    return;
  }
  _stencilLevels.back().testing = true;
  _stencilLevels.back().inverted = inverted;
}

void Canvas::endStencil() {
  if (_stencilLevels.empty()) {
    log("canvas: endStencil without beginStencilWrite");
    return;
  }
  _stencilLevels.pop_back();
}

void Canvas::prepareTriangles(const TextureView* texture, const CanvasVertex* vertices,
                              const uint32_t* indices, size_t indexCount, BlendFunc blend,
                              Sampling sampling) {
  if (_pixels.empty() || indexCount < 3) return;
  raster::DrawSetup s;
  s.texture = texture;
  s.blend = blend;
  s.sampling = sampling;
  ClipBox clip = _clips.empty() ? ClipBox{0, 0, _width, _height} : _clips.back();
  s.clip = {clip.x0, clip.y0, clip.x1, clip.y1};
  if (!_stencilLevels.empty()) {
    // Only levels already testing take part. With level 0 normal and level 1 inverted, required is
    // 3 and expected is 1: bit 0 must be set and bit 1 clear.
    uint8_t required = 0, expected = 0;
    for (const StencilLevel& level : _stencilLevels) {
      if (!level.testing || !level.bit) continue;
      required |= level.bit;
      if (!level.inverted) expected |= level.bit;
    }
    const StencilLevel& top = _stencilLevels.back();
    // The innermost level decides the mode. While it is still being written, the bits of the outer
    // testing levels are passed along as well.
    if (top.testing) {
      s.stencil = required ? raster::StencilMode::Test : raster::StencilMode::Off;
    } else {
      if (!top.bit) return;  // a level past the last bit has nowhere to write
      s.stencil = raster::StencilMode::Write;
      s.stencilBit = top.bit;
      s.alphaRef = top.alphaRef;
    }
    s.stencilRequired = required;
    s.stencilExpected = expected;
  }
  // Drawing this canvas into itself reads rows other bands are writing: keep it on one thread.
  if (texture) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(_pixels.data());
    const uintptr_t end = begin + _pixels.size() * 4;
    const uintptr_t texBegin = reinterpret_cast<uintptr_t>(texture->pixels);
    const uintptr_t texEnd = texBegin + size_t(texture->rowBytes()) * size_t(texture->height);
    // Any overlap of the two memory ranges counts, also a view of just part of the canvas. The
    // flag holds for the whole batch until flush resets it.
    if (texBegin < end && texEnd > begin) _selfSampled = true;
  }
  raster::Target target{_pixels.data(), _stencil.data(), _width, _height};
  _skippedTriangles +=
      raster::appendTriangles(_prims, _pendingArea, s, target, vertices, indices, indexCount);
}

// Replays every primitive in its queued order for rows from rowBegin up to but not including
// rowEnd. Bands share no rows, which lets threads run this at the same time on one buffer.
void Canvas::runBand(int rowBegin, int rowEnd) const {
  raster::Target target{const_cast<uint32_t*>(_pixels.data()),
                        const_cast<uint8_t*>(_stencil.data()), _width, _height};
  for (const raster::Prim& p : _prims) raster::rasterize(p, target, rowBegin, rowEnd);
}

void Canvas::flush() {
  if (_prims.empty()) return;
  // The pixels may differ from the last clear colour from here on, so the next clear must really
  // fill.
  _uniform = false;
  const int threads =
      _pendingArea >= kParallelArea && !_selfSampled ? std::min(_threads, _height) : 1;
  if (threads <= 1) {
    runBand(0, _height);
  } else {
    // Several bands a thread even out uneven scenes; a band never splits a row, so every
    // pixel sees the same arithmetic whatever the split.
    const int rows = std::max(8, (_height + threads * 4 - 1) / (threads * 4));
    // With height 720 and 8 threads, rows is 751 / 32 = 23 and bands is 742 / 23 = 32; the last
    // band has the 7 rows left over.
    const int bands = (_height + rows - 1) / rows;
    std::function<void(int)> job = [this, rows](int band) {
      runBand(band * rows, std::min(_height, (band + 1) * rows));
    };
    // The bands read _prims and the local job, so run must have finished all of them by the time
    // it returns.
    raster::BandPool::shared().run(threads, bands, job);
  }
  _prims.clear();
  _pendingArea = 0;
  _selfSampled = false;
}

void Canvas::execute(const RenderQueue& queue) {
  // Clips and stencils pushed before this call belong to the caller. The queue may pop only what
  // lies above these marks.
  const size_t clipBase = _clips.size(), stencilBase = _stencilLevels.size();
  bool unbalanced = false;
  const std::vector<CanvasVertex>& vertices = queue.vertices();
  const std::vector<uint32_t>& indices = queue.indices();
  for (const RenderQueue::Command& c : queue.commands()) {
    switch (c.type) {
      case RenderQueue::CommandType::Triangles:
        // Indices count from the start of the queue's shared vertex array, so only the index
        // pointer is moved.
        prepareTriangles(c.textured ? &c.texture : nullptr, vertices.data(),
                         indices.data() + c.firstIndex, c.indexCount, c.blend, c.sampling);
        break;
      case RenderQueue::CommandType::PushClip:
        pushClipBox(c.clip);
        break;
      case RenderQueue::CommandType::PopClip:
        if (_clips.size() > clipBase) _clips.pop_back();
        else unbalanced = true;
        break;
      case RenderQueue::CommandType::BeginStencilWrite:
        pushStencilLevel(c.alphaThreshold);
        break;
      case RenderQueue::CommandType::BeginStencilTest:
        if (_stencilLevels.size() > stencilBase) {
          _stencilLevels.back().testing = true;
          _stencilLevels.back().inverted = c.inverted;
        } else {
          unbalanced = true;
        }
        break;
      case RenderQueue::CommandType::EndStencil:
        if (_stencilLevels.size() > stencilBase) _stencilLevels.pop_back();
        else unbalanced = true;
        break;
      case RenderQueue::CommandType::Callback:
        // The callback gets the canvas itself, so everything queued before it must already be in
        // the pixels.
        flush();
        queue.callback(c.callback)(*this);
        break;
    }
  }
  flush();
  if (_clips.size() > clipBase || _stencilLevels.size() > stencilBase) unbalanced = true;
  // Drops what the queue left open, so the caller gets its own clip and stencil state back.
  if (_clips.size() > clipBase) _clips.resize(clipBase);
  if (_stencilLevels.size() > stencilBase) _stencilLevels.resize(stencilBase);
  if (unbalanced) log("canvas: render queue had unmatched clip or stencil commands");
  if (_skippedTriangles > 0) {
    log("canvas: %zu triangles with unusable coordinates skipped", _skippedTriangles);
    _skippedTriangles = 0;
  }
}

}  // namespace engine
