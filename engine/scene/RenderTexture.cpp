/*
 * Lets nodes draw into an off-screen canvas that a child sprite then shows. begin() makes the
 * canvas the Director's current renderer and end() takes it off again, so calls must pair up and
 * may nest. Drawing reaches the pixels on a flush, after which the texture is told that it
 * changed. The canvas, the texture and the sprite all work from the same pixel memory.
 */
#include "engine/scene/RenderTexture.h"

#include <cmath>
#include <cstring>

#include "engine/app/Director.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr int kMaxSide = 16384;  // as the canvas

uint8_t channel(float v) {
  // Written as a negation so that NaN also gives 0; 0.5 gives 128.
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return uint8_t(std::lround(v * 255));
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height, PixelFormat, bool) {
  // Checked before anything is allocated; a side above kMaxSide is refused too.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    log("RenderTexture: size %d x %d refused", width, height);
    return nullptr;
  }
  return createNode<RenderTexture>(width, height);
}

RenderTexture::RenderTexture(int width, int height) : _width(width), _height(height) {}

RenderTexture::~RenderTexture() {
  // A texture left begun must not stay the Director's target.
  while (_beginDepth > 0 && Director::isAlive() && Director::getInstance()->getRenderer() == _renderer.get()) {
    Director::getInstance()->popRenderer();
    --_beginDepth;
  }
}

bool RenderTexture::init() {
  const Size size{float(_width), float(_height)};
  _renderer = std::make_shared<Renderer>(_width, _height, size);
  // The size must match exactly: the texture setup and readPixels() both count on width * height
  // pixels.
  if (_renderer->pixelWidth() != _width || _renderer->pixelHeight() != _height || !_renderer->pixels()) return false;
  _texture = new Texture2D();
  _texture->release();  // the RefPtr is the owner
  // Points at the pixels but shares ownership of the renderer, so whoever holds this pointer keeps
  // the canvas alive.
  std::shared_ptr<const uint8_t> pixels(_renderer, reinterpret_cast<const uint8_t*>(_renderer->pixels()));
  if (!_texture->initWithSharedPixels(std::move(pixels), _width, _height)) return false;
  // The canvas keeps row 0 at the top, as textures do, so the sprite needs no flip.
  _sprite = Sprite::createWithTexture(_texture.get());
  if (!_sprite) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(size);
  _sprite->setPosition(Vec2(size.width / 2, size.height / 2));
  addChild(_sprite.get());
  return true;
}

void RenderTexture::begin() {
  Director::getInstance()->pushRenderer(_renderer.get());
  ++_beginDepth;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  begin();
  _renderer->clear(Color4B(channel(r), channel(g), channel(b), channel(a)));
}

void RenderTexture::end() {
  if (_beginDepth == 0) {
    log("RenderTexture: end without begin");
    return;
  }
  Director* director = Director::getInstance();
  if (director->getRenderer() != _renderer.get()) {
    // Someone else's begin is still open on top of ours; leave the stack alone.
    log("RenderTexture: end while another target is current");
  } else {
    director->popRenderer();
  }
  --_beginDepth;
  // Only the outermost end() flushes, and the flush comes before markChanged() so that the texture
  // is announced with finished pixels.
  if (_beginDepth == 0) {
    _renderer->flush();
    _texture->markChanged();
  }
}

void RenderTexture::clear(float r, float g, float b, float a) {
  _renderer->clear(Color4B(channel(r), channel(g), channel(b), channel(a)));
  // Between begin and end the clear waits its turn with the other drawing, and end() flushes it.
  if (_beginDepth == 0) {
    _renderer->flush();
    _texture->markChanged();
  }
}

Color4B RenderTexture::readPixel(int x, int y) const { return _renderer->readPixel(x, y); }

std::vector<uint8_t> RenderTexture::readPixels() const {
  // Rows are copied as one block without padding; the largest canvas takes 16384 * 16384 * 4
  // bytes, 1 GiB. Nothing is flushed here.
  std::vector<uint8_t> out(size_t(_width) * size_t(_height) * 4);
  std::memcpy(out.data(), _renderer->pixels(), out.size());
  return out;
}

}  // namespace engine
