#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A region of a texture. `rect` is the region as drawn (before the packer's turn: a
// rotated frame occupies rect.height x rect.width pixels of the texture, turned 90
// degrees clockwise). `offset` is the trimmed region's centre relative to the original
// picture's centre, y up; `originalSize` the untrimmed size. Points equal pixels.
class SpriteFrame : public Ref {
 public:
  // nullptr with a log line when the picture cannot be loaded.
  static SpriteFrame* create(const std::string& filename, const Rect& rect);
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                        const Vec2& offset, const Size& originalSize);
  SpriteFrame* clone() const;

  Texture2D* getTexture() const { return _texture.get(); }
  void setTexture(Texture2D* texture) { _texture = texture; }

  const Rect& getRect() const { return _rect; }
  void setRect(const Rect& rect) { _rect = rect; }
  const Rect& getRectInPixels() const { return _rect; }
  void setRectInPixels(const Rect& rect) { _rect = rect; }

  bool isRotated() const { return _rotated; }
  void setRotated(bool rotated) { _rotated = rotated; }

  const Vec2& getOffset() const { return _offset; }
  void setOffset(const Vec2& offset) { _offset = offset; }
  const Vec2& getOffsetInPixels() const { return _offset; }
  void setOffsetInPixels(const Vec2& offset) { _offset = offset; }

  const Size& getOriginalSize() const { return _originalSize; }
  void setOriginalSize(const Size& size) { _originalSize = size; }
  const Size& getOriginalSizeInPixels() const { return _originalSize; }
  void setOriginalSizeInPixels(const Size& size) { _originalSize = size; }

 private:
  SpriteFrame() = default;

  RefPtr<Texture2D> _texture;
  Rect _rect;
  bool _rotated = false;
  Vec2 _offset;
  Size _originalSize;
};

}  // namespace engine
