#pragma once
// A job's scene driven frame by frame for a bench: a fresh game with the menu's start-up
// record, a fixed wall clock and the shuffles started again, so every run plays the same.
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/LogoScene.h"
#include "app/SceneFactory.h"
#include "common/GameRandom.h"
#include "common/SceneTable.h"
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

class JobBench {
 public:
  static constexpr float kFrame = 1.0f / 60;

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
    installSceneFactory();
    LogoScene::initGameType();
    Util::getInstance()->gameIndex = game;
    GameRandom::restartShuffles();
    _game = game;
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

  // The job's scene, its opening tapped and the play begun.
  bool startPlay() {
    engine::Scene* scene = SceneTable::createGameScene(_game);
    if (!scene) return false;
    engine::Director::getInstance()->runWithScene(scene);
    tick(0);
    advance(1.2f);
    tap(engine::Vec2(512, 307));
    advance(1.2f);
    return true;
  }

  void tick(float dt = kFrame) {
    _clock.advance(dt);
    engine::Director::getInstance()->tick(dt);
  }
  void advance(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) tick(kFrame);
  }
  static void down(const engine::Vec2& at) { engine::Director::getInstance()->handleTouchBegan(0, at); }
  static void up(const engine::Vec2& at) { engine::Director::getInstance()->handleTouchEnded(0, at); }
  static void tap(const engine::Vec2& at) {
    down(at);
    up(at);
  }

  // Every node of the running scene, depth first.
  template <typename F>
  static void forEachNode(const F& f) {
    forEach(engine::Director::getInstance()->getRunningScene(), f);
  }

 private:
  template <typename F>
  static void forEach(engine::Node* node, const F& f) {
    if (!node) return;
    f(node);
    for (engine::Node* child : node->getChildren()) forEach(child, f);
  }

  int _game = 0;
  std::string _writable;
  engine::ManualClock _clock;
};
