// The game against a hostile service, headless: a header picture whose decoder would
// make 12000 x 12000, a header picture that streams 1 GB, a start-up answer of 100 MB.
// The menu still comes up (with the network error for the refused answer), the game's
// memory stays low and nothing big is left in the writable folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RunnerProcess.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRunLimitSeconds = 120;
constexpr long kPeakLimitKb = 300 * 1024;
// Above the quiet run's own peak: the largest answer taken (a picture's 8 MB ceiling) and
// what the sanitizer keeps of freed memory, far below what any refused answer would take.
constexpr long kGrowthLimitKb = 64 * 1024;
constexpr uintmax_t kLargestFileLeft = 1u << 20;

// The menu is up 2.5 s after launch; the network-error popup's button ends the game.
constexpr const char* kMenuInput = "4.0 shot menu\n";
constexpr const char* kPopupInput = "4.0 shot popup\n4.2 tap 512 191\n4.5 shot after\n";

struct GameRun {
  e2e::RunResult result;
  std::vector<std::string> bigFiles;  // what the writable folder holds over the limit
  e2e::RunFolder folder;
};

void runScenario(const std::string& scenario, const std::string& input, GameRun& run) {
  demo::DemoService service;
  ASSERT_TRUE(run.folder.create("jobsgame-hostile"));
  ASSERT_TRUE(e2e::startService(service, scenario));
  ASSERT_TRUE(e2e::storeConsent(run.folder.writable()));
  run.result = e2e::runHeadless(run.folder, e2e::serviceAddress(service), 5.0, input, kRunLimitSeconds);
  service.stop();
  engine::KeyValueStore::getInstance().purgeForTests();
  for (const auto& entry : fs::recursive_directory_iterator(run.folder.writable())) {
    if (entry.is_regular_file() && entry.file_size() > kLargestFileLeft) {
      run.bigFiles.push_back(entry.path().filename().string());
    }
  }
}

bool showsColour(const engine::Image& image, int x, int y, const e2e::Rgba& colour) {
  return e2e::nearColour(e2e::designPixel(image, x, y), colour, 10);
}

TEST(HostileAnswersE2E, TheMenuComesUpWithLittleMemoryAndNothingBigIsKept) {
  GameRun quiet;
  runScenario("quiet", kMenuInput, quiet);
  ASSERT_EQ(quiet.result.status, 0) << quiet.result.output;
  ASSERT_GT(quiet.result.peakKb, 0);

  struct Case {
    const char* scenario;
    const char* input;
    bool menu;  // else the network-error popup, whose button ends the game
  } cases[] = {
      {"hidden-frame-picture", kMenuInput, true},
      {"huge-picture", kMenuInput, true},
      {"huge-answer", kPopupInput, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    GameRun run;
    runScenario(c.scenario, c.input, run);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    if (c.menu) {
      // The header is built: the promoted app's picture came after the refused one.
      EXPECT_TRUE(showsColour(run.folder.loadShot("menu"), 102, 540, {230, 120, 40})) << run.result.output;
    } else {
      EXPECT_TRUE(fs::exists(run.folder.shot("popup")));
      EXPECT_FALSE(fs::exists(run.folder.shot("after"))) << "the network-error popup did not end the game";
    }
    EXPECT_TRUE(run.bigFiles.empty()) << run.bigFiles.front();
    std::printf("[ peak ] %s: %ld KB, quiet run %ld KB%s\n", c.scenario, run.result.peakKb, quiet.result.peakKb,
                e2e::kSanitized ? " (sanitizer build)" : "");
    // A sanitizer build keeps shadow memory and freed blocks: only the growth over the
    // quiet run tells. A plain build must also stay under the game's own limit.
    EXPECT_LT(run.result.peakKb - quiet.result.peakKb, kGrowthLimitKb);
    if (!e2e::kSanitized) {
      EXPECT_LT(run.result.peakKb, kPeakLimitKb);
    }
    run.folder.keepIf(HasFailure(), "HOSTILE_E2E_KEEP");
    if (std::getenv("HOSTILE_E2E_KEEP")) std::printf("%s\n", run.result.output.c_str());
  }
}

}  // namespace
