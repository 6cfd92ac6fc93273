// One frame of the mechanic at its busiest: the washing's rinse, 31 foams on the car and
// the hose held, so a stream of drops flies and each is tested against every foam each
// frame (update and draw).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/LogoScene.h"
#include "common/GameRandom.h"
#include "common/Util.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "games/GameMechanic.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class WashingPlay {
 public:
  WashingPlay() {
    char pattern[] = "/tmp/mechanic_bench_XXXXXX";
    if (mkdtemp(pattern) != nullptr) _writable = pattern;
    engine::FileUtils::getInstance().setWritablePath(_writable);
    engine::FileUtils::getInstance().setSearchPaths({DEMO_ASSETS_DIR});
    engine::setLogSink([](const std::string&) {});
    engine::setWallClock([] { return std::time_t(1600000000); });
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setClock(&_clock);
    engine::AudioDevice::setCurrent(std::make_unique<engine::RecordingAudioDevice>());
    engine::SimpleAudioEngine::end();
    engine::AnimationCache::destroyInstance();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::KeyValueStore::getInstance().purgeForTests();
    Util::destroyInstance();
    LogoScene::initGameType();
    Util::getInstance()->gameIndex = GAME_MECHANIC;
    GameRandom::restartShuffles();
  }
  ~WashingPlay() {
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance().clear();
    Util::destroyInstance();
    engine::setWallClock(nullptr);
    engine::setLogSink(nullptr);
    std::error_code ec;
    if (!_writable.empty()) std::filesystem::remove_all(_writable, ec);
  }

  void tick(float dt) {
    _clock.advance(dt);
    engine::Director::getInstance()->tick(dt);
  }
  void advance(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) tick(kFrame);
  }

  // The opening tapped; steps 1 to 4 ended by their step-end code (the bench is about the
  // washing); the car foamed by a sponge stroke through 31 places; then the hose held on
  // the car for 2 s, so the stream reaches the window's left edge.
  bool startBusy() {
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(GameMechanic::createScene());
    tick(0);
    advance(1.2f);
    director->handleTouchBegan(0, engine::Vec2(512, 307));
    director->handleTouchEnded(0, engine::Vec2(512, 307));
    advance(1.2f);
    GameMechanic* job = game();
    if (!job) return false;
    for (int step = 1; step < 5; ++step) {
      job->mechanicCallBack(nullptr, 11, 0);
      advance(2.2f);
    }
    if (job->currentStep() != 5) return false;

    director->handleTouchBegan(0, engine::Vec2(900, 200));
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 8; ++col) {
        director->handleTouchMoved(0, engine::Vec2(410 + 40 * col, 460 - 40 * row));
        tick(kFrame);
      }
    }
    director->handleTouchEnded(0, engine::Vec2(900, 200));
    advance(2.2f);
    if (job->currentMode() != 2) return false;
    director->handleTouchBegan(0, engine::Vec2(450, 560));
    advance(2.0f);
    return true;
  }

  GameMechanic* game() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    for (engine::Node* child : scene ? scene->getChildren() : std::vector<engine::Node*>())
      if (auto* job = dynamic_cast<GameMechanic*>(child)) return job;
    return nullptr;
  }

 private:
  std::string _writable;
  engine::ManualClock _clock;
};

void BM_MechanicBusiestFrame(benchmark::State& state) {
  WashingPlay play;
  if (!play.startBusy()) {
    state.SkipWithError("the rinse did not start");
    return;
  }
  GameMechanic* job = play.game();
  const auto drops = job->movableList().size();
  const auto foams = job->targetList().size();
  for (auto _ : state) play.tick(kFrame);
  state.counters["drops"] = static_cast<double>(drops);
  state.counters["foams"] = static_cast<double>(foams);
}
// About 2 s more of the rinse.
BENCHMARK(BM_MechanicBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
