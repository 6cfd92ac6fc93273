#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/Event.h"

namespace engine {

class ActionManager;
class Clock;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

// Runs the game: the scenes, the frame tick, the screen geometry and the input entry.
// Main thread only.
//
// The design resolution (1024 x 614 unless set) is stretched over the whole frame in
// both directions; everything the game sees is in design points, origin bottom-left.
class Director {
 public:
  static Director* getInstance();
  // False once the Director has been destroyed at exit.
  static bool isAlive();

  // --- Screen
  void setDesignResolutionSize(float width, float height);
  // The frame in pixels, set by the runner; the frame renderer is sized to it.
  void setFrameSize(int pixelWidth, int pixelHeight);
  Size getFrameSize() const;
  const Size& getWinSize() const { return _designSize; }
  Size getVisibleSize() const { return _designSize; }
  Vec2 getVisibleOrigin() const { return Vec2(); }
  // A frame pixel (origin top-left) in design points.
  Vec2 convertFramePointToDesign(const Vec2& pixel) const;

  // --- Scenes. Changes take effect at the start of the next tick, so they are safe from
  // any callback of the scene being left.
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  // The scene below stays alive, paused, until popScene returns to it.
  void pushScene(Scene* scene);
  // Popping the last scene ends the game.
  void popScene();
  Scene* getRunningScene() const { return _runningScene.get(); }
  // Whether the scene being left gets cleanup (replace) or is kept (push); for transitions.
  bool isSendCleanupToScene() const { return _sendCleanupToScene; }
  // A transition scene runs or is about to; input is ignored meanwhile.
  bool isTransitioning() const;

  // --- Time
  // One frame: main-thread queue, scene change, scheduler (actions, timers, audio; also
  // transitions, which run on actions), visit into the frame renderer, flush, autorelease
  // pool. While paused the scheduler and audio stand still and drawing goes on.
  void tick(float dt);
  // A tick with the time passed on the clock since the last one.
  void mainLoop();
  void pause();
  // The first tick after resuming gets a delta of 0.
  void resume();
  bool isPaused() const { return _paused; }
  // Stopped: ticks do nothing at all (the app is in the background).
  void stopAnimation() { _animating = false; }
  void startAnimation();
  bool isAnimating() const { return _animating; }
  void setAnimationInterval(double seconds) { _animationInterval = seconds; }
  double getAnimationInterval() const { return _animationInterval; }
  float getDeltaTime() const { return _deltaTime; }
  unsigned int getTotalFrames() const { return _totalFrames; }
  // Not owned; nullptr goes back to a real clock.
  void setClock(Clock* clock);
  Clock* getClock() const { return _clock; }

  // Ends the game through the exit hook (the runner quits; tests count the calls).
  void end();
  void setExitHook(std::function<void()> hook) { _exitHook = std::move(hook); }

  // --- Subsystems
  Scheduler* getScheduler() const { return _scheduler.get(); }
  ActionManager* getActionManager() const { return _actionManager.get(); }
  EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
  // What visits draw into now: the frame renderer unless a render texture pushed its own.
  Renderer* getRenderer() const;
  void pushRenderer(Renderer* renderer);
  void popRenderer();
  Renderer* getFrameRenderer() const { return _frameRenderer.get(); }

  // --- Input, in design points; ignored during a transition.
  void handleTouchBegan(int id, const Vec2& point);
  void handleTouchMoved(int id, const Vec2& point);
  void handleTouchEnded(int id, const Vec2& point);
  void handleTouchCancelled(int id, const Vec2& point);
  void handleKey(EventKeyboard::KeyCode code, bool pressed);

  // For tests: drops the scenes (leaving them properly), every action, schedule and
  // listener, and the autorelease pool; back to the design size, running, frame 0.
  void reset();

  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

 private:
  Director();
  void registerSystemTargets();
  void setNextScene();
  void dropPendingScene();

  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<ActionManager> _actionManager;
  std::unique_ptr<EventDispatcher> _eventDispatcher;
  std::unique_ptr<Renderer> _frameRenderer;
  std::unique_ptr<Clock> _realClock;
  std::vector<Renderer*> _renderers;
  Clock* _clock = nullptr;
  double _lastClockTime = -1;

  Size _designSize{1024, 614};
  int _frameWidth = 1024, _frameHeight = 614;

  // Declared after the subsystems, so scenes go first when the Director is destroyed.
  std::vector<RefPtr<Scene>> _scenesStack;
  RefPtr<Scene> _runningScene;
  RefPtr<Scene> _nextScene;
  bool _sendCleanupToScene = false;

  bool _paused = false;
  bool _animating = true;
  bool _nextDeltaZero = false;
  float _deltaTime = 0;
  double _animationInterval = 1.0 / 60;
  unsigned int _totalFrames = 0;
  std::function<void()> _exitHook;
};

}  // namespace engine
