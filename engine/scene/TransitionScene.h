#pragma once
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

class Renderer;

// Shows the change from the running scene to a new one over a duration; the Director
// runs it like a scene and input is off meanwhile. The incoming scene enters when the
// transition starts (its actions run during it) and gets onEnterTransitionDidFinish at
// the end; the outgoing one gets onExitTransitionDidStart at the start and onExit at the
// end. At the end the transition hands the Director the incoming scene, once.
class TransitionScene : public Scene {
 public:
  // Draws the incoming scene over the outgoing one, then swaps.
  static TransitionScene* create(float duration, Scene* scene);
  // False, with a log line, without an incoming scene or when it is the running one.
  virtual bool initWithDuration(float duration, Scene* scene);

  bool isTransition() const override { return true; }
  Scene* getInScene() const { return _inScene.get(); }
  Scene* getOutScene() const { return _outScene.get(); }
  float getDuration() const { return _duration; }
  // 0 at the start, 1 at the end.
  float getProgress() const;
  // Hands the incoming scene to the Director; later calls do nothing.
  void finish();

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) override;

 protected:
  TransitionScene() = default;
  // The look at a progress from 0 to 1.
  virtual void drawScenes(Renderer* renderer, float progress);
  // A scene drawn through `transform` (from its own space to the world).
  void visitScene(Scene* scene, Renderer* renderer, const AffineTransform& transform);
  // A rectangle of the window filled with a colour.
  static void fillRect(Renderer* renderer, const Rect& rect, const Color4B& left, const Color4B& right);

 private:
  void step(float dt);
  // Another transition took over while this one ran: its outgoing scene leaves now.
  void abandon();

  RefPtr<Scene> _inScene;
  RefPtr<Scene> _outScene;
  // The transition running when this one was made, if any; its incoming scene is ours
  // outgoing.
  RefPtr<TransitionScene> _replaced;
  float _duration = 0;
  float _elapsed = 0;
  bool _entered = false;
  bool _finished = false;
  bool _sendCleanupToScene = true;
  AffineTransform _lastOut, _lastIn;
};

}  // namespace engine
