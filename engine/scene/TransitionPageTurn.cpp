#include "engine/scene/TransitionPageTurn.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/app/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr float kHalfPi = 1.57079633f;
constexpr float kShadowWidth = 48;

}  // namespace

TransitionPageTurn* TransitionPageTurn::create(float duration, Scene* scene, bool backwards) {
  std::unique_ptr<TransitionPageTurn> transition(new TransitionPageTurn());
  if (!transition->initWithDuration(duration, scene, backwards)) return nullptr;
  transition->autorelease();
  return transition.release();
}

bool TransitionPageTurn::initWithDuration(float duration, Scene* scene, bool backwards) {
  if (!TransitionScene::initWithDuration(duration, scene)) return false;
  _backwards = backwards;
  return true;
}

// The turning page is seen edge-on as it turns, so it narrows towards the left edge and
// darkens; the page it uncovers lies in its shadow near the fold. Backwards is the same
// turn played in reverse with the scenes' roles swapped.
void TransitionPageTurn::drawScenes(Renderer* renderer, float progress) {
  Scene* lying = _backwards ? getOutScene() : getInScene();
  Scene* turning = _backwards ? getInScene() : getOutScene();
  float turned = _backwards ? 1 - progress : progress;  // how far the page has turned away
  float width = turned <= 0 ? 1.f : (turned >= 1 ? 0.f : std::cos(turned * kHalfPi));

  visitScene(lying, renderer, AffineTransform::IDENTITY);
  if (width <= 0.001f || !turning) return;

  const Size win = Director::getInstance()->getWinSize();
  float edge = win.width * width;
  uint8_t shadow = static_cast<uint8_t>(std::lround(110 * std::sin(turned * 2 * kHalfPi)));
  fillRect(renderer, Rect(edge, 0, std::min(kShadowWidth, win.width - edge), win.height),
           Color4B(0, 0, 0, shadow), Color4B(0, 0, 0, 0));

  // Only the window's part of the turning page is squeezed: whatever lies beyond its
  // edges (a wide background) would otherwise be drawn over the page beneath.
  renderer->pushClipRect(Rect(0, 0, edge, win.height));
  visitScene(turning, renderer, width >= 1 ? AffineTransform::IDENTITY : AffineTransform::scale(width, 1));
  renderer->popClipRect();
  uint8_t shade = static_cast<uint8_t>(std::lround(120 * turned));
  fillRect(renderer, Rect(0, 0, edge, win.height), Color4B(0, 0, 0, shade / 2), Color4B(0, 0, 0, shade));
}

}  // namespace engine
