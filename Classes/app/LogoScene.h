#pragma once
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

// The splash: the picture fades in, the title sounds, and after 2.5 s the consent scene
// (first run) or the main menu takes over.
class LogoScene : public engine::Layer {
 public:
  // An empty scene when the layer cannot be set up.
  static engine::Scene* createScene();
  bool init() override;

  // The menu's configuration and "is_korean" = 0; once per start.
  static void initGameType();
  void makeBg();

 private:
  void playTitle();
  void leave();
};
