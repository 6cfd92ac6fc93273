#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A nine-slice picture: the corners keep their size, the edges stretch along and the centre
// both ways when the content size changes. Cap insets are the centre rectangle in picture
// points, origin at the picture's top-left; Rect::ZERO takes the middle third each way.
// A trimmed frame is sliced as its trimmed rectangle.
class Scale9Sprite : public Node {
 public:
  static Scale9Sprite* create();
  // A missing picture gives an empty node with a log line, as a sprite does.
  static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect::ZERO);
  static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);

  // The size it is drawn at; the same as the content size.
  void setPreferredSize(const Size& size) { setContentSize(size); }
  Size getPreferredSize() const { return getContentSize(); }
  void setContentSize(const Size& size) override;
  // The picture's own size.
  const Size& getOriginalSize() const { return _originalSize; }

  void setCapInsets(const Rect& capInsets);
  const Rect& getCapInsets() const { return _capInsets; }
  void setInsetLeft(float inset);
  void setInsetTop(float inset);
  void setInsetRight(float inset);
  void setInsetBottom(float inset);
  float getInsetLeft() const { return _left; }
  float getInsetTop() const { return _top; }
  float getInsetRight() const { return _right; }
  float getInsetBottom() const { return _bottom; }

  void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
  const BlendFunc& getBlendFunc() const { return _blend; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  bool initWithSprite(Sprite* picture, const Rect& capInsets);
  void insetsFromCapInsets();
  void capInsetsFromInsets();
  void rebuild();

  RefPtr<Sprite> _picture;  // not a child: its quad gives the texture coordinates
  Size _originalSize;
  Rect _capInsets;
  float _left = 0, _top = 0, _right = 0, _bottom = 0;
  BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;

  std::vector<Vertex> _vertices;  // node space
  std::vector<uint16_t> _indices;
  std::vector<Vertex> _world;
  bool _dirty = true;
};

}  // namespace engine
