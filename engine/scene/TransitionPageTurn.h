#pragma once
#include "engine/scene/TransitionScene.h"

namespace engine {

// A page turning about the window's left edge. Forwards the outgoing page turns away
// and uncovers the incoming one beneath it; backwards the incoming page turns back
// over the outgoing one.
class TransitionPageTurn : public TransitionScene {
 public:
  static TransitionPageTurn* create(float duration, Scene* scene, bool backwards);
  using TransitionScene::initWithDuration;
  bool initWithDuration(float duration, Scene* scene, bool backwards);

 protected:
  void drawScenes(Renderer* renderer, float progress) override;

 private:
  bool _backwards = false;
};

}  // namespace engine
