/*
 * Turns draws given in world units with y up into pixel-space commands with y down, and holds them
 * until flush() runs them on the canvas. Draw, clip, stencil, callback and clear calls all go
 * through one queue, so they take effect in call order. Textures are retained from the time they
 * are queued until the queue is dropped, by flush() or resize(). While a flush runs, calls that
 * would change the queue or the canvas size are logged and ignored.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Texture2D.h"

namespace engine {


struct Renderer::Impl {
  Impl(int w, int h) : canvas(w, h) {}

  Canvas canvas;
  RenderQueue queue;
  Size view;
  float scaleX = 1, scaleY = 1;  // world units to pixels
  float pixelsHigh = 0;
  // One keep-alive per texture per frame, so draws of one texture share a handle and batch.
  std::unordered_map<const Texture2D*, std::shared_ptr<const void>> alive;
  std::vector<CanvasVertex> vertices;
  std::vector<uint32_t> indices;
  bool flushing = false;

  // The handle's deleter gives back the one retain taken here. While the map holds it the texture
  // stays alive, so the raw pointer used as key cannot come to mean another texture. Sharing the
  // handle matters because the queue compares owners when it joins draws.
  std::shared_ptr<const void> keepAlive(Texture2D* texture) {
    std::shared_ptr<const void>& handle = alive[texture];
    if (!handle) {
      texture->retain();
      handle = std::shared_ptr<const void>(texture, [](Texture2D* t) { t->release(); });
    }
    return handle;
  }

  // Depends on the scales and height set by resize(). On a canvas 640 pixels high with a view 320
  // high, scaleY is 2 and a world y of 100 lands at 640 - 200 = 440.
  CanvasVertex project(const Vertex& v) const {
    CanvasVertex out;
    out.x = v.pos.x * scaleX;
    out.y = pixelsHigh - v.pos.y * scaleY;
    out.u = v.uv.x;
    out.v = v.uv.y;
    out.color = premultiply(v.color.r, v.color.g, v.color.b, v.color.a);
    return out;
  }

  // The queue must not change while it runs (a callback drawing into its own renderer).
  bool refuseWhileFlushing(const char* what) const {
    if (flushing) log("renderer: %s from inside its own flush ignored", what);
    return flushing;
  }

  void dropQueue() {
    queue.clear();
    alive.clear();
  }
};

Renderer::Renderer(int pixelWidth, int pixelHeight, const Size& viewSize)
    : _impl(std::make_unique<Impl>(std::max(pixelWidth, 0), std::max(pixelHeight, 0))) {
  resize(pixelWidth, pixelHeight, viewSize);
}
Renderer::~Renderer() = default;

int Renderer::pixelWidth() const { return _impl->canvas.width(); }
int Renderer::pixelHeight() const { return _impl->canvas.height(); }
const Size& Renderer::viewSize() const { return _impl->view; }

void Renderer::resize(int pixelWidth, int pixelHeight, const Size& viewSize) {
  Impl& m = *_impl;
  if (m.refuseWhileFlushing("resize")) return;
  // Queued draws were projected for the old size.
  m.dropQueue();
  if (pixelWidth != m.canvas.width() || pixelHeight != m.canvas.height())
    m.canvas = Canvas(pixelWidth > 0 ? pixelWidth : 0, pixelHeight > 0 ? pixelHeight : 0);
  else
    m.canvas.clear();
  const float w = float(m.canvas.width()), h = float(m.canvas.height());
  // A view without area maps one world unit onto one pixel.
  m.view = viewSize.width > 0 && viewSize.height > 0 ? viewSize : Size(w, h);
  // The fallback of 1 avoids dividing by zero when both the view and the canvas have no width.
  m.scaleX = m.view.width > 0 ? w / m.view.width : 1;
  m.scaleY = m.view.height > 0 ? h / m.view.height : 1;
  m.pixelsHigh = h;
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                             const uint16_t* indices, size_t indexCount, const BlendFunc& blend,
                             bool linearFilter) {
  Impl& m = *_impl;
  // Unlike the queue, this call requires an index list; null does not mean vertices in order.
  if (!vertices || vertexCount == 0 || indexCount < 3 || !indices) return;
  if (m.refuseWhileFlushing("draw")) return;
  if (texture && texture->isEmpty()) return;  // nothing to sample: draws nothing, as an empty sprite
  m.vertices.resize(vertexCount);
  for (size_t i = 0; i < vertexCount; ++i) m.vertices[i] = m.project(vertices[i]);
  m.indices.assign(indices, indices + indexCount);
  const Sampling sampling = linearFilter ? Sampling::Bilinear : Sampling::Nearest;
  if (!texture) {
    m.queue.addTriangles(nullptr, m.vertices.data(), vertexCount, m.indices.data(), indexCount,
                         blend, sampling);
    return;
  }
  TextureView view;
  view.pixels = texture->getPixels();
  view.width = texture->getPixelsWide();
  view.height = texture->getPixelsHigh();
  view.pitch = view.width * 4;
  m.queue.addTriangles(&view, m.vertices.data(), vertexCount, m.indices.data(), indexCount,
                       blend, sampling, m.keepAlive(texture));
}

void Renderer::drawQuad(Texture2D* texture, const Vertex quad[4], const BlendFunc& blend,
                        bool linearFilter) {
  // Corners come in zigzag order, not around the quad: the triangles share the edge from 1 to 2,
  // and 0 and 3 are opposite corners.
  static const uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};
  drawTriangles(texture, quad, 4, kIndices, 6, blend, linearFilter);
}

void Renderer::pushClipRect(const Rect& worldRect) {
  const Impl& m = *_impl;
  if (m.refuseWhileFlushing("clip")) return;
  // Pixel edges rounded to whole pixels: a pixel is inside when its centre is.
  const float left = worldRect.getMinX() * m.scaleX, right = worldRect.getMaxX() * m.scaleX;
  // Flipping y swaps the edges, so the top comes from the rectangle's highest y. With 100 pixels
  // of height and a scale of 2, y from 10 to 30 gives top 40 and bottom 80.
  const float top = m.pixelsHigh - worldRect.getMaxY() * m.scaleY;
  const float bottom = m.pixelsHigh - worldRect.getMinY() * m.scaleY;
  // Clamping comes before the conversion to int, so huge values cannot overflow it or the
  // subtractions below. NaN fails the comparison and becomes the low limit.
  auto edge = [](float v) {
    if (!std::isfinite(v)) return v > 0 ? 1 << 20 : -(1 << 20);
    return int(std::lround(std::max(-1e6f, std::min(1e6f, v))));
  };
  ClipRect r;
  r.x = edge(left);
  r.y = edge(top);
  r.width = std::max(0, edge(right) - r.x);
  r.height = std::max(0, edge(bottom) - r.y);
  _impl->queue.pushClip(r);
}

void Renderer::popClipRect() {
  if (!_impl->refuseWhileFlushing("clip")) _impl->queue.popClip();
}

void Renderer::beginStencil(float alphaThreshold) {
  if (!_impl->refuseWhileFlushing("stencil")) _impl->queue.beginStencilWrite(alphaThreshold);
}
void Renderer::beginStencilContent(bool inverted) {
  if (!_impl->refuseWhileFlushing("stencil")) _impl->queue.beginStencilTest(inverted);
}
void Renderer::endStencil() {
  if (!_impl->refuseWhileFlushing("stencil")) _impl->queue.endStencil();
}

void Renderer::addCallback(std::function<void()> callback) {
  // The callback runs during flush(), so drawing calls it makes on this renderer are ignored.
  if (!callback || _impl->refuseWhileFlushing("callback")) return;
  _impl->queue.addCallback([cb = std::move(callback)](Canvas&) { cb(); });
}

void Renderer::clear(const Color4B& color) {
  if (_impl->refuseWhileFlushing("clear")) return;
  // In command order, so draws queued before it are covered.
  const Rgba8 c = premultiply(color.r, color.g, color.b, color.a);
  _impl->queue.addCallback([c](Canvas& canvas) { canvas.clear(c); });
}

void Renderer::flush() {
  Impl& m = *_impl;
  if (m.refuseWhileFlushing("flush")) return;
  // A texture may hold a handle although the queue refused its draw; it is released here even with
  // nothing to run.
  if (m.queue.empty()) {
    m.alive.clear();
    return;
  }
  m.flushing = true;
  m.queue.execute(m.canvas);
  m.flushing = false;
  m.dropQueue();
}

// Divides the premultiplied colour by alpha, rounding to nearest: a stored 64 at alpha 128 gives
// (64 * 255 + 64) / 128 = 128. Zero alpha returns early to avoid the division. Queued draws do not
// show until flush() has run.
Color4B Renderer::readPixel(int x, int y) const {
  const Rgba8 p = _impl->canvas.pixel(x, y);
  if (p.a == 0) return Color4B(0, 0, 0, 0);
  auto straight = [a = unsigned(p.a)](uint8_t v) {
    return uint8_t(std::min(255u, (unsigned(v) * 255 + a / 2) / a));
  };
  return Color4B(straight(p.r), straight(p.g), straight(p.b), p.a);
}

const uint32_t* Renderer::pixels() const {
  return reinterpret_cast<const uint32_t*>(_impl->canvas.data());
}

bool Renderer::savePNG(const std::string& path) const { return _impl->canvas.savePNG(path); }

}  // namespace engine
