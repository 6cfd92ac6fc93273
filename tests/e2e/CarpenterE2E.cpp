// The carpenter in the built jobsgame, headless, against the demo service: the menu's
// fourth job button, the opening, the saw, the hammer, the painting (with a stroke looked
// at closely) and the assembly, and the ending. The script works either picture set: it
// paints both sets' check points and drags both sets' pieces. The set is drawn from the wall
// clock: the default one brings the first, the second clock the second.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "JobE2E.h"
#include "JobPlays.h"
#include "RunnerProcess.h"
#include "carpenter/CarpenterPlaces.h"
#include "support/Excerpt.h"

namespace {

constexpr int kCarpenter = 3;

// Seconds from the play's start: 30 saw strokes 0.2 s apart; the piece drops for 1 s and
// the hammer comes 2 s later with an intro of 1 s. Its strikes take 0.4 s each, so a tap
// every 0.5 s finds it still, except after the strikes that bring one more by themselves.
constexpr double kSawFrom = 1.0, kSawEvery = 0.2;
constexpr double kHammerFrom = 11.0, kHammerEvery = 0.5;
constexpr int kHammerTaps = 13;
// The painting step is up from about 18.8 s.
constexpr double kStroke = 19.5;
constexpr double kPaintFrom = 20.4, kPaintEvery = 0.2;
constexpr double kDragFrom = 31.0, kDragEvery = 0.8;
constexpr double kPlaySeconds = 50;

using carpenter_places::kCheckPoints;
using carpenter_places::kPieceCounts;
using carpenter_places::kPiles;
using carpenter_places::kTargets;

// The stroke runs along y 300 from x 250 to 450: probes under it and 120 points above,
// on both sets' furniture and clear of its label in the middle.
constexpr int kUnderStroke[][2] = {{280, 300}, {330, 300}};
constexpr int kBesideStroke[][2] = {{280, 420}, {330, 420}};
// The assembly's own background, above the furniture and right of the slot row.
constexpr int kAssemblyProbe[2] = {700, 590};

using e2e::Rgba;

std::string point(double x, double y) {
  return " " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}

std::vector<std::pair<double, std::string>> playEvents() {
  std::vector<std::pair<double, std::string>> events = {{0.6, "shot saw"}, {kStroke - 0.3, "shot bare"}};
  for (int k = 0; k < 30; ++k) events.push_back({kSawFrom + k * kSawEvery, "tap" + point(k % 2 ? 700 : 300, 300)});
  for (int k = 0; k < kHammerTaps; ++k) events.push_back({kHammerFrom + k * kHammerEvery, "tap 600 200"});

  events.push_back({kStroke, "down 250 300"});
  for (int s = 1; s <= 10; ++s) events.push_back({kStroke + 0.02 * s, "move" + point(250 + 20 * s, 300)});
  events.push_back({kStroke + 0.25, "up 450 300"});
  events.push_back({kStroke + 0.5, "shot painted"});
  events.push_back({kDragFrom - 0.3, "shot assembly"});

  double t = kPaintFrom;
  for (const auto& set : kCheckPoints)
    for (const auto& p : set) events.push_back({(t += kPaintEvery), "tap" + point(p[0], p[1])});

  t = kDragFrom;
  for (int v = 0; v < 2; ++v) {
    for (int i = 0; i < kPieceCounts[v]; ++i, t += kDragEvery) {
      const float* from = kPiles[v][i];
      const float* to = kTargets[v][i];
      events.push_back({t, "down" + point(from[0], from[1])});
      for (int s = 1; s <= 10; ++s)
        events.push_back({t + 0.03 * s, "move" + point(from[0] + (to[0] - from[0]) * s / 10,
                                                       from[1] + (to[1] - from[1]) * s / 10)});
      events.push_back({t + 0.4, "up" + point(to[0], to[1])});
    }
  }
  events.push_back({kPlaySeconds - 1, "shot ending"});
  return events;
}

class CarpenterE2E : public e2e::ClockedJobE2E {
 protected:
  CarpenterE2E() : e2e::ClockedJobE2E(kCarpenter, "carpenter") {}
};

TEST_P(CarpenterE2E, FromTheFourthJobButtonThroughTheFourStepsToTheEnding) {
  e2e::RunResult result = run.play(playEvents(), kPlaySeconds);
  ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);

  engine::Image opening = run.shot("opening");
  ASSERT_EQ(opening.getWidth(), 1024);
  engine::Image opPicture = e2e::jobPicture(kCarpenter, "op.jpg");
  EXPECT_TRUE(near(at(opening, 40, 300), at(opPicture, 40, 300))) << "the opening picture";

  engine::Image saw = run.shot("saw");
  engine::Image sawBg = e2e::jobPicture(kCarpenter, "1_bg.jpg");
  EXPECT_TRUE(near(at(saw, 60, 250), at(sawBg, 60, 250))) << "the saw's bench";

  engine::Image bare = run.shot("bare");
  engine::Image painted = run.shot("painted");
  for (const auto& p : kUnderStroke)
    EXPECT_FALSE(near(at(painted, p[0], p[1]), at(bare, p[0], p[1]))) << "coloured under the stroke at " << p[0] << "," << p[1];
  for (const auto& p : kBesideStroke)
    EXPECT_TRUE(near(at(painted, p[0], p[1]), at(bare, p[0], p[1]))) << "still bare at " << p[0] << "," << p[1];
  EXPECT_TRUE(near(at(painted, kUnderStroke[0][0], kUnderStroke[0][1]), at(painted, kUnderStroke[1][0], kUnderStroke[1][1])))
      << "one colour along the stroke";

  const int set = GetParam() == e2e::kSecondWallClock ? 2 : 1;
  engine::Image assembly = run.shot("assembly");
  engine::Image assemblyBg = e2e::jobPicture(kCarpenter, "4_bg_" + std::to_string(set) + ".jpg");
  EXPECT_TRUE(near(at(assembly, kAssemblyProbe[0], kAssemblyProbe[1]), at(assemblyBg, kAssemblyProbe[0], kAssemblyProbe[1])))
      << "the assembly of picture set " << set;

  engine::Image ending = run.shot("ending");
  engine::Image edPicture = e2e::jobPicture(kCarpenter, "ed.jpg");
  for (const auto& p : {std::pair<int, int>{200, 250}, {512, 300}, {980, 300}})
    EXPECT_TRUE(near(at(ending, p.first, p.second), at(edPicture, p.first, p.second))) << "the ending picture";
}

INSTANTIATE_TEST_SUITE_P(Clocks, CarpenterE2E, ::testing::Values(e2e::kDefaultWallClock, e2e::kSecondWallClock),
                         [](const auto& info) { return e2e::clockName(info.param); });

}  // namespace

e2e::JobPlay e2e::carpenterPlay() { return {withoutShots(playEvents()), kPlaySeconds}; }
