// One frame of the firefighter at its busiest: four fires burning, two of them flared with
// their animals up, and a finger held on the far fire so drops and splashes are in flight
// (update and draw).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/LogoScene.h"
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
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "common/GameRandom.h"
#include "games/GameFire.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class FirePlay {
 public:
  FirePlay() {
    char pattern[] = "/tmp/fire_bench_XXXXXX";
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
    Util::getInstance()->gameIndex = GAME_FIRE;
    GameRandom::restartShuffles();
  }
  ~FirePlay() {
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

  // Opening, start tap, and the play up to the moment its four fires burn (slots 0 and 3
  // flared, with this seed) while the finger sprays the far lower fire.
  bool startBusy() {
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(GameFire::createScene());
    tick(0);
    advance(1.2f);
    director->handleTouchBegan(0, engine::Vec2(512, 307));
    director->handleTouchEnded(0, engine::Vec2(512, 307));
    advance(1.1f);
    director->handleTouchBegan(0, engine::Vec2(847, 219));
    advance(6.0f);
    return fires() == 4;
  }

  // Fires burning, or only those flared.
  int fires(bool flared = false) const {
    int n = 0;
    count(engine::Director::getInstance()->getRunningScene(), [&](engine::Node* node) {
      auto* fire = dynamic_cast<engine::SkeletonAnimation*>(node);
      n += fire && (!flared || fire->getTag() == GameFire::FIRE_FLARED);
    });
    return n;
  }
  int drops() const {
    engine::SpriteFrame* water = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("water.png");
    int n = 0;
    count(engine::Director::getInstance()->getRunningScene(), [&](engine::Node* node) {
      auto* sprite = dynamic_cast<engine::Sprite*>(node);
      n += sprite && sprite->isFrameDisplayed(water);
    });
    return n;
  }

 private:
  template <typename F>
  static void count(engine::Node* node, const F& f) {
    if (!node) return;
    f(node);
    for (engine::Node* child : node->getChildren()) count(child, f);
  }

  std::string _writable;
  engine::ManualClock _clock;
};

void BM_FireBusiestFrame(benchmark::State& state) {
  FirePlay play;
  if (!play.startBusy()) {
    state.SkipWithError("the four fires did not burn together");
    return;
  }
  const int dropsInFlight = play.drops();
  const int flared = play.fires(true);
  for (auto _ : state) play.tick(kFrame);
  state.counters["fires"] = play.fires();
  state.counters["flared"] = flared;
  state.counters["drops"] = dropsInFlight;
}
// About 2 s of play, so the fires stay as they were lit.
BENCHMARK(BM_FireBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
