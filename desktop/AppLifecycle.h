#pragma once

namespace engine {
class Application;
}

// Sends the app to the background and back, once per change: focus events, the input
// file and the host may all ask for the state it is already in.
class AppLifecycle {
 public:
  explicit AppLifecycle(engine::Application& app) : _app(app) {}

  void enterBackground();
  void enterForeground();
  bool inBackground() const { return _inBackground; }

 private:
  engine::Application& _app;
  bool _inBackground = false;
};
