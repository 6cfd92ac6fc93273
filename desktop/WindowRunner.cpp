#include "desktop/WindowRunner.h"

#include <SDL.h>

#include <algorithm>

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
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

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
    present();

    double interval = director->getAnimationInterval();
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond;
    if (interval > spent) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
  }
  return 0;
}

void WindowRunner::present() {
  engine::Director* director = engine::Director::getInstance();
  if (director->isAnimating()) {
    engine::Renderer* frame = director->getFrameRenderer();
    if (frame->pixelWidth() == _textureWidth && frame->pixelHeight() == _textureHeight) {
      SDL_UpdateTexture(_texture, nullptr, frame->pixels(), _textureWidth * 4);
    }
  }
  SDL_RenderClear(_renderer);
  // No destination rectangle: stretched over the whole window in both directions.
  SDL_RenderCopy(_renderer, _texture, nullptr, nullptr);
  SDL_RenderPresent(_renderer);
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
      }
      break;
    default:
      break;
  }
}
