#pragma once
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

// A window-sized group placed by its bottom-left corner; its opacity cascades.
class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
};

// A layer filled with one colour; the colour's alpha is its opacity.
class LayerColor : public Layer {
 public:
  static LayerColor* create();
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  bool init() override;
  bool initWithColor(const Color4B& color);
  bool initWithColor(const Color4B& color, float width, float height);

  void changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
  void changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
  void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

  void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
  const BlendFunc& getBlendFunc() const { return _blend; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;  // the renderer premultiplies vertex colours
};

}  // namespace engine
