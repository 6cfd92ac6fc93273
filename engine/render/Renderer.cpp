#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace engine {

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{Factor::ONE, Factor::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{Factor::SRC_ALPHA, Factor::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{Factor::SRC_ALPHA, Factor::ONE};
const BlendFunc BlendFunc::DISABLE{Factor::ONE, Factor::ZERO};
const BlendFunc BlendFunc::ERASE{Factor::ZERO, Factor::ONE_MINUS_SRC_ALPHA};

// Placeholder until the canvas lands: keeps sizes and a cleared buffer, draws nothing.
struct Renderer::Impl {
  int w = 0, h = 0;
  Size view;
  std::vector<uint32_t> buffer;
};

Renderer::Renderer(int pixelWidth, int pixelHeight, const Size& viewSize) : _impl(new Impl) {
  resize(pixelWidth, pixelHeight, viewSize);
}
Renderer::~Renderer() = default;

int Renderer::pixelWidth() const { return _impl->w; }
int Renderer::pixelHeight() const { return _impl->h; }
const Size& Renderer::viewSize() const { return _impl->view; }
void Renderer::resize(int pixelWidth, int pixelHeight, const Size& viewSize) {
  _impl->w = pixelWidth > 0 ? pixelWidth : 0;
  _impl->h = pixelHeight > 0 ? pixelHeight : 0;
  _impl->view = viewSize;
  _impl->buffer.assign(static_cast<size_t>(_impl->w) * static_cast<size_t>(_impl->h), 0);
}
void Renderer::drawTriangles(Texture2D*, const Vertex*, size_t, const uint16_t*, size_t,
                             const BlendFunc&, bool) {}
void Renderer::drawQuad(Texture2D* texture, const Vertex quad[4], const BlendFunc& blend,
                        bool linearFilter) {
  static const uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};
  drawTriangles(texture, quad, 4, kIndices, 6, blend, linearFilter);
}
void Renderer::pushClipRect(const Rect&) {}
void Renderer::popClipRect() {}
void Renderer::beginStencil(float) {}
void Renderer::beginStencilContent(bool) {}
void Renderer::endStencil() {}
void Renderer::addCallback(std::function<void()> callback) {
  if (callback) callback();
}
void Renderer::clear(const Color4B&) {}
void Renderer::flush() {}
Color4B Renderer::readPixel(int, int) const { return Color4B(0, 0, 0, 0); }
const uint32_t* Renderer::pixels() const { return _impl->buffer.data(); }
bool Renderer::savePNG(const std::string&) const { return false; }

}  // namespace engine
