#pragma once
// A job played headless for a bench: the demo pack, a fresh writable folder, a manual
// clock, a recording audio device, silent logs, a fixed wall clock (so the job's draws
// repeat), the menu's start-up record with the job's number and the shuffles started
// afresh. Touches are design points, delivered at once; time passes only through tick().
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <functional>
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

class JobBench {
 public:
  static constexpr float kFrame = 1.0f / 60;
  static constexpr std::time_t kWallClock = 1600000000;

  explicit JobBench(int game) {
    char pattern[] = "/tmp/job_bench_XXXXXX";
    if (mkdtemp(pattern) != nullptr) _writable = pattern;
    engine::FileUtils::getInstance().setWritablePath(_writable);
    engine::FileUtils::getInstance().setSearchPaths({DEMO_ASSETS_DIR});
    engine::setLogSink([](const std::string&) {});
    engine::setWallClock([] { return kWallClock; });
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

  void down(const engine::Vec2& at) { engine::Director::getInstance()->handleTouchBegan(0, at); }
  void move(const engine::Vec2& at) { engine::Director::getInstance()->handleTouchMoved(0, at); }
  void up(const engine::Vec2& at) { engine::Director::getInstance()->handleTouchEnded(0, at); }
  void tap(const engine::Vec2& at) {
    down(at);
    up(at);
  }

  // Every node of the running scene, depth first.
  static void visit(const std::function<void(engine::Node*)>& f) {
    visitFrom(engine::Director::getInstance()->getRunningScene(), f);
  }

 private:
  static void visitFrom(engine::Node* node, const std::function<void(engine::Node*)>& f) {
    if (!node) return;
    f(node);
    for (engine::Node* child : node->getChildren()) visitFrom(child, f);
  }

  std::string _writable;
  engine::ManualClock _clock;
};
