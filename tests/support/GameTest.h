#pragma once
// The test harness: a headless game on a manual clock.
//
//   class LogoTest : public engine_test::GameTest {};
//
//   TEST_F(LogoTest, StartTapPlaysTheClick) {
//     runScene(LogoScene::createScene());   // on screen, no time passed
//     advance(1.0f);                         // 60 frames of 1/60 s
//     tap(512, 307);                         // design points, origin bottom-left
//     tick();                                // one more frame
//     EXPECT_TRUE(played("sound/ui_base_1.mp3"));
//     EXPECT_NE(findByTag(100), nullptr);
//   }
//
// Every test starts from a reset engine: no scenes, actions, schedules or listeners,
// empty caches, an empty settings store in a fresh writable folder (removed afterwards),
// a silent recording audio device, a fixed wall clock and the exit hook counted. Asset
// files come from the folder given to the constructor (the demo pack by default):
//
//   class StoryTest : public engine_test::GameTest {
//    protected:
//     StoryTest() : GameTest(std::string(TEST_FIXTURES_DIR) + "/story") {}
//   };
//
// Input helpers deliver the events at once, between frames; time passes only through
// tick() and advance(). Log lines are kept, and printed when a test fails.
//
// TearDown leaves the running scene (onExit, cleanup) after the test body has returned:
// what its nodes write to from those calls must be a fixture member, not a local.

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Types.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine_test {

class GameTest : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.0f / 60;
  // What wallClockSeconds() answers during a test (so time-seeded draws repeat).
  static constexpr std::time_t kWallClock = 1600000000;

 protected:
  explicit GameTest(std::string assetDir = DEMO_ASSETS_DIR);
  void SetUp() override;
  void TearDown() override;

  engine::Director* director() const { return engine::Director::getInstance(); }
  // Runs the scene (replacing any) and puts it on screen with a frame of no time.
  engine::Scene* runScene(engine::Scene* scene);
  engine::Scene* runningScene() const { return director()->getRunningScene(); }

  // --- Time
  void tick(float dt = kFrame);
  // Whole frames of kFrame, as many as fit the time (rounded to the nearest frame).
  void advance(float seconds);
  // Seconds ticked since the test began.
  double elapsed() const { return _clock.now(); }
  engine::ManualClock& clock() { return _clock; }

  // --- Input (design points, origin bottom-left)
  void touchDown(float x, float y, int id = 0);
  void touchMove(float x, float y, int id = 0);
  void touchUp(float x, float y, int id = 0);
  void touchCancel(float x, float y, int id = 0);
  void tap(float x, float y);
  void tap(const engine::Vec2& point) { tap(point.x, point.y); }
  // Taps the centre of the node's content.
  void tap(const engine::Node* node) { tap(centerOf(node)); }
  // Down at `from`, `steps` moves along the line with a frame before each, up at `to`.
  void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 10);
  // The back key, pressed and released.
  void pressBack();

  // --- Finding nodes: depth first in drawing order, from the running scene by default.
  engine::Node* findByTag(int tag, engine::Node* root = nullptr) const;
  engine::Node* findByName(const std::string& name, engine::Node* root = nullptr) const;
  template <typename T>
  std::vector<T*> findAll(engine::Node* root = nullptr) const {
    std::vector<T*> found;
    forEachNode(root, [&](engine::Node* n) {
      if (auto* t = dynamic_cast<T*>(n)) found.push_back(t);
      return false;
    });
    return found;
  }
  // In the running scene with itself and every ancestor visible.
  static bool isShown(const engine::Node* node);
  // The centre of the node's content, in world (design) points.
  static engine::Vec2 centerOf(const engine::Node* node);

  // --- What came out
  int exitCalls() const { return _exitCalls; }
  // Sounds that started playing, in order (a missing file plays nothing and is not here).
  std::vector<engine::RecordingAudioDevice::Play> sounds() const;
  std::vector<std::string> soundFiles() const;
  // A sound whose file name is `file` or ends with "/" + `file`.
  bool played(const std::string& file) const;
  void clearSounds();
  std::vector<std::string> logLines() const;
  bool logged(const std::string& part) const;

  const std::string& assetDir() const { return _assetDir; }
  // The writable folder of this test, ending in "/".
  const std::string& writableDir() const { return _writableDir; }

 private:
  // Stops at the first node for which visit returns true, and returns it.
  engine::Node* forEachNode(engine::Node* root, const std::function<bool(engine::Node*)>& visit) const;
  void resetEngine();

  std::string _assetDir;
  std::string _writableDir;
  std::string _previousWritable;
  engine::ManualClock _clock;
  int _exitCalls = 0;
  mutable std::mutex _logMutex;  // log lines may come from worker threads
  std::vector<std::string> _logs;
};

}  // namespace engine_test
