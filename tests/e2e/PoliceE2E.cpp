// The police officer in the built jobsgame, headless, against the demo service: the menu's
// second job button, the opening, a play in which the child drives the car round and round
// the town's roads, catching the thieves it meets, and the ending, with screenshots along
// the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "JobPlays.h"
#include "RunnerProcess.h"

namespace {

// Seconds from the play's start.
constexpr double kPlaySeconds = 240;
constexpr double kShotEvery = 0.5;
// A tap every 3.3 s, time for the longest leg, along the roads of both towns: the middle
// road, down, the bottom road, up, the middle road again, up, the top road and down; the
// middle and bottom roads pass most of the holes.
constexpr double kLegSeconds = 3.3;
constexpr int kPatrol[][2] = {{951, 307}, {951, 71}, {73, 71}, {73, 307}, {951, 307}, {951, 496}, {73, 496}, {73, 307}};
// Where the car starts (the middle of tile 13, 6), and a point inside the card over its
// light, clear of the roads, the windows and the houses of both towns.
constexpr int kCarStart[2] = {658, 307};
constexpr int kRewardProbe[2] = {560, 440};

using e2e::Rgba;

std::vector<std::pair<double, std::string>> playEvents() {
  std::vector<std::pair<double, std::string>> events = {{0.6, "shot town"}, {2.0, "shot driving"}};
  int leg = 0;
  for (double t = 1.0; t < kPlaySeconds - 10; t += kLegSeconds, leg = (leg + 1) % 8)
    events.push_back({t, "tap " + std::to_string(kPatrol[leg][0]) + " " + std::to_string(kPatrol[leg][1])});
  for (double t = 2.5; t < kPlaySeconds; t += kShotEvery) events.push_back({t, "shot " + e2e::shotName(t)});
  return events;
}

class PoliceE2E : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(run.prepare("jobsgame-police")); }
  // Kept for a look when the run went wrong, or when POLICE_E2E_KEEP is set.
  void TearDown() override { run.keepIf(HasFailure(), "POLICE_E2E_KEEP"); }

  engine::Image shot(const std::string& name) { return run.shot(name); }

  static Rgba at(const engine::Image& image, int x, int y) { return e2e::designPixel(image, x, y); }
  static bool near(const Rgba& a, const Rgba& b, int tolerance = 8) { return e2e::nearColour(a, b, tolerance); }
  e2e::JobRun run{1};  // the police officer
};

TEST_F(PoliceE2E, FromTheSecondJobButtonThroughEightCatchesToTheEnding) {
  e2e::RunResult result = run.play(playEvents(), kPlaySeconds);
  ASSERT_EQ(result.status, 0) << result.output;
  engine::Image opPicture = e2e::jobPicture(1, "op.jpg");
  engine::Image edPicture = e2e::jobPicture(1, "ed.jpg");

  engine::Image opening = shot("opening");
  ASSERT_EQ(opening.getWidth(), 1024);
  EXPECT_TRUE(e2e::showsPicture(opening, opPicture)) << "the opening picture";

  engine::Image town = shot("town");
  EXPECT_FALSE(e2e::showsPicture(town, opPicture)) << "the town in place of the opening";
  engine::Image driving = shot("driving");
  EXPECT_FALSE(near(at(town, kCarStart[0], kCarStart[1]), at(driving, kCarStart[0], kCarStart[1])))
      << "the car drove off its start";

  // A card over its light some time in the play; the ending at its close.
  std::string reward, ending;
  for (double t = 2.5; t < kPlaySeconds; t += kShotEvery) {
    const std::string name = e2e::shotName(t);
    if (!run.hasShot(name)) continue;
    engine::Image frame = shot(name);
    if (ending.empty() && e2e::showsPicture(frame, edPicture)) ending = name;
    if (reward.empty() && ending.empty() &&
        !near(at(frame, kRewardProbe[0], kRewardProbe[1]), at(town, kRewardProbe[0], kRewardProbe[1]), 24))
      reward = name;
  }
  EXPECT_FALSE(reward.empty()) << "no card was paid out";
  ASSERT_FALSE(ending.empty()) << "the ending never came";
  EXPECT_NE(result.output.find("gamePath === game2_1_en/"), std::string::npos);
  std::fprintf(stderr, "first card in %s, ending in %s\n", reward.c_str(), ending.c_str());
}

}  // namespace

e2e::JobPlay e2e::policePlay() { return {withoutShots(playEvents()), kPlaySeconds}; }
