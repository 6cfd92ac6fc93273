/*
 * Owns the subsystems and drives each frame through them. Scene calls only change the stack and
 * set _nextScene; tick() then makes the switch before it advances time and draws. mainLoop()
 * measures the time passed and calls tick(), which can also be called directly with a chosen
 * delta. Actions have no call of their own in the tick: they are stepped by the scheduler, where
 * registerSystemTargets() enters them. Pausing stops time but not drawing, while a stopped
 * animation makes tick() return at once.
 */
#include "engine/app/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/audio/Audio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Clock.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
namespace {
// Kept outside the Director, so isAlive() can be asked without getInstance(), which would
// construct the instance if there were none yet.
bool g_alive = false;
constexpr float kDesignWidth = 1024, kDesignHeight = 614;
}  // namespace

Director* Director::getInstance() {
  static Director instance;
  return &instance;
}

bool Director::isAlive() { return g_alive; }

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()),
      _realClock(std::make_unique<RealClock>()),
      _clock(_realClock.get()) {
  // Built in the body because the sizes it takes are declared after _frameRenderer and would not
  // be initialised yet in the initialiser list.
  _frameRenderer = std::make_unique<Renderer>(_frameWidth, _frameHeight, _designSize);
  g_alive = true;
  registerSystemTargets();
}

Director::~Director() {
  // Nodes released from here on must not reach back into the subsystems.
  g_alive = false;
  _nextScene.reset();
  _runningScene.reset();
  _scenesStack.clear();
}

void Director::registerSystemTargets() {
  ActionManager* actions = _actionManager.get();
  _scheduler->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions,
                             Scheduler::PRIORITY_SYSTEM, false);
}

// --- Screen

void Director::setDesignResolutionSize(float width, float height) {
  if (width <= 0 || height <= 0) {
    log("Director: design size %gx%g ignored", width, height);
    return;
  }
  _designSize = Size(width, height);
  _frameRenderer->resize(_frameWidth, _frameHeight, _designSize);
}

void Director::setFrameSize(int pixelWidth, int pixelHeight) {
  if (pixelWidth <= 0 || pixelHeight <= 0) {
    log("Director: frame size %dx%d ignored", pixelWidth, pixelHeight);
    return;
  }
  _frameWidth = pixelWidth;
  _frameHeight = pixelHeight;
  _frameRenderer->resize(_frameWidth, _frameHeight, _designSize);
}

Size Director::getFrameSize() const {
  return Size(static_cast<float>(_frameWidth), static_cast<float>(_frameHeight));
}

Vec2 Director::convertFramePointToDesign(const Vec2& pixel) const {
  // With a 2048x1228 frame and a 1024x614 design, pixel (512, 307) becomes (256, 460.5): both axes
  // are halved after y is flipped. The setters refuse sizes of 0 or less, so the divisors stay
  // positive.
  float x = pixel.x * _designSize.width / static_cast<float>(_frameWidth);
  float y = (static_cast<float>(_frameHeight) - pixel.y) * _designSize.height / static_cast<float>(_frameHeight);
  return Vec2(x, y);
}

// --- Scenes

void Director::runWithScene(Scene* scene) {
  if (!scene) {
    log("Director::runWithScene: no scene");
    return;
  }
  if (!_scenesStack.empty()) {
    replaceScene(scene);
    return;
  }
  _scenesStack.emplace_back(scene);
  _nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
  if (!scene) {
    log("Director::replaceScene: no scene");
    return;
  }
  if (_scenesStack.empty()) {
    runWithScene(scene);
    return;
  }
  // Asking twice for the same scene must stop here, or dropPendingScene() would clean up the scene
  // that is about to be shown.
  if (scene == _nextScene.get()) return;
  dropPendingScene();
  _sendCleanupToScene = true;
  _scenesStack.back() = scene;
  _nextScene = scene;
}

void Director::pushScene(Scene* scene) {
  if (!scene) {
    log("Director::pushScene: no scene");
    return;
  }
  dropPendingScene();
  _sendCleanupToScene = false;
  _scenesStack.emplace_back(scene);
  _nextScene = scene;
}

void Director::popScene() {
  if (_scenesStack.empty()) return;
  dropPendingScene();
  _scenesStack.pop_back();
  if (_scenesStack.empty()) {
    end();
    return;
  }
  _sendCleanupToScene = true;
  _nextScene = _scenesStack.back();
}

// A scene asked for but replaced before it was shown.
void Director::dropPendingScene() {
  // Pushing a scene and popping it before the next tick makes the running scene the pending one.
  // It is still on show, so only the request is forgotten and it gets no cleanup.
  if (!_nextScene || _nextScene == _runningScene) {
    _nextScene.reset();
    return;
  }
  // The local reference keeps the scene alive through both calls, and the request is already gone
  // if they ask for another scene.
  RefPtr<Scene> dropped = std::move(_nextScene);
  // A pending scene can be running already when a transition has entered it, so it has to exit
  // before its cleanup.
  if (dropped->isRunning()) dropped->onExit();
  dropped->cleanup();
}

bool Director::isTransitioning() const {
  return (_runningScene && _runningScene->isTransition()) || (_nextScene && _nextScene->isTransition());
}

void Director::setNextScene() {
  bool enteringTransition = _nextScene->isTransition();
  RefPtr<Scene> old = _runningScene;
  // Needs a pending scene, which tick() checks. The switch is made before any callback runs, so a
  // scene asked for in onExit() or onEnter() becomes a new request for the next tick.
  _runningScene = std::move(_nextScene);
  if (old && !enteringTransition) {
    old->onExitTransitionDidStart();
    old->onExit();
    if (_sendCleanupToScene) old->cleanup();
  }
  // A transition has entered its incoming scene already; any other scene, including one
  // that replaces a transition before it ends, enters here.
  if (!_runningScene->isRunning()) {
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
  }
}

// --- Time

void Director::tick(float dt) {
  if (!_animating) return;
  // Comes before the scene check, so a scene change asked for by a queued task takes effect in
  // this same tick.
  MainThreadQueue::getInstance().runPending();
  // A scene coming from a transition may have been drawn through another transform.
  bool sceneChanged = _nextScene != nullptr;
  if (sceneChanged) setNextScene();
  if (!_paused) {
    // Tested only while not paused, so the flag waits for the first tick that really moves time.
    if (_nextDeltaZero) {
      dt = 0;
      _nextDeltaZero = false;
    }
    _deltaTime = std::max(0.0f, dt);
    _scheduler->update(_deltaTime);
    updateAudio(_deltaTime);
  }
  _frameRenderer->clear(Color4B(0, 0, 0, 255));
  if (_runningScene) _runningScene->visit(_frameRenderer.get(), AffineTransform::IDENTITY, sceneChanged);
  _frameRenderer->flush();
  // Emptied after drawing, so autoreleased objects made during the tick last until the frame is
  // flushed.
  AutoreleasePool::getInstance().clear();
  ++_totalFrames;
}

void Director::mainLoop() {
  double now = _clock->now();
  // A negative last time means there is no earlier reading, so the first delta is 0.
  double dt = _lastClockTime < 0 ? 0 : now - _lastClockTime;
  _lastClockTime = now;
  tick(static_cast<float>(std::max(0.0, dt)));
}

void Director::pause() { _paused = true; }

void Director::resume() {
  if (!_paused) return;
  _paused = false;
  _nextDeltaZero = true;
}

void Director::startAnimation() {
  if (_animating) return;
  _animating = true;
  _nextDeltaZero = true;
}

void Director::setClock(Clock* clock) {
  _clock = clock ? clock : _realClock.get();
  // Readings of two different clocks cannot be subtracted, so measuring starts afresh.
  _lastClockTime = -1;
}

void Director::end() {
  if (_exitHook) {
    // Called through a copy, so a hook that replaces or clears _exitHook, as reset() does, does
    // not destroy the function being run.
    auto hook = _exitHook;
    hook();
  } else {
    log("Director::end: no exit hook set");
  }
}

// --- Subsystems

Renderer* Director::getRenderer() const {
  return _renderers.empty() ? _frameRenderer.get() : _renderers.back();
}

void Director::pushRenderer(Renderer* renderer) {
  // The pointer is not owned: the renderer has to stay alive until the matching popRenderer().
  if (renderer) _renderers.push_back(renderer);
}

void Director::popRenderer() {
  if (!_renderers.empty()) _renderers.pop_back();
}

// --- Input

void Director::handleTouchBegan(int id, const Vec2& point) {
  // Input during a transition is dropped, not kept for later, and a transition that is only
  // pending counts too.
  if (!isTransitioning()) _eventDispatcher->touchBegan(id, point);
}

void Director::handleTouchMoved(int id, const Vec2& point) {
  if (!isTransitioning()) _eventDispatcher->touchMoved(id, point);
}

void Director::handleTouchEnded(int id, const Vec2& point) {
  if (!isTransitioning()) _eventDispatcher->touchEnded(id, point);
}

void Director::handleTouchCancelled(int id, const Vec2& point) {
  if (!isTransitioning()) _eventDispatcher->touchCancelled(id, point);
}

void Director::handleKey(EventKeyboard::KeyCode code, bool pressed) {
  if (!isTransitioning()) _eventDispatcher->keyEvent(code, pressed);
}

// --- Tests

void Director::reset() {
  _nextScene.reset();
  if (_runningScene) {
    RefPtr<Scene> old = std::move(_runningScene);
    if (old->isRunning()) {
      old->onExitTransitionDidStart();
      old->onExit();
    }
    old->cleanup();
  }
  _scenesStack.clear();
  _eventDispatcher->removeAllEventListeners();
  _eventDispatcher->setEnabled(true);
  _actionManager->removeAllActions();
  _scheduler->unscheduleAll();
  // Needed after unscheduleAll(), since actions are stepped only through this registration.
  registerSystemTargets();
  _renderers.clear();
  _designSize = Size(kDesignWidth, kDesignHeight);
  _frameWidth = static_cast<int>(kDesignWidth);
  _frameHeight = static_cast<int>(kDesignHeight);
  _frameRenderer->resize(_frameWidth, _frameHeight, _designSize);
  _sendCleanupToScene = false;
  _paused = false;
  _animating = true;
  _nextDeltaZero = false;
  _deltaTime = 0;
  _animationInterval = 1.0 / 60;
  _totalFrames = 0;
  _exitHook = nullptr;
  setClock(nullptr);
  AutoreleasePool::getInstance().clear();
}

}  // namespace engine
