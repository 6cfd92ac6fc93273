#include "desktop/WindowRunner.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "desktop/AppLifecycle.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Event.h"
#include "engine/render/Renderer.h"

namespace {

constexpr const char* kTitle = "Jobs";
constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 614;
// Room left for the desktop's panels and the window frame.
constexpr float kScreenShare = 0.9f;
// How long a frozen game sleeps at most between two looks at its events.
constexpr int kBackgroundWaitMs = 250;

// With no display SDL falls back on a driver that draws into memory: a window there runs
// for ever and nobody sees it.
bool showsNothing(const char* driver) {
  return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
}

// SDL_VIDEODRIVER holds one driver's name or a list of them separated by commas.
bool namedByUser(const char* driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!asked) return false;
  const size_t length = SDL_strlen(driver);
  for (const char* name = asked;; ++name) {
    const char* end = SDL_strchr(name, ',');
    const size_t nameLength = end ? static_cast<size_t>(end - name) : SDL_strlen(name);
    if (nameLength == length && SDL_strncasecmp(name, driver, length) == 0) return true;
    if (!end) return false;
    name = end;
  }
}

}  // namespace

WindowRunner::WindowRunner(AppLifecycle& lifecycle) : _lifecycle(lifecycle) {}

WindowRunner::~WindowRunner() {
  if (_texture) SDL_DestroyTexture(_texture);
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
  if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowRunner::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  _videoStarted = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && showsNothing(driver) && !namedByUser(driver)) {
    error = std::string("no display: SDL has only its ") + driver + " driver, which shows nothing; SDL_VIDEODRIVER=" +
            driver + " runs on it anyway";
    return false;
  }

  // 1024 x 614, made smaller with its shape kept when the screen cannot hold it.
  int width = kDesignWidth, height = kDesignHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    float scale = std::min({1.0f, kScreenShare * static_cast<float>(usable.w) / kDesignWidth,
                            kScreenShare * static_cast<float>(usable.h) / kDesignHeight});
    width = std::max(1, static_cast<int>(kDesignWidth * scale));
    height = std::max(1, static_cast<int>(kDesignHeight * scale));
  }
  _window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE);
  if (!_window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  _renderer = SDL_CreateRenderer(_window, -1, 0);
  if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  if (!_renderer) {
    error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }

  engine::Renderer* frame = engine::Director::getInstance()->getFrameRenderer();
  _textureWidth = frame->pixelWidth();
  _textureHeight = frame->pixelHeight();
  // The frame buffer's bytes are red, green, blue, alpha in memory, and opaque.
  _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                               _textureWidth, _textureHeight);
  if (!_texture) {
    error = std::string("cannot make the frame texture: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
  chooseScaling();
  return true;
}

int WindowRunner::run() {
  engine::Director* director = engine::Director::getInstance();
  director->setClock(nullptr);
  const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
  while (!_ended) {
    Uint64 frameStart = SDL_GetPerformanceCounter();
    SDL_Event event;
    while (!_ended && SDL_PollEvent(&event)) handle(event);
    if (_ended) break;
    if (_returnFromHost) {
      _returnFromHost = false;
      _lifecycle.enterForeground();
    }
    director->mainLoop();
    if (_ended) break;
    const bool running = director->isAnimating();
    // The picture shown stays while the frame is the same (a still screen, or the game
    // frozen in the background), unless the window asks for it again.
    if ((running && upload()) || _redraw) present();
    _redraw = false;
    if (!running) {
      // Frozen: sleep until an event comes. Never while the host waits for the app to come
      // back, since nothing would wake it.
      if (!_returnFromHost && SDL_WaitEventTimeout(&event, kBackgroundWaitMs)) handle(event);
      continue;
    }

    double interval = director->getAnimationInterval();
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond;
    if (interval > spent) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
  }
  return 0;
}

bool WindowRunner::upload() {
  engine::Renderer* frame = engine::Director::getInstance()->getFrameRenderer();
  if (frame->pixelWidth() != _textureWidth || frame->pixelHeight() != _textureHeight) return false;
  const auto* pixels = reinterpret_cast<const std::uint8_t*>(frame->pixels());
  const size_t rowBytes = static_cast<size_t>(_textureWidth) * 4;
  int first = 0, end = _textureHeight;
  if (_sent.empty()) {
    _sent.resize(rowBytes * static_cast<size_t>(_textureHeight));
  } else {
    auto same = [&](int row) {
      const size_t at = static_cast<size_t>(row) * rowBytes;
      return std::memcmp(pixels + at, _sent.data() + at, rowBytes) == 0;
    };
    while (first < end && same(first)) ++first;
    while (end > first && same(end - 1)) --end;
    if (first == end) return false;
  }
  const size_t from = static_cast<size_t>(first) * rowBytes;
  std::memcpy(_sent.data() + from, pixels + from, static_cast<size_t>(end - first) * rowBytes);
  const SDL_Rect rows{0, first, _textureWidth, end - first};
  SDL_UpdateTexture(_texture, &rows, pixels + from, static_cast<int>(rowBytes));
  return true;
}

// Smoothed when stretched; pixel for pixel, which is the same picture for less work (a
// display without a graphics card samples the texture in software), when the window is
// the frame's size.
void WindowRunner::chooseScaling() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(_renderer, &width, &height);
  const bool same = width == _textureWidth && height == _textureHeight;
  SDL_SetTextureScaleMode(_texture, same ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

void WindowRunner::present() {
  // No destination rectangle: stretched over the whole window in both directions, and
  // opaque, so nothing needs clearing first.
  SDL_RenderCopy(_renderer, _texture, nullptr, nullptr);
  SDL_RenderPresent(_renderer);
  ++_presents;
}

engine::Vec2 WindowRunner::toDesign(int windowX, int windowY) const {
  int width = 1, height = 1;
  SDL_GetWindowSize(_window, &width, &height);
  engine::Director* director = engine::Director::getInstance();
  engine::Size frame = director->getFrameSize();
  engine::Vec2 pixel(static_cast<float>(windowX) * frame.width / static_cast<float>(std::max(1, width)),
                     static_cast<float>(windowY) * frame.height / static_cast<float>(std::max(1, height)));
  return director->convertFramePointToDesign(pixel);
}

void WindowRunner::handle(const SDL_Event& event) {
  engine::Director* director = engine::Director::getInstance();
  switch (event.type) {
    case SDL_QUIT:
      director->end();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && !_fingerDown) {
        _fingerDown = true;
        director->handleTouchBegan(0, toDesign(event.button.x, event.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (_fingerDown) director->handleTouchMoved(0, toDesign(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT && _fingerDown) {
        _fingerDown = false;
        director->handleTouchEnded(0, toDesign(event.button.x, event.button.y));
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat) {
        director->handleKey(engine::EventKeyboard::KeyCode::KEY_BACK, event.type == SDL_KEYDOWN);
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // A finger cannot stay down while the app is away.
        if (_fingerDown) {
          _fingerDown = false;
          int x = 0, y = 0;
          SDL_GetMouseState(&x, &y);
          director->handleTouchCancelled(0, toDesign(x, y));
        }
        _lifecycle.enterBackground();
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        _lifecycle.enterForeground();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) chooseScaling();
        _redraw = true;
      }
      break;
    default:
      break;
  }
}
