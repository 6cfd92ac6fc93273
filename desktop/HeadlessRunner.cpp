#include "desktop/HeadlessRunner.h"

#include <chrono>

#include "desktop/AppLifecycle.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Event.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Clock.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60;

}  // namespace

HeadlessRunner::HeadlessRunner(AppLifecycle& lifecycle, Settings settings)
    : _lifecycle(lifecycle), _settings(std::move(settings)) {}

int HeadlessRunner::run() {
  engine::Director* director = engine::Director::getInstance();
  engine::ManualClock clock;
  director->setClock(&clock);

  const std::vector<InputEvent>& events = _settings.events;
  auto nextWait = [&](size_t from) {
    while (from < events.size() && events[from].kind != InputEvent::Kind::Wait) ++from;
    return from;
  };
  const long long lastFrame = InputScript::frameOf(_settings.seconds);
  long long shift = 0;  // frames the input runs behind (or ahead of) its own times
  size_t next = 0;
  size_t wait = nextWait(0);  // the wait line ending the events now played
  bool waitFailed = false;
  long long frame = 0;
  while (!_ended) {
    if (wait < events.size()) {
      const InputEvent& point = events[wait];
      engine::Node* scene = director->getRunningScene();
      if (findNamed(scene, point.name)) {
        if (_fingerDown) liftFinger();
        if (next < wait) {
          engine::log("jobsgame: input line %d: '%s' shows at frame %lld; %zu event(s) before it dropped",
                      point.line, point.name.c_str(), frame, wait - next);
        } else {
          engine::log("jobsgame: input line %d: '%s' shows at frame %lld", point.line, point.name.c_str(), frame);
        }
        shift = frame - point.frame;
        next = wait + 1;
        wait = nextWait(next);
      } else if (next == wait && frame > point.frame + shift + InputScript::frameOf(point.limit)) {
        engine::log("jobsgame: input line %d: no '%s' after %.1f s; the run stops", point.line, point.name.c_str(),
                    point.limit);
        waitFailed = true;
        break;
      }
    }
    // Events of this frame go in after it is drawn, as a finger between two frames would.
    while (!_ended && next < wait && events[next].frame + shift <= frame) deliver(events[next++]);
    // A wait due before the end holds the end too.
    const bool holding = wait < events.size() && events[wait].frame <= lastFrame;
    if (_ended || (frame >= lastFrame + shift && !holding)) break;
    if (_returnFromHost) {
      _returnFromHost = false;
      _lifecycle.enterForeground();
    }
    clock.advance(waitForNetwork() + kFrameSeconds);
    director->tick(static_cast<float>(kFrameSeconds));
    ++frame;
  }
  director->setClock(nullptr);
  return _shotFailed || waitFailed ? 1 : 0;
}

engine::Node* HeadlessRunner::findNamed(engine::Node* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->getName() == name) return root;
  for (engine::Node* child : root->getChildren()) {
    if (engine::Node* found = findNamed(child, name)) return found;
  }
  return nullptr;
}

void HeadlessRunner::liftFinger() {
  engine::Director::getInstance()->handleTouchEnded(0, engine::Vec2(_fingerX, _fingerY));
  _fingerDown = false;
}

void HeadlessRunner::deliver(const InputEvent& event) {
  engine::Director* director = engine::Director::getInstance();
  engine::Vec2 point(event.x, event.y);
  if (event.kind == InputEvent::Kind::Down || event.kind == InputEvent::Kind::Move) {
    _fingerX = event.x;
    _fingerY = event.y;
  }
  switch (event.kind) {
    case InputEvent::Kind::Tap:
      director->handleTouchBegan(0, point);
      director->handleTouchEnded(0, point);
      break;
    case InputEvent::Kind::Down:
      director->handleTouchBegan(0, point);
      _fingerDown = true;
      break;
    case InputEvent::Kind::Move:
      director->handleTouchMoved(0, point);
      break;
    case InputEvent::Kind::Up:
      director->handleTouchEnded(0, point);
      _fingerDown = false;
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
    case InputEvent::Kind::Wait:
      break;  // met in run()
  }
}

// The answer reaches the game through the main-thread queue; until something is queued
// the frames stand still. The time waited is given back for the clock, which nothing
// draws by: a deadline on it (the picture fetch's) still passes while the frames wait.
// The wait is bounded by the client's own time-outs, after which it answers with an error
// anyway.
double HeadlessRunner::waitForNetwork() {
  if (_networkStuck) return 0;
  engine::Director* director = engine::Director::getInstance();
  if (!director->isAnimating()) return 0;  // a stopped tick runs no queued call
  engine::HttpClient* client = engine::HttpClient::getInstanceIfAny();
  if (!client || client->inFlight() == 0) return 0;
  double limit = client->getTimeoutForConnect() + client->getTimeoutForRead() + 1.0;
  const auto start = std::chrono::steady_clock::now();
  if (!engine::MainThreadQueue::getInstance().waitForPending(limit)) {
    // Waiting again every frame would stall the run for good.
    engine::log("jobsgame: no answer from the network after %.0f s; not waiting any more", limit);
    _networkStuck = true;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
