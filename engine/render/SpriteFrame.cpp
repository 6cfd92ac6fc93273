/*
 * Builds autoreleased sprite frames, each describing one region of a texture. The overloads and
 * clone all end in the five-argument createWithTexture, so a new field has to be filled there.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) {
    log("SpriteFrame: no picture %s", filename.c_str());
    return nullptr;
  }
  return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
  // An untrimmed region: its centre is the picture's centre, and its own size is the original
  // size.
  return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
  auto* frame = new SpriteFrame();
  frame->_texture = texture;
  frame->_rect = rect;
  frame->_rotated = rotated;
  frame->_offset = offset;
  frame->_originalSize = originalSize;
  // The pool takes over the creation reference, so a caller keeping the frame must retain it.
  frame->autorelease();
  return frame;
}

SpriteFrame* SpriteFrame::clone() const {
  return createWithTexture(_texture.get(), _rect, _rotated, _offset, _originalSize);
}

}  // namespace engine
