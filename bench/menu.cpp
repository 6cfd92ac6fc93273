// Start-up and the main menu on the demo pack: launch to the menu built and first drawn,
// with the splash's own 2.5 s of waiting skipped in one tick, and one frame of the menu
// (update and draw).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "common/HostBridge.h"
#include "app/MainScene.h"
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
#include "host/TestHost.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// A fresh process as far as the game can tell: nothing cached, the consent given.
class FreshStart {
 public:
  FreshStart() {
    char pattern[] = "/tmp/menu_bench_XXXXXX";
    if (mkdtemp(pattern) != nullptr) _writable = pattern;
    engine::FileUtils::getInstance().setWritablePath(_writable);
    engine::FileUtils::getInstance().setSearchPaths({DEMO_ASSETS_DIR});
    engine::setLogSink([](const std::string&) {});
    // Offline, so no iteration waits on a connection: the menu shows its network popup.
    _host.answer("isWifiConnectedJNI", false);
    _host.answer("isNetWorkConnectedJNI", false);
    _host.install();
  }
  ~FreshStart() {
    reset();
    _host.uninstall();
    engine::setLogSink(nullptr);
    std::error_code ec;
    if (!_writable.empty()) std::filesystem::remove_all(_writable, ec);
  }

  void reset() {
    engine::Director::getInstance()->reset();
    engine::Director::getInstance()->setClock(&_clock);
    engine::AudioDevice::setCurrent(std::make_unique<engine::RecordingAudioDevice>());
    engine::SimpleAudioEngine::end();
    engine::AnimationCache::destroyInstance();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::getInstance().clear();
    Util::destroyInstance();
    engine::KeyValueStore::getInstance().purgeForTests();
    engine::KeyValueStore::getInstance().setBoolForKey("isCheckPrivacy", true);
  }

  void tick(float dt) {
    _clock.advance(dt);
    engine::Director::getInstance()->tick(dt);
  }

 private:
  std::string _writable;
  engine::ManualClock _clock;
  host::TestHost _host;
};

void BM_LaunchToMenuBuilt(benchmark::State& state) {
  FreshStart start;
  for (auto _ : state) {
    state.PauseTiming();
    start.reset();
    state.ResumeTiming();
    AppDelegate app;
    app.applicationDidFinishLaunching();
    start.tick(0);     // the splash on screen
    start.tick(2.5f);  // its wait, at once: the menu is built
    start.tick(0);     // and drawn
    state.PauseTiming();
    if (mainScene == nullptr) state.SkipWithError("the menu did not follow the splash");
    engine::Director::getInstance()->reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LaunchToMenuBuilt)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MenuFrame(benchmark::State& state) {
  FreshStart start;
  start.reset();
  AppDelegate app;
  app.applicationDidFinishLaunching();
  start.tick(0);
  start.tick(2.5f);
  start.tick(0);
  if (mainScene == nullptr) state.SkipWithError("the menu did not follow the splash");
  for (int i = 0; i < 60; ++i) start.tick(kFrame);
  for (auto _ : state) start.tick(kFrame);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond);

}  // namespace
