// The game in a window under SDL's dummy drivers, the logo's effect replaced by a hostile
// sound: two hours of Ogg Vorbis silence in a few hundred KB, and half an hour whose last
// page says it lasts one second, and a file of 1 GB (also headless). The sound is refused
// with one log line, the logo moves on to the menu, the game keeps running and its memory
// stays low.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "RunnerProcess.h"
#include "support/OggSilence.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRunLimitSeconds = 120;
// Above the demo logo's run: a refused decode may take 40 MB before it is stopped, and a
// sanitizer build keeps what was freed a while; decoding the whole sound would take
// hundreds of MB.
constexpr long kGrowthLimitKb = 96 * 1024;
// The menu asks the service for its start-up answer once it is up; the run is asked to
// quit this long after, so the menu had time to run.
constexpr std::chrono::milliseconds kMenuRuns(1500);

struct Title {
  std::string bytes;
  std::uintmax_t sparseSize = 0;  // else the file is made this long, with nothing written
};

struct GameRun {
  e2e::RunResult result;
  double menuAfter = -1;  // seconds from launch to the menu's first request
  e2e::RunFolder folder;
  demo::DemoService service;
};

// The demo pack with "title.mp3" replaced when `title` is given, the service, the consent.
// The arguments of the run.
std::vector<std::string> prepare(const Title* title, GameRun& run) {
  EXPECT_TRUE(run.folder.create("jobsgame-sounds"));
  const fs::path pack = run.folder.root() / "pack";
  fs::copy(DEMO_ASSETS_DIR, pack, fs::copy_options::recursive);
  if (title) {
    std::ofstream(pack / "title.mp3", std::ios::binary | std::ios::trunc) << title->bytes;
    if (title->sparseSize > 0) fs::resize_file(pack / "title.mp3", title->sparseSize);
  }
  EXPECT_TRUE(e2e::startService(run.service, "quiet"));
  EXPECT_TRUE(e2e::storeConsent(run.folder.writable()));
  return {"--assets", pack.string(), "--writable", run.folder.writable().string(), "--service",
          e2e::serviceAddress(run.service)};
}

void finish(GameRun& run) {
  run.service.stop();
  engine::KeyValueStore::getInstance().purgeForTests();
}

void runInWindow(const Title* title, GameRun& run) {
  std::vector<std::string> arguments = prepare(title, run);
  // Named outright: the runner takes a dummy video driver only when asked for it.
  const std::vector<std::string> drivers = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  const Clock::time_point launch = Clock::now();
  std::optional<Clock::time_point> menuAt;
  auto quitWhen = [&] {
    if (!menuAt && !run.service.requests().empty()) menuAt = Clock::now();
    return menuAt && Clock::now() - *menuAt > kMenuRuns;
  };
  run.result = e2e::runJobsgame(arguments, run.folder.root() / "output.txt", kRunLimitSeconds, drivers, quitWhen);
  finish(run);
  if (menuAt) run.menuAfter = std::chrono::duration<double>(*menuAt - launch).count();
}

// Headless the sound is only measured, never decoded; the menu is up 2.5 s after launch.
void runHeadless(const Title* title, GameRun& run) {
  std::vector<std::string> arguments = prepare(title, run);
  const std::vector<std::string> more = {"--headless", "--seconds", "5", "--input",
                                         run.folder.writeInput("4.0 shot menu\n").string(), "--shots",
                                         run.folder.shots().string()};
  arguments.insert(arguments.end(), more.begin(), more.end());
  run.result = e2e::runJobsgame(arguments, run.folder.root() / "output.txt", kRunLimitSeconds);
  finish(run);
}

void expectLittleMemory(const char* what, const GameRun& run, const GameRun& demo) {
  std::printf("[ peak ] %s: %ld KB, the demo pack's %ld KB%s\n", what, run.result.peakKb, demo.result.peakKb,
              e2e::kSanitized ? " (sanitizer build)" : "");
  EXPECT_LT(run.result.peakKb - demo.result.peakKb, kGrowthLimitKb);
  if (!e2e::kSanitized) {
    EXPECT_LT(run.result.peakKb, e2e::kPeakLimitKb);
  }
}

TEST(HostileSoundsE2E, TheLogoMovesOnWithLittleMemoryWhateverItsSound) {
  GameRun demo;
  runInWindow(nullptr, demo);
  ASSERT_EQ(demo.result.status, 0) << demo.result.output;
  ASSERT_GT(demo.menuAfter, 0) << "the demo logo never led to the menu\n" << demo.result.output;

  struct Case {
    const char* what;
    Title title;
    const char* logged;
  } cases[] = {
      {"two hours of Ogg Vorbis silence", {engine_test::oggSilence(7200)}, "lasts 7200 s"},
      {"half an hour of Ogg Vorbis said to last 1 s", {engine_test::oggSilence(1800, 8000)}, "takes more than"},
      {"a file of 1 GB", {"RIFF", 1u << 30}, "over its ceiling"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRun run;
    runInWindow(&c.title, run);
    EXPECT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_GT(run.menuAfter, 0) << "the logo never led to the menu\n" << run.result.output;
    EXPECT_NE(run.result.output.find(c.logged), std::string::npos) << run.result.output;
    std::printf("[ menu ] %s: %.1f s after launch, with the demo pack's %.1f s\n", c.what, run.menuAfter,
                demo.menuAfter);
    expectLittleMemory(c.what, run, demo);
    run.folder.keepIf(HasFailure(), "HOSTILE_E2E_KEEP");
  }
}

TEST(HostileSoundsE2E, HeadlessTheLogoMovesOnPastASoundFileOf1GB) {
  GameRun demo;
  runHeadless(nullptr, demo);
  ASSERT_EQ(demo.result.status, 0) << demo.result.output;
  const Title huge{"RIFF", 1u << 30};
  GameRun run;
  runHeadless(&huge, run);
  ASSERT_EQ(run.result.status, 0) << run.result.output;
  EXPECT_TRUE(e2e::showsMenu(run.folder.loadShot("menu")));
  EXPECT_NE(run.result.output.find("over its ceiling"), std::string::npos) << run.result.output;
  expectLittleMemory("a file of 1 GB, headless", run, demo);
  run.folder.keepIf(HasFailure(), "HOSTILE_E2E_KEEP");
}

}  // namespace
