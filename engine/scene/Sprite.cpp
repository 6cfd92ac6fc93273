#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
template <typename Init>
Sprite* made(Sprite* sprite, Init init) {
  init(sprite);
  sprite->autorelease();
  return sprite;
}
}  // namespace

Sprite* Sprite::create() { return createNode<Sprite>(); }

bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO); }
Sprite* Sprite::create(const std::string& filename) {
  return made(new Sprite(), [&](Sprite* s) { s->initWithFile(filename); });
}
Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
  return made(new Sprite(), [&](Sprite* s) { s->initWithFile(filename, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
  return createWithTexture(texture, texture ? Rect(Vec2::ZERO, texture->getContentSize()) : Rect::ZERO);
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  return made(new Sprite(), [&](Sprite* s) {
    if (!texture) {
      s->makeBlank("no texture", "");
      return;
    }
    s->initWithTexture(texture, rect, rotated);
  });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return made(new Sprite(), [&](Sprite* s) { s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  return made(new Sprite(), [&](Sprite* s) { s->initWithSpriteFrameName(name); });
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  _texture = texture;
  _spriteFrame.reset();
  _missing = false;
  _unflippedOffset = Vec2::ZERO;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setTextureRect(rect, rotated, rect.size);
  return true;
}

bool Sprite::initWithFile(const std::string& filename) {
  if (Texture2D* texture = pictureOrBlank(filename)) {
    initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
  }
  return true;
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
  if (Texture2D* texture = pictureOrBlank(filename)) initWithTexture(texture, rect);
  return true;
}

Texture2D* Sprite::pictureOrBlank(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) makeBlank("no picture", filename);
  return texture;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    makeBlank("no sprite frame", "");
    return true;
  }
  initWithTexture(frame->getTexture(), frame->getRect());
  setSpriteFrame(frame);
  return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!frame) {
    makeBlank("no sprite frame", name);
    return true;
  }
  return initWithSpriteFrame(frame);
}

void Sprite::makeBlank(const char* why, const std::string& name) {
  log("Sprite: %s %s, showing nothing", why, name.c_str());
  initWithTexture(nullptr, Rect::ZERO);
  _missing = true;
}

void Sprite::setTexture(Texture2D* texture) {
  _texture = texture;
  if (texture) _missing = false;
  updateQuad();  // texture coordinates depend on the picture's size
}

void Sprite::setTexture(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) {
    log("Sprite: no picture %s", filename.c_str());
    return;
  }
  setTexture(texture);
  _unflippedOffset = Vec2::ZERO;
  setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  _rectRotated = rotated;
  _rect = rect;
  setContentSize(untrimmedSize);
  updateQuad();
}

void Sprite::setSpriteFrame(const std::string& spriteFrameName) {
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
  if (!frame) {
    log("Sprite: no sprite frame %s, keeping the current one", spriteFrameName.c_str());
    return;
  }
  setSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    log("Sprite: no sprite frame given, keeping the current one");
    return;
  }
  RefPtr<SpriteFrame> keep(frame);  // the old frame may be the only owner of this one's texture
  _spriteFrame = frame;
  _unflippedOffset = frame->getOffset();
  setTexture(frame->getTexture());
  setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

SpriteFrame* Sprite::getSpriteFrame() {
  if (!_spriteFrame || !isFrameDisplayed(_spriteFrame.get())) {
    _spriteFrame = SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated, _unflippedOffset,
                                                  getContentSize());
  }
  return _spriteFrame.get();
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
  return frame && frame->getTexture() == _texture.get() && frame->getRect() == _rect &&
         frame->isRotated() == _rectRotated && frame->getOffset() == _unflippedOffset;
}

void Sprite::setFlippedX(bool flipped) {
  if (_flippedX == flipped) return;
  _flippedX = flipped;
  updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
  if (_flippedY == flipped) return;
  _flippedY = flipped;
  updateQuad();
}

void Sprite::updateQuad() {
  // A trimmed frame sits off the centre of its untrimmed box by its offset.
  Vec2 offset = _unflippedOffset;
  if (_flippedX) offset.x = -offset.x;
  if (_flippedY) offset.y = -offset.y;
  const Size& box = getContentSize();
  _offsetPosition = Vec2(offset.x + (box.width - _rect.size.width) / 2, offset.y + (box.height - _rect.size.height) / 2);

  const float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
  const float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
  _quad[0].pos = Vec2(x1, y1);
  _quad[1].pos = Vec2(x2, y1);
  _quad[2].pos = Vec2(x1, y2);
  _quad[3].pos = Vec2(x2, y2);

  const float tw = _texture ? static_cast<float>(_texture->getPixelsWide()) : 0.f;
  const float th = _texture ? static_cast<float>(_texture->getPixelsHigh()) : 0.f;
  if (tw <= 0 || th <= 0) {
    for (Vertex& v : _quad) v.uv = Vec2::ZERO;
    return;
  }
  if (_rectRotated) {
    // Packed turned 90 degrees clockwise: the picture's left edge runs along the region's top.
    float left = _rect.origin.x / tw, right = (_rect.origin.x + _rect.size.height) / tw;
    float top = _rect.origin.y / th, bottom = (_rect.origin.y + _rect.size.width) / th;
    if (_flippedX) std::swap(top, bottom);
    if (_flippedY) std::swap(left, right);
    _quad[0].uv = Vec2(left, top);
    _quad[1].uv = Vec2(left, bottom);
    _quad[2].uv = Vec2(right, top);
    _quad[3].uv = Vec2(right, bottom);
  } else {
    float left = _rect.origin.x / tw, right = (_rect.origin.x + _rect.size.width) / tw;
    float top = _rect.origin.y / th, bottom = (_rect.origin.y + _rect.size.height) / th;
    if (_flippedX) std::swap(left, right);
    if (_flippedY) std::swap(top, bottom);
    _quad[0].uv = Vec2(left, bottom);
    _quad[1].uv = Vec2(right, bottom);
    _quad[2].uv = Vec2(left, top);
    _quad[3].uv = Vec2(right, top);
  }
}

void Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (_missing || !renderer || _rect.size.width <= 0 || _rect.size.height <= 0) return;
  const Color3B& c = getDisplayedColor();
  const Color4B color(c, getDisplayedOpacity());
  Vertex world[4];
  toWorld(_quad, 4, nodeToWorld, color, world);
  renderer->drawQuad(_texture.get(), world, _blend, _texture ? _texture->isAntialiased() : true);
}

}  // namespace engine
