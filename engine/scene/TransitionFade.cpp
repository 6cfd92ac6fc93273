/*
 * Draws a scene change by laying a veil of one colour over the whole window, while the base class
 * keeps the time and the scenes' lifecycle.
 */
#include "engine/scene/TransitionFade.h"

#include <cmath>
#include <memory>

#include "engine/app/Director.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
  return create(duration, scene, Color3B(0, 0, 0));
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
  std::unique_ptr<TransitionFade> transition(new TransitionFade());
  if (!transition->initWithDuration(duration, scene, color)) return nullptr;
  transition->autorelease();
  return transition.release();
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
  if (!TransitionScene::initWithDuration(duration, scene)) return false;
  _color = color;
  return true;
}

void TransitionFade::drawScenes(Renderer* renderer, float progress) {
  bool firstHalf = progress < 0.5f;
  visitScene(firstHalf ? getOutScene() : getInScene(), renderer, AffineTransform::IDENTITY);
  // The veil is opaque just where the scenes swap, which hides the cut: progress 0.25 and 0.75
  // both give cover 0.5 (alpha 128), and 0.5 already draws the incoming scene, at cover 1.
  float cover = firstHalf ? progress * 2 : (1 - progress) * 2;
  Color4B veil(_color, static_cast<uint8_t>(std::lround(cover * 255)));
  fillRect(renderer, Rect(Vec2(), Director::getInstance()->getWinSize()), veil, veil);
}

}  // namespace engine
