// jobsgame: the game in a window, or headless with an input file and screenshots.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <variant>

#include "app/AppDelegate.h"
#include "common/GameRandom.h"
#include "desktop/AppLifecycle.h"
#include "desktop/HeadlessRunner.h"
#include "desktop/InputScript.h"
#include "desktop/RunnerOptions.h"
#include "desktop/WindowRunner.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "host/DesktopHost.h"
#include "online/CommonRPC.h"
#include "story/StoryScene.h"

namespace fs = std::filesystem;

namespace {

// Exit status when the options, the input file or a folder rule the run out. A window that cannot
// open, or a game that does not start, gives 1 instead.
constexpr int kBadCommandLine = 2;
// Random draws are seeded from the wall clock; a headless run sees the same one each time
// unless --wall-clock gives another.
constexpr std::time_t kHeadlessWallClock = 1767225600;  // 2026-01-01 00:00 UTC

int commandLineError(const std::string& message) {
  std::fprintf(stderr, "jobsgame: %s\n%s", message.c_str(), RunnerOptions::usage());
  return kBadCommandLine;
}

// The pack the build generates: <build>/assets beside <build>/desktop/jobsgame.
std::string defaultAssetsDir() {
  // With an error_code the failed read does not throw; without a readable /proc/self/exe the pack
  // is looked for in the working directory.
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return "assets";
  // Two parents up from the program: /b/desktop/jobsgame gives /b/desktop, then /b, so the pack is
  // /b/assets.
  return (exe.parent_path().parent_path() / "assets").string();
}

// Only absolute values count: an unset, empty or relative XDG_DATA_HOME is passed over for HOME,
// and HOME is held to the same test. With XDG_DATA_HOME=/d the result is /d/jobsgame. The last
// fallback is relative, so main places it under the working directory.
std::string defaultWritableDir() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/jobsgame";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/jobsgame";
  return "jobsgame-data";
}

// Works on the text of the path, which need not exist: "." and ".." are folded without following
// symbolic links, so /a/b/../c becomes /a/c. On an error the path comes back unchanged.
std::string absolutePath(const std::string& path) {
  std::error_code error;
  fs::path full = fs::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

// Sets a current device on either path: a headless run takes the recording one at once, and a
// windowed run falls back to it when the mixer cannot be created.
void useAudioDevice(bool headless) {
  if (!headless) {
    std::unique_ptr<engine::SdlMixerAudioDevice> mixer = engine::SdlMixerAudioDevice::create();
    if (mixer) {
      engine::AudioDevice::setCurrent(std::move(mixer));
      return;
    }
    engine::log("jobsgame: no sound device; playing silently");
  }
  engine::AudioDevice::setCurrent(std::make_unique<engine::RecordingAudioDevice>());
}

}  // namespace

int main(int argc, char** argv) {
  RunnerOptions options;
  std::string error;
  if (!RunnerOptions::parse(argc, argv, options, error)) return commandLineError(error);
  if (options.help) {
    std::fputs(RunnerOptions::usage(), stdout);
    return 0;
  }

  std::vector<InputEvent> events;
  if (options.headless) {
    if (!options.inputFile.empty() && !InputScript::load(options.inputFile, events, error)) {
      std::fprintf(stderr, "jobsgame: %s\n", error.c_str());
      return kBadCommandLine;
    }
    // Settled before the game starts, so a script that takes shots with nowhere to put them is
    // refused here and not halfway through the run.
    bool wantsShots = false;
    for (const InputEvent& event : events) wantsShots |= event.kind == InputEvent::Kind::Shot;
    if (wantsShots && options.shotsDir.empty()) return commandLineError("the input file takes shots: give --shots DIR");
    if (!options.shotsDir.empty()) {
      std::error_code made;
      fs::create_directories(options.shotsDir, made);
      // The folder's presence decides, not the error code, so a folder that was there already is
      // accepted.
      if (!fs::is_directory(options.shotsDir)) return commandLineError("cannot make the shots folder '" + options.shotsDir + "'");
    }
  }

  // Absolute, so no name is ever looked up relative to a search path a second time.
  std::string assetsDir = absolutePath(options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir);
  if (!fs::is_directory(assetsDir)) {
    return commandLineError("no asset folder '" + assetsDir + "' (build the demo_assets target, or give --assets DIR)");
  }
  std::string writableDir = absolutePath(options.writableDir.empty() ? defaultWritableDir() : options.writableDir);
  engine::FileUtils& files = engine::FileUtils::getInstance();
  files.setSearchPaths({assetsDir});
  files.setWritablePath(writableDir);
  // Tested after setWritablePath, so the check judges the folder as that call leaves it.
  if (!fs::is_directory(writableDir)) {
    return commandLineError("cannot use the writable folder '" + writableDir + "'");
  }

  // Story 0 is a valid number; a negative one means that no story was asked for. The search path
  // must be set by now, since the answer depends on the pack.
  if (options.story >= 0 && !StoryScene::hasStory(options.story)) {
    return commandLineError("the pack '" + assetsDir + "' holds no story " + std::to_string(options.story));
  }

  engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
  if (!options.serviceHost.empty()) {
    // A desktop run has the one service: the policy pages and the content files too.
    CommonRPC::setServiceHost(options.serviceHost);
    CommonRPC::setPolicyHost(options.serviceHost);
    CommonRPC::setContentHost(options.serviceHost);
  }
  // The settings go into the store before the host options are read from it and before the game
  // launches, so both start with the values given on the command line. What is neither bool nor
  // int must be a string, or std::get throws.
  for (const RunnerOptions::Setting& setting : options.settings) {
    if (const bool* on = std::get_if<bool>(&setting.value)) {
      store.setBoolForKey(setting.key, *on);
    } else if (const int* number = std::get_if<int>(&setting.value)) {
      store.setIntegerForKey(setting.key, *number);
    } else {
      store.setStringForKey(setting.key, std::get<std::string>(setting.value));
    }
  }
  if (!options.serviceHost.empty() || !options.settings.empty()) store.flush();
  if (options.headless) {
    const std::time_t wallClock = options.wallClock >= 0 ? static_cast<std::time_t>(options.wallClock) : kHeadlessWallClock;
    // The clock stands still: each call returns the same captured second, however long the run
    // lasts. A given value of 0 counts; only a negative one selects the default.
    engine::setWallClock([wallClock] { return wallClock; });
  }
  if (options.shuffleSeed >= 0) GameRandom::seedShuffles(static_cast<std::uint32_t>(options.shuffleSeed));
  useAudioDevice(options.headless);

  // Locals are destroyed in reverse order, so the runners go before the lifecycle they were given,
  // and the lifecycle before the app it was built on.
  std::unique_ptr<AppDelegate> app = std::make_unique<AppDelegate>();
  AppLifecycle lifecycle(*app);
  std::unique_ptr<HeadlessRunner> headless;
  std::unique_ptr<WindowRunner> window;
  if (options.headless) {
    headless = std::make_unique<HeadlessRunner>(
        lifecycle, HeadlessRunner::Settings{options.seconds, std::move(events), options.shotsDir});
  } else {
    window = std::make_unique<WindowRunner>(lifecycle);
    // The window must be open before the game launches below; a failure ends the run with status
    // 1.
    if (!window->open(error)) {
      std::fprintf(stderr, "jobsgame: %s (try --headless)\n", error.c_str());
      return 1;
    }
  }

  host::DesktopHostOptions hostOptions = host::DesktopHostOptions::fromSettings();
  hostOptions.assetsDir = assetsDir;
  // Applied after fromSettings, so the offline option overrides whatever the settings say about
  // the connections.
  if (options.offline) {
    hostOptions.wifiConnected = false;
    hostOptions.networkConnected = false;
  }
  // A store page sends the app away and back; the runner brings it back itself, since
  // the host's queued return would wait for a tick that a stopped Director never runs.
  hostOptions.enterBackground = [&] {
    // Just one of the two runners exists, so one of the tests below holds. The lambda captures
    // main's locals by reference and must not be called after main returns.
    lifecycle.enterBackground();
    if (headless) headless->returnFromHostNextFrame();
    if (window) window->returnFromHostNextFrame();
  };
  hostOptions.enterForeground = [&] { lifecycle.enterForeground(); };
  host::DesktopHost desktopHost(hostOptions);
  desktopHost.install();

  engine::Director* director = engine::Director::getInstance();
  // The hook only asks the runner to end. Control then comes back from run() to the teardown
  // below, instead of leaving the process from inside a scene. It refers to locals, which is why
  // it is cleared before they go.
  director->setExitHook([&] {
    if (headless) headless->requestEnd();
    if (window) window->requestEnd();
  });
  // Stays 1 if the launch fails; the teardown below runs in both cases.
  int status = 1;
  if (app->applicationDidFinishLaunching()) {
    // Opened after the launch has succeeded and before the first frame of the run loop.
    if (options.story >= 0) AppDelegate::openStory(options.story);
    status = headless ? headless->run() : window->run();
  } else {
    engine::log("jobsgame: the game did not start");
  }

  // Scenes leave while the game, the host and the sound device are all still there.
  director->setExitHook(nullptr);
  director->reset();
  engine::HttpClient::destroyInstance();
  // Flushed after the scenes have left, so that values they store on their way out are written
  // too.
  store.flush();
  // The mixer device rests on SDL, so it is let go before SDL_Quit.
  engine::AudioDevice::setCurrent(nullptr);
  // Reset by hand, because the unique_ptr would otherwise destroy the window at the end of main,
  // after SDL_Quit.
  window.reset();
  SDL_Quit();
  return status;
}
