#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

class AppLifecycle;

// Runs the game in a resizable SDL window on the real clock: the frame buffer is shown
// stretched over the whole window (nothing cut off), the mouse is finger 0, Escape the
// back key, and losing the focus sends the app to the background. A frame like the one
// shown is not shown again unless the window asks for it; while the game stands still in
// the background, the runner sleeps.
class WindowRunner {
 public:
  explicit WindowRunner(AppLifecycle& lifecycle);
  ~WindowRunner();
  WindowRunner(const WindowRunner&) = delete;
  WindowRunner& operator=(const WindowRunner&) = delete;

  // False with `error` set when there is no display to open a window on (SDL's drivers
  // that show nothing count only when SDL_VIDEODRIVER names them).
  bool open(std::string& error);

  // Call from the Director's exit hook.
  void requestEnd() { _ended = true; }
  // The host sent the app away (a store page): it comes back before the next frame.
  void returnFromHostNextFrame() { _returnFromHost = true; }

  // Until the game ends or the window is closed; the exit status.
  int run();

  // Pictures shown in the window so far; may be read from any thread.
  unsigned presents() const { return _presents; }

 private:
  void handle(const SDL_Event& event);
  engine::Vec2 toDesign(int windowX, int windowY) const;
  void chooseScaling();
  // Sends the rows of the frame that differ from those sent before; false when none do.
  bool upload();
  void present();

  AppLifecycle& _lifecycle;
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  SDL_Texture* _texture = nullptr;
  int _textureWidth = 0, _textureHeight = 0;
  bool _videoStarted = false;
  bool _ended = false;
  bool _returnFromHost = false;
  bool _fingerDown = false;
  bool _redraw = false;  // the window was exposed or resized
  std::vector<std::uint8_t> _sent;  // the frame as the texture holds it
  std::atomic<unsigned> _presents{0};
};
