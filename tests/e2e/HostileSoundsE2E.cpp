// The game in a window under SDL's dummy drivers, the logo's effect replaced by a hostile
// sound: two hours of Ogg Vorbis silence in a few hundred KB, and half an hour whose last
// page says they last one second. The sound is refused with one log line, the logo moves
// on to the menu, the game keeps running and its memory stays low.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "RunnerProcess.h"
#include "support/OggSilence.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRunLimitSeconds = 120;
constexpr long kPeakLimitKb = 300 * 1024;
// Above the demo logo's run: a refused decode may take 40 MB before it is stopped, and a
// sanitizer build keeps what was freed a while; decoding the whole sound would take
// hundreds of MB.
constexpr long kGrowthLimitKb = 96 * 1024;
// The menu asks the service for its start-up answer once it is up; the run is asked to
// quit this long after, so the menu had time to run.
constexpr std::chrono::milliseconds kMenuRuns(1500);

struct WindowRun {
  e2e::RunResult result;
  double menuAfter = -1;  // seconds from launch to the menu's first request
  e2e::RunFolder folder;
};

// The demo pack with "title.mp3" replaced, when `title` is given.
void runInWindow(const std::string* title, WindowRun& run) {
  ASSERT_TRUE(run.folder.create("jobsgame-sounds"));
  const fs::path pack = run.folder.root() / "pack";
  fs::copy(DEMO_ASSETS_DIR, pack, fs::copy_options::recursive);
  if (title) std::ofstream(pack / "title.mp3", std::ios::binary | std::ios::trunc) << *title;
  demo::DemoService service;
  ASSERT_TRUE(e2e::startService(service, "quiet"));
  ASSERT_TRUE(e2e::storeConsent(run.folder.writable()));

  // Named outright: the runner takes a dummy video driver only when asked for it.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const Clock::time_point launch = Clock::now();
  std::optional<Clock::time_point> menuAt;
  auto quitWhen = [&] {
    if (!menuAt && !service.requests().empty()) menuAt = Clock::now();
    return menuAt && Clock::now() - *menuAt > kMenuRuns;
  };
  run.result = e2e::runJobsgame({"--assets", pack.string(), "--writable", run.folder.writable().string(), "--service",
                                 e2e::serviceAddress(service)},
                                run.folder.root() / "output.txt", kRunLimitSeconds, quitWhen);
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("SDL_AUDIODRIVER");
  service.stop();
  engine::KeyValueStore::getInstance().purgeForTests();
  if (menuAt) run.menuAfter = std::chrono::duration<double>(*menuAt - launch).count();
}

TEST(HostileSoundsE2E, TheLogoMovesOnWithLittleMemoryWhateverItsSound) {
  WindowRun demo;
  runInWindow(nullptr, demo);
  ASSERT_EQ(demo.result.status, 0) << demo.result.output;
  ASSERT_GT(demo.menuAfter, 0) << "the demo logo never led to the menu\n" << demo.result.output;

  struct Case {
    const char* what;
    std::string title;
    const char* logged;
  } cases[] = {
      {"two hours of Ogg Vorbis silence", engine_test::oggSilence(7200), "lasts 7200 s"},
      {"half an hour of Ogg Vorbis said to last 1 s", engine_test::oggSilence(1800, 8000), "takes more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRun run;
    runInWindow(&c.title, run);
    EXPECT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_GT(run.menuAfter, 0) << "the logo never led to the menu\n" << run.result.output;
    EXPECT_NE(run.result.output.find(c.logged), std::string::npos) << run.result.output;
    std::printf("[ peak ] %s (%zu KB): %ld KB, menu after %.1f s; demo logo %ld KB, menu after %.1f s%s\n", c.what,
                c.title.size() / 1024, run.result.peakKb, run.menuAfter, demo.result.peakKb, demo.menuAfter,
                e2e::kSanitized ? " (sanitizer build)" : "");
    EXPECT_LT(run.result.peakKb - demo.result.peakKb, kGrowthLimitKb);
    if (!e2e::kSanitized) {
      EXPECT_LT(run.result.peakKb, kPeakLimitKb);
    }
    run.folder.keepIf(HasFailure(), "HOSTILE_E2E_KEEP");
  }
}

}  // namespace
