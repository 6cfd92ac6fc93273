#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

// A node showing a rectangle of a texture, or a solid rectangle when it has none. A
// sprite whose file or frame is missing shows nothing until given a texture or frame.
class Sprite : public Node {
 public:
  Sprite() = default;
  static Sprite* create();
  static Sprite* create(const std::string& filename);
  static Sprite* create(const std::string& filename, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Sprite* createWithSpriteFrameName(const std::string& name);

  // An empty sprite: no texture, no size.
  bool init() override;
  // For subclasses; each logs and leaves the sprite blank when the picture is missing.
  bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
  bool initWithFile(const std::string& filename);
  bool initWithFile(const std::string& filename, const Rect& rect);
  bool initWithSpriteFrame(SpriteFrame* frame);
  bool initWithSpriteFrameName(const std::string& name);

  // Keeps the texture rectangle, as the common engines do.
  void setTexture(Texture2D* texture);
  // The whole picture.
  void setTexture(const std::string& filename);
  Texture2D* getTexture() const { return _texture.get(); }

  // The content size becomes the rectangle's size (untrimmedSize with a trimmed frame).
  void setTextureRect(const Rect& rect);
  void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  const Rect& getTextureRect() const { return _rect; }
  bool isTextureRectRotated() const { return _rectRotated; }

  // Texture, rectangle, rotation, offset and content size from the frame. A missing
  // frame is logged and the sprite left as it is.
  void setSpriteFrame(SpriteFrame* frame);
  void setSpriteFrame(const std::string& spriteFrameName);
  SpriteFrame* getSpriteFrame();
  bool isFrameDisplayed(SpriteFrame* frame) const;

  void setFlippedX(bool flipped);
  void setFlippedY(bool flipped);
  bool isFlippedX() const { return _flippedX; }
  bool isFlippedY() const { return _flippedY; }

  void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
  const BlendFunc& getBlendFunc() const { return _blend; }

  // Where the drawn rectangle's bottom-left corner lies in the node (a trimmed frame's offset).
  const Vec2& getOffsetPosition() const { return _offsetPosition; }
  // Corners bottom-left, bottom-right, top-left, top-right in node space, as drawn.
  const Vertex* getQuad() const { return _quad; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  void makeBlank(const char* why, const std::string& name);
  // The picture of the file, or nullptr with this sprite made blank.
  Texture2D* pictureOrBlank(const std::string& filename);
  void updateQuad();

  RefPtr<Texture2D> _texture;
  RefPtr<SpriteFrame> _spriteFrame;
  Rect _rect;
  bool _rectRotated = false;
  Vec2 _unflippedOffset;  // trimmed frame's centre offset, y up
  Vec2 _offsetPosition;
  bool _flippedX = false, _flippedY = false;
  bool _missing = false;
  BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
  Vertex _quad[4];
};

}  // namespace engine
