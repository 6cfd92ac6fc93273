#pragma once
#include <string>
#include <vector>

#include "desktop/InputScript.h"

class AppLifecycle;
namespace engine {
class Node;
}

// Runs the game without a window on a manual clock, in 1/60 s frames as fast as it can,
// plays the input file and writes the screenshots it asks for. While an HTTP request is
// in flight the clock waits for its answer, so every run gives the same frames.
class HeadlessRunner {
 public:
  struct Settings {
    double seconds = 0;
    std::vector<InputEvent> events;
    std::string shotsDir;
  };

  HeadlessRunner(AppLifecycle& lifecycle, Settings settings);

  // Call from the Director's exit hook.
  void requestEnd() { _ended = true; }
  // The host sent the app away (a store page): it comes back before the next frame,
  // since a stopped Director runs no queued call that could bring it back.
  void returnFromHostNextFrame() { _returnFromHost = true; }

  // Exit status: 0 when the game ended or the time ran out, 1 when a shot failed or a
  // wait line's node never showed.
  int run();

  // The first node of this name in the tree under `root`, parents before children.
  static engine::Node* findNamed(engine::Node* root, const std::string& name);

 private:
  void deliver(const InputEvent& event);
  void liftFinger();
  double waitForNetwork();  // the seconds waited

  AppLifecycle& _lifecycle;
  Settings _settings;
  bool _ended = false;
  bool _returnFromHost = false;
  bool _shotFailed = false;
  bool _networkStuck = false;
  bool _fingerDown = false;
  float _fingerX = 0, _fingerY = 0;
};
