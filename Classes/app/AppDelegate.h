#pragma once
#include "engine/app/Application.h"

// The game's application object: the display set-up and the first scene at launch, and
// everything paused while the app is in the background.
class AppDelegate : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
