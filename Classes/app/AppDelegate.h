#pragma once
#include "engine/app/Application.h"

// The game's application object: the display set-up and the first scene at launch, and
// everything paused while the app is in the background.
class AppDelegate : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override;
  // Story `story` at its first page in place of the logo, with the player the main menu
  // would have set up before any story could open.
  static void openStory(int story);
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
