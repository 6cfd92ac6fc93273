// The train driver in the built jobsgame, headless, against the demo service: the menu's
// tenth job button, the opening, a play in which the finger taps where every animal of
// each lane walks past, and the ending, with screenshots along the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "JobPlays.h"
#include "RunnerProcess.h"

namespace {

// Seconds from the play's start.
constexpr double kPlaySeconds = 150;
constexpr double kShotEvery = 0.5;
// Every animal walks past x 512 on its lane: the upper one (y 375 .. 395) and the lower one
// (y 225 .. 245); taps alternate between them, each lane tapped every 0.3 s.
constexpr int kLaneTaps[2][2] = {{512, 385}, {512, 235}};
// In the sky, above the birds and clear of the slot row.
constexpr int kSkyProbe[2] = {300, 500};

using e2e::Rgba;

std::vector<std::pair<double, std::string>> playEvents() {
  std::vector<std::pair<double, std::string>> events = {{0.5, "shot scenery"}};
  int lane = 0;
  for (double t = 1.0; t < kPlaySeconds - 10; t += 0.15, lane = 1 - lane)
    events.push_back({t, "tap " + std::to_string(kLaneTaps[lane][0]) + " " + std::to_string(kLaneTaps[lane][1])});
  for (double t = 1.0; t < kPlaySeconds; t += kShotEvery) events.push_back({t, "shot " + e2e::shotName(t)});
  return events;
}

class TrainE2E : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(run.prepare("jobsgame-train")); }
  // Kept for a look when the run went wrong, or when TRAIN_E2E_KEEP is set.
  void TearDown() override { run.keepIf(HasFailure(), "TRAIN_E2E_KEEP"); }

  static Rgba at(const engine::Image& image, int x, int y) { return e2e::designPixel(image, x, y); }
  static bool near(const Rgba& a, const Rgba& b, int tolerance = 8) { return e2e::nearColour(a, b, tolerance); }

  e2e::JobRun run{9};  // the train driver
};

TEST_F(TrainE2E, FromTheTenthJobButtonEightPassengersToTheEnding) {
  e2e::RunResult result = run.play(playEvents(), kPlaySeconds);
  ASSERT_EQ(result.status, 0) << result.output;
  engine::Image opPicture = e2e::jobPicture(9, "op.jpg");
  engine::Image edPicture = e2e::jobPicture(9, "ed.jpg");
  engine::Image skyPicture = e2e::jobPicture(9, "a_baak.jpg");

  EXPECT_TRUE(e2e::showsPicture(run.shot("opening"), opPicture)) << "the opening picture";
  engine::Image scenery = run.shot("scenery");
  EXPECT_TRUE(near(at(scenery, kSkyProbe[0], kSkyProbe[1]), at(skyPicture, 600, 500), 12)) << "the sky";

  std::string ending;
  for (double t = 1.0; t < kPlaySeconds && ending.empty(); t += kShotEvery) {
    const std::string name = e2e::shotName(t);
    if (run.hasShot(name) && e2e::showsPicture(run.shot(name), edPicture)) ending = name;
  }
  ASSERT_FALSE(ending.empty()) << "the ending never came";
  std::fprintf(stderr, "ending in %s\n", ending.c_str());
}

}  // namespace

e2e::JobPlay e2e::trainPlay() { return {withoutShots(playEvents()), kPlaySeconds}; }
