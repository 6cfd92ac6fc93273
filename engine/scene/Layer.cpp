/*
 * Builds window-sized grouping nodes and a variant that fills its rectangle with one colour. A
 * LayerColor made from a colour is handed to the autorelease pool, or deleted when initWithColor()
 * fails. The colour is split into the node's own colour and opacity, so the parents' cascade
 * reaches draw() through the displayed values.
 */
#include "engine/scene/Layer.h"

#include "engine/app/Director.h"

namespace engine {

Layer* Layer::create() { return createNode<Layer>(); }

bool Layer::init() {
  // Position then means the bottom-left corner, while the centred anchor stays the pivot for scale
  // and rotation.
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(Director::getInstance()->getWinSize());
  setCascadeOpacityEnabled(true);
  return true;
}

LayerColor* LayerColor::create() { return createNode<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
  auto* layer = new LayerColor();
  if (!layer->initWithColor(color)) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* layer = new LayerColor();
  if (!layer->initWithColor(color, width, height)) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
  Size win = Director::getInstance()->getWinSize();
  return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  if (!Layer::init()) return false;
  // Replaces the window size that Layer::init() has just set, so it must follow that call.
  setContentSize(Size(width, height));
  setColor(Color3B(color.r, color.g, color.b));
  setOpacity(color.a);
  return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (_displayedOpacity == 0 || !renderer) return;
  const float w = _contentSize.width, h = _contentSize.height;
  const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
  Vertex quad[4];
  Color4B color(_displayedColor, _displayedOpacity);
  for (int i = 0; i < 4; ++i) {
    quad[i].pos = nodeToWorld.apply(corners[i]);
    quad[i].color = color;
  }
  renderer->drawQuad(nullptr, quad, _blend);
}

}  // namespace engine
