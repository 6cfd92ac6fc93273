#include "desktop/HeadlessRunner.h"

#include "desktop/AppLifecycle.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Event.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Clock.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/Renderer.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60;

}  // namespace

HeadlessRunner::HeadlessRunner(AppLifecycle& lifecycle, Settings settings)
    : _lifecycle(lifecycle), _settings(std::move(settings)) {}

int HeadlessRunner::run() {
  engine::Director* director = engine::Director::getInstance();
  engine::ManualClock clock;
  director->setClock(&clock);

  const long long lastFrame = InputScript::frameOf(_settings.seconds);
  size_t next = 0;
  long long frame = 0;
  while (!_ended) {
    // Events of this frame go in after it is drawn, as a finger between two frames would.
    while (!_ended && next < _settings.events.size() && _settings.events[next].frame <= frame) {
      deliver(_settings.events[next++]);
    }
    if (_ended || frame >= lastFrame) break;
    if (_returnFromHost) {
      _returnFromHost = false;
      _lifecycle.enterForeground();
    }
    waitForNetwork();
    clock.advance(kFrameSeconds);
    director->tick(static_cast<float>(kFrameSeconds));
    ++frame;
  }
  director->setClock(nullptr);
  return _shotFailed ? 1 : 0;
}

void HeadlessRunner::deliver(const InputEvent& event) {
  engine::Director* director = engine::Director::getInstance();
  engine::Vec2 point(event.x, event.y);
  switch (event.kind) {
    case InputEvent::Kind::Tap:
      director->handleTouchBegan(0, point);
      director->handleTouchEnded(0, point);
      break;
    case InputEvent::Kind::Down:
      director->handleTouchBegan(0, point);
      break;
    case InputEvent::Kind::Move:
      director->handleTouchMoved(0, point);
      break;
    case InputEvent::Kind::Up:
      director->handleTouchEnded(0, point);
      break;
    case InputEvent::Kind::BackKey:
      director->handleKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
      director->handleKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
      break;
    case InputEvent::Kind::Background:
      _lifecycle.enterBackground();
      break;
    case InputEvent::Kind::Foreground:
      _lifecycle.enterForeground();
      break;
    case InputEvent::Kind::Shot: {
      std::string path = _settings.shotsDir + "/" + event.name + ".png";
      if (!director->getFrameRenderer()->savePNG(path)) {
        engine::log("jobsgame: cannot write the shot %s (input line %d)", path.c_str(), event.line);
        _shotFailed = true;
      }
      break;
    }
  }
}

// The answer reaches the game through the main-thread queue; until something is queued
// the clock stands still. The wait is bounded by the client's own time-outs, after which
// it answers with an error anyway.
void HeadlessRunner::waitForNetwork() {
  if (_networkStuck) return;
  engine::Director* director = engine::Director::getInstance();
  if (!director->isAnimating()) return;  // a stopped tick runs no queued call
  engine::HttpClient* client = engine::HttpClient::getInstanceIfAny();
  if (!client || client->inFlight() == 0) return;
  double limit = client->getTimeoutForConnect() + client->getTimeoutForRead() + 1.0;
  if (!engine::MainThreadQueue::getInstance().waitForPending(limit)) {
    // Waiting again every frame would stall the run for good.
    engine::log("jobsgame: no answer from the network after %.0f s; not waiting any more", limit);
    _networkStuck = true;
  }
}
