// The game against a hostile service, headless: a header picture whose decoder would
// make 12000 x 12000, a header picture that streams 1 GB, a start-up answer of 100 MB;
// thousands of pictures, bytes that are no picture, 1,444 events, pictures trickled just
// inside the transfer limit. The menu still comes up (with the network error for the
// refused answer), the game's memory stays low and nothing big is left in the writable
// folder, whose pictures stay within their budget.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "RunnerProcess.h"
#include "online/CommonRPC.h"

namespace fs = std::filesystem;

namespace {

constexpr double kRunLimitSeconds = 120;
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
  uintmax_t writableBytes = 0;
  e2e::RunFolder folder;
};

void runScenario(const std::string& scenario, const std::string& input, GameRun& run, double seconds = 5.0,
                 double limitSeconds = kRunLimitSeconds) {
  demo::DemoService service;
  ASSERT_TRUE(run.folder.create("jobsgame-hostile"));
  ASSERT_TRUE(e2e::startService(service, scenario));
  ASSERT_TRUE(e2e::storeConsent(run.folder.writable()));
  run.result = e2e::runHeadless(run.folder, e2e::serviceAddress(service), seconds, input, limitSeconds);
  service.stop();
  engine::KeyValueStore::getInstance().purgeForTests();
  for (const auto& entry : fs::recursive_directory_iterator(run.folder.writable())) {
    if (!entry.is_regular_file()) continue;
    run.writableBytes += entry.file_size();
    if (entry.file_size() > kLargestFileLeft) run.bigFiles.push_back(entry.path().filename().string());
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
      EXPECT_LT(run.result.peakKb, e2e::kPeakLimitKb);
    }
    run.folder.keepIf(HasFailure(), "HOSTILE_E2E_KEEP");
    if (std::getenv("HOSTILE_E2E_KEEP")) std::printf("%s\n", run.result.output.c_str());
  }
}

// Each event popup closed at its close button, `count` of them, then the menu's shot.
std::string closingPopups(int count) {
  std::string input;
  double t = 4.0;
  for (int i = 0; i < count; ++i, t += 0.8) input += std::to_string(t) + " tap 772 487\n";
  return input + std::to_string(t + 0.5) + " shot menu\n";
}
double closingSeconds(int count) { return 4.0 + 0.8 * count + 1.0; }

// What a list of pictures can cost: the menu comes up, within the memory of the quiet run,
// and the writable folder within the pictures' budget (and the store's ceiling).
// A sanitizer build also keeps the freed buffers of what passed through (`passedKb`).
void expectWithinBudget(const GameRun& run, const GameRun& quiet, const char* scenario, long passedKb = 0) {
  std::printf("[ peak ] %s: %ld KB, quiet run %ld KB, writable folder %ju bytes%s\n", scenario, run.result.peakKb,
              quiet.result.peakKb, run.writableBytes, e2e::kSanitized ? " (sanitizer build)" : "");
  EXPECT_LT(run.result.peakKb - quiet.result.peakKb, kGrowthLimitKb + (e2e::kSanitized ? passedKb : 0));
  if (!e2e::kSanitized) {
    EXPECT_LT(run.result.peakKb, e2e::kPeakLimitKb);
  }
  EXPECT_LE(run.writableBytes, CommonRPC::kPictureBudgetBytes + engine::KeyValueStore::kMaxFileBytes);
}

TEST(HostileAnswersE2E, PictureListsLeaveTheMenuUpAndTheFolderWithinItsBudget) {
  const int ceiling = static_cast<int>(CommonRPC::kMaxListEntries);
  const int junk = static_cast<int>(std::size(demo::kJunkPictures));
  struct Case {
    const char* scenario;
    std::string input;
    double seconds;
    e2e::Rgba colour;  // at x, y of the menu's shot
    int x, y;
    long passedKb;
  } cases[] = {
      // A promotion shows its picture, the one all of them share. Each picture's transfer
      // buffer grows by doubling, so up to twice its size passes through.
      {"many-pictures", kMenuInput, 5.0, {60, 150, 220}, 512, 307,
       static_cast<long>(CommonRPC::kMaxListEntries * demo::kManyPictureBytes * 2 / 1024)},
      // Each popup without its picture still closes; the header is built behind them.
      {"junk-pictures", closingPopups(junk), closingSeconds(junk), {230, 120, 40}, 102, 540, 0},
      // After as many closes as the list's ceiling, nothing covers the menu.
      {"many-events", closingPopups(ceiling), closingSeconds(ceiling), {230, 120, 40}, 102, 540, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // The quiet menu for as long, as what the run's memory is measured against.
    GameRun quiet;
    runScenario("quiet", std::to_string(c.seconds - 0.5) + " shot menu\n", quiet, c.seconds);
    ASSERT_EQ(quiet.result.status, 0) << quiet.result.output;
    GameRun run;
    runScenario(c.scenario, c.input, run, c.seconds);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_TRUE(showsColour(run.folder.loadShot("menu"), c.x, c.y, c.colour)) << run.result.output;
    expectWithinBudget(run, quiet, c.scenario, c.passedKb);
    run.folder.keepIf(HasFailure(), "HOSTILE_E2E_KEEP");
  }
}

// Pictures trickled just inside the transfer limit: the fetch gives up at its deadline,
// though the headless frames wait for each answer, and the network error comes up.
TEST(HostileAnswersE2E, SlowPicturesEndInTheNetworkErrorAtTheFetchsDeadline) {
  GameRun quiet;
  runScenario("quiet", kMenuInput, quiet);
  ASSERT_EQ(quiet.result.status, 0) << quiet.result.output;

  // The real time is the transfers': two within the deadline, then the one in flight,
  // which the headless frames still wait for though its answer is dropped.
  GameRun run;
  runScenario("slow-pictures", kPopupInput, run, 5.0, 4 * demo::kSlowPictureSeconds + 60);
  ASSERT_EQ(run.result.status, 0) << run.result.output;
  EXPECT_TRUE(fs::exists(run.folder.shot("popup")));
  EXPECT_FALSE(fs::exists(run.folder.shot("after"))) << "the network-error popup did not end the game";
  EXPECT_NE(run.result.output.find("given up"), std::string::npos) << run.result.output;
  expectWithinBudget(run, quiet, "slow-pictures");
  run.folder.keepIf(HasFailure(), "HOSTILE_E2E_KEEP");
}

}  // namespace
