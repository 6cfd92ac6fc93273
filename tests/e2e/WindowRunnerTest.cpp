// The window runner in this process, on SDL's offscreen driver: it shows every frame while
// the game runs; while the game stands still in the background it shows nothing but what
// the window asks for, and it brings the game back from the host without an event.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/AppDelegate.h"
#include "desktop/AppLifecycle.h"
#include "desktop/WindowRunner.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Against a hang only; nothing here measures speed.
constexpr auto kFence = 30s;
// The count stands still this long: the runner has taken in what was sent.
constexpr auto kSettled = 300ms;

class WindowRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL's own renderer into plain memory: no graphics library is loaded (they keep
    // memory past the end) for a window nobody sees.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    engine::AudioDevice::setCurrent(std::make_unique<engine::RecordingAudioDevice>());
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    // A square blinking every frame, so that every frame the game draws is a new picture.
    _scene = engine::Scene::create();
    _square = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 100, 100);
    engine::LayerColor* square = _square;
    square->schedule([square](float) { square->setOpacity(square->getOpacity() == 255 ? 128 : 255); }, "blink");
    _scene->addChild(square);
    director->runWithScene(_scene);
    _runner = std::make_unique<WindowRunner>(_lifecycle);
    director->setExitHook([this] { _runner->requestEnd(); });
    std::string error;
    ASSERT_TRUE(_runner->open(error)) << error;
  }

  void TearDown() override {
    engine::Director* director = engine::Director::getInstance();
    director->setExitHook(nullptr);
    director->reset();
    engine::AudioDevice::setCurrent(nullptr);
    _runner.reset();
    SDL_Quit();
  }

  // Runs the window while `script` runs on a thread of its own, then closes it.
  void runWhile(const std::function<void()>& script) {
    std::thread thread([&] {
      script();
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    });
    EXPECT_EQ(_runner->run(), 0);
    thread.join();
  }

  static void send(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(what);
    SDL_PushEvent(&event);
  }

  // False when the window has not shown that many pictures by the fence.
  bool waitForPresents(unsigned count) const {
    const auto fence = Clock::now() + kFence;
    while (_runner->presents() < count) {
      if (Clock::now() > fence) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  // The count once it has stood still for kSettled (or at the fence).
  unsigned settledPresents() const {
    const auto fence = Clock::now() + kFence;
    unsigned count = _runner->presents();
    auto since = Clock::now();
    while (Clock::now() < fence && Clock::now() - since < kSettled) {
      std::this_thread::sleep_for(10ms);
      if (_runner->presents() != count) {
        count = _runner->presents();
        since = Clock::now();
      }
    }
    return count;
  }

  engine::Scene* _scene = nullptr;
  engine::LayerColor* _square = nullptr;
  AppDelegate _app;
  AppLifecycle _lifecycle{_app};
  std::unique_ptr<WindowRunner> _runner;
};

TEST_F(WindowRunnerTest, InTheBackgroundItShowsOnlyWhatTheWindowAsksFor) {
  bool shownRunning = false, shownBack = false;
  unsigned inASecond = 0, afterExpose = 0, afterResize = 0;
  runWhile([&] {
    shownRunning = waitForPresents(10);
    send(SDL_WINDOWEVENT_FOCUS_LOST);
    const unsigned away = settledPresents();
    std::this_thread::sleep_for(1s);
    inASecond = _runner->presents() - away;

    send(SDL_WINDOWEVENT_EXPOSED);
    const unsigned exposed = away + inASecond;
    waitForPresents(exposed + 1);
    afterExpose = settledPresents() - exposed;

    send(SDL_WINDOWEVENT_SIZE_CHANGED);
    waitForPresents(exposed + afterExpose + 1);
    afterResize = settledPresents() - exposed - afterExpose;

    const unsigned back = _runner->presents();
    send(SDL_WINDOWEVENT_FOCUS_GAINED);
    shownBack = waitForPresents(back + 10);
  });
  EXPECT_TRUE(shownRunning) << "no pictures while the game runs";
  EXPECT_EQ(inASecond, 0u) << "pictures shown in a second of background";
  EXPECT_EQ(afterExpose, 1u) << "an expose shows the picture once";
  EXPECT_EQ(afterResize, 1u) << "a resize shows the picture once";
  EXPECT_TRUE(shownBack) << "no pictures once back in the foreground";
  EXPECT_FALSE(_lifecycle.inBackground());
}

// The game runs, but draws the same picture frame after frame: it is shown once.
TEST_F(WindowRunnerTest, AStillPictureIsShownOnce) {
  _square->unschedule("blink");
  unsigned still = 0, inASecond = 0, afterExpose = 0;
  runWhile([&] {
    still = settledPresents();
    std::this_thread::sleep_for(1s);
    inASecond = _runner->presents() - still;
    send(SDL_WINDOWEVENT_EXPOSED);
    waitForPresents(still + inASecond + 1);
    afterExpose = settledPresents() - still - inASecond;
  });
  EXPECT_GT(engine::Director::getInstance()->getTotalFrames(), 10u) << "the game did not run";
  EXPECT_EQ(still, 1u);
  EXPECT_EQ(inASecond, 0u);
  EXPECT_EQ(afterExpose, 1u) << "an expose shows the picture once";
}

// A store page sends the app away during a frame; nothing else comes to wake the runner.
TEST_F(WindowRunnerTest, BackFromTheHostWithoutAnEvent) {
  bool left = false;
  unsigned leftAt = 0;
  _scene->scheduleOnce(
      [&](float) {
        _lifecycle.enterBackground();
        _runner->returnFromHostNextFrame();
        left = true;
        leftAt = _runner->presents();
      },
      0.2f, "store page");
  bool shownBack = false;
  runWhile([&] {
    waitForPresents(5);
    // The store page leaves at about 12 pictures; 30 more are seen only if it came back.
    shownBack = waitForPresents(50);
  });
  EXPECT_TRUE(left);
  EXPECT_TRUE(shownBack) << "the game stayed away after " << leftAt << " pictures";
  EXPECT_FALSE(_lifecycle.inBackground());
}

}  // namespace
