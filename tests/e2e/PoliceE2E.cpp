// The police officer in the built jobsgame, headless, against the demo service: the menu's
// second job button, the opening, a play in which the child drives the car round and round
// the town's roads, catching the thieves it meets, and the ending, with screenshots along
// the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "JobE2E.h"
#include "JobPlays.h"
#include "RunnerProcess.h"
#include "support/Excerpt.h"

namespace {

// Seconds from the play's start.
constexpr double kPlaySeconds = 240;
constexpr double kShotEvery = 0.5;
// A tap every 3.3 s, time for the longest leg, along the roads of both towns: the middle
// road, down, the bottom road, up, the middle road again, up, the top road and down; the
// middle and bottom roads pass most of the holes.
constexpr double kLegSeconds = 3.3;
constexpr int kPatrol[][2] = {{951, 307}, {951, 71}, {73, 71}, {73, 307}, {951, 307}, {951, 496}, {73, 496}, {73, 307}};
// Where the car starts (the middle of tile 13, 6), and a point clear of the roads, the
// windows and the houses of both towns, where the town's own ground shows.
constexpr int kCarStart[2] = {658, 307};
constexpr int kGroundProbe[2] = {560, 440};

using e2e::Rgba;

std::vector<std::pair<double, std::string>> playEvents() {
  std::vector<std::pair<double, std::string>> events = {{0.6, "shot town"}, {2.0, "shot driving"}};
  int leg = 0;
  for (double t = 1.0; t < kPlaySeconds - 10; t += kLegSeconds, leg = (leg + 1) % 8)
    events.push_back({t, "tap " + std::to_string(kPatrol[leg][0]) + " " + std::to_string(kPatrol[leg][1])});
  for (double t = 2.5; t < kPlaySeconds; t += kShotEvery) events.push_back({t, "shot " + e2e::shotName(t)});
  return events;
}

class PoliceE2E : public e2e::JobE2E {
 protected:
  PoliceE2E() : e2e::JobE2E(1, "police") {}  // the police officer
};

TEST_F(PoliceE2E, FromTheSecondJobButtonThroughEightCatchesToTheEnding) {
  e2e::RunResult result = run.play(playEvents(), kPlaySeconds);
  ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);
  engine::Image opPicture = e2e::jobPicture(1, "op.jpg");
  engine::Image edPicture = e2e::jobPicture(1, "ed.jpg");

  engine::Image opening = shot("opening");
  ASSERT_EQ(opening.getWidth(), 1024);
  EXPECT_TRUE(e2e::showsPicture(opening, opPicture)) << "the opening picture";

  engine::Image town = shot("town");
  EXPECT_FALSE(e2e::showsPicture(town, opPicture)) << "the town in place of the opening";
  // The draw picks the forest or the snow town.
  const Rgba ground = at(town, kGroundProbe[0], kGroundProbe[1]);
  EXPECT_TRUE(near(ground, e2e::jobFramePixel(1, "data_item", "fbg.jpg", kGroundProbe[0], kGroundProbe[1])) ||
              near(ground, e2e::jobFramePixel(1, "data_item", "sbg.jpg", kGroundProbe[0], kGroundProbe[1])))
      << "the town's own ground";
  engine::Image driving = shot("driving");
  EXPECT_FALSE(near(at(town, kCarStart[0], kCarStart[1]), at(driving, kCarStart[0], kCarStart[1])))
      << "the car drove off its start";

  // A card over its light some time in the play; the ending at its close.
  const e2e::CardAndEnding found = e2e::findCardAndEnding(
      run, 2.5, kPlaySeconds, kShotEvery, [&](const engine::Image& frame) { return e2e::showsPicture(frame, edPicture); });
  EXPECT_FALSE(found.card.empty()) << "no card was paid out";
  ASSERT_FALSE(found.ending.empty()) << "the ending never came";
  EXPECT_NE(result.output.find("gamePath === game2_1_en/"), std::string::npos);
  std::fprintf(stderr, "first card in %s, ending in %s\n", found.card.c_str(), found.ending.c_str());
}

}  // namespace

e2e::JobPlay e2e::policePlay() { return {withoutShots(playEvents()), kPlaySeconds}; }
