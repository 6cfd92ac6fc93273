#pragma once

namespace engine {

// The game's application object: the runner creates one, calls
// applicationDidFinishLaunching once, and the two others when the app leaves and comes
// back to the foreground.
class Application {
 public:
  // The live application, or nullptr.
  static Application* getInstance();

  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  // Seconds between frames the runner aims at.
  void setAnimationInterval(double seconds);
};

}  // namespace engine
