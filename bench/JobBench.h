#pragma once
// A job's scene played headless for a bench: the demo pack, a fresh settings store in a
// folder of its own, a silent recording audio device, a fixed wall clock (so the job's
// draws repeat), the shuffles started again, and a manual clock ticked in 1/60 s frames.
#include <stdlib.h>

#include <ctime>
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
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace bench {

constexpr float kFrame = 1.0f / 60;

class JobBench {
 public:
  explicit JobBench(int game) {
    char pattern[] = "/tmp/job_bench_XXXXXX";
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
    Util::getInstance()->gameIndex = game;
    GameRandom::restartShuffles();
  }
  ~JobBench() {
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance().clear();
    Util::destroyInstance();
    engine::setWallClock(nullptr);
    engine::setLogSink(nullptr);
    std::error_code ec;
    if (!_writable.empty()) std::filesystem::remove_all(_writable, ec);
  }
  JobBench(const JobBench&) = delete;
  JobBench& operator=(const JobBench&) = delete;

  void tick(float dt) {
    _clock.advance(dt);
    engine::Director::getInstance()->tick(dt);
  }
  void advance(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) tick(kFrame);
  }
  // The job's scene on screen, its opening picture tapped and the play begun.
  void startPlay(engine::Scene* scene) {
    engine::Director::getInstance()->runWithScene(scene);
    tick(0);
    advance(1.2f);
    tap(512, 307);
    advance(1.1f);
  }
  // A tap at a design point: down and up between two frames.
  void tap(float x, float y) {
    down(x, y);
    up(x, y);
  }
  void down(float x, float y) { engine::Director::getInstance()->handleTouchBegan(0, engine::Vec2(x, y)); }
  void up(float x, float y) { engine::Director::getInstance()->handleTouchEnded(0, engine::Vec2(x, y)); }

  // Every node of the running scene, depth first.
  template <typename F>
  static void forEachNode(const F& f) {
    visit(engine::Director::getInstance()->getRunningScene(), f);
  }

 private:
  template <typename F>
  static void visit(engine::Node* node, const F& f) {
    if (!node) return;
    f(node);
    for (engine::Node* child : node->getChildren()) visit(child, f);
  }

  std::string _writable;
  engine::ManualClock _clock;
};

}  // namespace bench
