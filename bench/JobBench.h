#pragma once
// A job's bench: the game started afresh on a manual clock with the demo pack, the menu's
// settings and the job chosen, silent, with a fixed wall clock (so the job's draws repeat)
// and the shuffles started again; then its scene, the opening tapped, and frames ticked.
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
#include "engine/scene/Scene.h"

namespace bench {

class JobPlay {
 public:
  static constexpr float kFrame = 1.0f / 60;

  explicit JobPlay(int game) {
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
  ~JobPlay() {
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance().clear();
    Util::destroyInstance();
    engine::setWallClock(nullptr);
    engine::setLogSink(nullptr);
    std::error_code ec;
    if (!_writable.empty()) std::filesystem::remove_all(_writable, ec);
  }
  JobPlay(const JobPlay&) = delete;
  JobPlay& operator=(const JobPlay&) = delete;

  void tick(float dt = kFrame) {
    _clock.advance(dt);
    engine::Director::getInstance()->tick(dt);
  }
  void advance(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) tick(kFrame);
  }

  // Runs the scene, taps the opening picture once it takes taps and waits out the fade.
  void start(engine::Scene* scene) {
    engine::Director::getInstance()->runWithScene(scene);
    tick(0);
    advance(1.2f);
    tap(engine::Vec2(512, 307));
    advance(1.2f);
  }

  void down(const engine::Vec2& at) { engine::Director::getInstance()->handleTouchBegan(0, at); }
  void move(const engine::Vec2& at) { engine::Director::getInstance()->handleTouchMoved(0, at); }
  void up(const engine::Vec2& at) { engine::Director::getInstance()->handleTouchEnded(0, at); }
  void tap(const engine::Vec2& at) {
    down(at);
    up(at);
  }

  // The first node of type T in the running scene, depth first; nullptr when none.
  template <typename T>
  static T* find(engine::Node* node = nullptr) {
    if (!node) node = engine::Director::getInstance()->getRunningScene();
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (engine::Node* child : node->getChildren())
      if (T* t = find<T>(child)) return t;
    return nullptr;
  }

 private:
  std::string _writable;
  engine::ManualClock _clock;
};

}  // namespace bench
