/*
 * Runs a scene change as a scene of its own. Initialising takes the outgoing scene from the
 * Director, entering starts the incoming scene and a scheduled step that counts time, and reaching
 * the duration makes finish hand the incoming scene over. The exit and cleanup of the transition
 * pass the matching calls on to the scenes it holds. Drawing depends on time only through the
 * progress, so a subclass changes the look by overriding drawScenes.
 */
#include "engine/scene/TransitionScene.h"

#include <algorithm>
#include <memory>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

const char* const kStepKey = "TransitionScene.step";

bool sameTransform(const AffineTransform& x, const AffineTransform& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

}  // namespace

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
  std::unique_ptr<TransitionScene> transition(new TransitionScene());
  if (!transition->initWithDuration(duration, scene)) return nullptr;
  transition->autorelease();
  return transition.release();
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
  if (!Scene::init()) return false;
  Scene* running = Director::getInstance()->getRunningScene();
  // When another transition is running, the scene it was bringing in becomes our outgoing one; the
  // old transition is held until onEnter winds it up.
  if (auto* transition = dynamic_cast<TransitionScene*>(running)) {
    _replaced = transition;
    running = transition->getInScene();
  }
  if (!scene || scene == running) {
    log("TransitionScene: %s", scene ? "the incoming scene is already running" : "no incoming scene");
    return false;
  }
  _duration = std::max(0.f, duration);
  _inScene = scene;
  _outScene = running;
  return true;
}

float TransitionScene::getProgress() const {
  // A zero duration never reaches the division: it reads as 0 before entering and 1 after.
  if (_finished || _duration <= 0) return _entered ? 1.f : 0.f;
  return std::min(1.f, _elapsed / _duration);
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  _entered = true;
  _sendCleanupToScene = Director::getInstance()->isSendCleanupToScene();
  if (_replaced) {
    RefPtr<TransitionScene> replaced = std::move(_replaced);
    replaced->abandon();
  }
  if (_outScene) _outScene->onExitTransitionDidStart();
  _inScene->onEnter();
  schedule([this](float dt) { step(dt); }, kStepKey);
}

void TransitionScene::step(float dt) {
  _elapsed += dt;
  if (_elapsed >= _duration) finish();
}

void TransitionScene::finish() {
  if (_finished || !_entered) return;
  _elapsed = _duration;
  // Set before the Director is called, so that an onExit it brings about takes the finished branch
  // and a second finish returns at once.
  _finished = true;
  unschedule(kStepKey);
  if (Director::getInstance()->getRunningScene() == this) Director::getInstance()->replaceScene(_inScene);
}

void TransitionScene::onExit() {
  Scene::onExit();
  if (_outScene) _outScene->onExit();
  if (_finished) {
    // The incoming scene has been running since onEnter, so it only hears that the transition is
    // over.
    _inScene->onEnterTransitionDidFinish();
  } else if (_inScene->isRunning()) {
    // Replaced before it ended: the incoming scene never gets shown.
    _inScene->onExitTransitionDidStart();
    _inScene->onExit();
    _inScene->cleanup();
  }
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  if (_entered && _sendCleanupToScene && _outScene) _outScene->cleanup();
}

// Calls Scene's versions by name because this class's own onExit would also reach the incoming
// scene, which goes on running as the new transition's outgoing one. That scene is therefore just
// released, with no exit or cleanup.
void TransitionScene::abandon() {
  _finished = true;
  Scene::onExitTransitionDidStart();
  Scene::onExit();
  Scene::cleanup();
  if (_outScene) {
    _outScene->onExit();
    if (_sendCleanupToScene) _outScene->cleanup();
    _outScene.reset();
  }
  _inScene.reset();
}

// --- Drawing

void TransitionScene::visit(Renderer* renderer, const AffineTransform&, bool) {
  if (!_visible || !renderer || !_inScene) return;
  drawScenes(renderer, getProgress());
}

void TransitionScene::drawScenes(Renderer* renderer, float) {
  if (_outScene) visitScene(_outScene, renderer, AffineTransform::IDENTITY);
  visitScene(_inScene, renderer, AffineTransform::IDENTITY);
}

// The Director draws a scene as if at the identity without marking it dirty, so every
// change of transform here is passed on.
void TransitionScene::visitScene(Scene* scene, Renderer* renderer, const AffineTransform& transform) {
  if (!scene) return;
  // Each scene has its own last transform, since both can be drawn in one frame.
  AffineTransform& last = scene == _inScene.get() ? _lastIn : _lastOut;
  bool dirty = !sameTransform(last, transform);
  last = transform;
  scene->visit(renderer, transform, dirty);
}

void TransitionScene::fillRect(Renderer* renderer, const Rect& rect, const Color4B& left,
                               const Color4B& right) {
  // A gradient with one clear end still has to be drawn; only two clear ends show nothing.
  if (left.a == 0 && right.a == 0) return;
  Vertex quad[4];
  quad[0].pos = Vec2(rect.getMinX(), rect.getMinY());
  quad[1].pos = Vec2(rect.getMaxX(), rect.getMinY());
  quad[2].pos = Vec2(rect.getMinX(), rect.getMaxY());
  quad[3].pos = Vec2(rect.getMaxX(), rect.getMaxY());
  quad[0].color = quad[2].color = left;
  quad[1].color = quad[3].color = right;
  renderer->drawQuad(nullptr, quad, BlendFunc::ALPHA_PREMULTIPLIED);
}

}  // namespace engine
