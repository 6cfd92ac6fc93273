#pragma once
#include "engine/scene/TransitionScene.h"

namespace engine {

// The outgoing scene fades to a colour over the first half, then the incoming one
// fades in from it over the second.
class TransitionFade : public TransitionScene {
 public:
  // Through black.
  static TransitionFade* create(float duration, Scene* scene);
  static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
  using TransitionScene::initWithDuration;
  bool initWithDuration(float duration, Scene* scene, const Color3B& color);

 protected:
  void drawScenes(Renderer* renderer, float progress) override;

 private:
  Color3B _color;
};

}  // namespace engine
