// The dentist in the built jobsgame, headless, against the demo service: the menu's eighth
// job button, the opening, vusko's five tool steps played as a child plays them (each germ
// spot tapped, each plaque chosen and swiped, each tartar tapped, the foam rubbed, the
// water held over the mouth) and the ending, with screenshots along the way. A headless run
// sees one wall clock, so its draw always brings the same first character: vusko.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "JobPlays.h"
#include "RunnerProcess.h"

namespace {

using e2e::Rgba;
using Events = std::vector<std::pair<double, std::string>>;

constexpr int kDentist = 7;  // GAME_DENTIST
constexpr double kPlaySeconds = 58;
constexpr double kShotEvery = 0.5;

// Vusko's mouth, in design points from the bottom left.
constexpr int kGermSpots[][2] = {{330, 454}, {463, 483}, {625, 485}, {266, 122}, {370, 122},
                                 {464, 99},  {547, 110}, {629, 120}, {729, 409}};
constexpr int kPlaques[][2] = {{674, 438}, {400, 472}, {281, 135}, {663, 113}, {531, 442}};
constexpr int kTartars[][2] = {{522, 487}, {339, 75}, {272, 449}, {419, 71}, {597, 76}};
constexpr int kFoams[][2] = {
    {195, 382}, {214, 448}, {259, 412}, {282, 486}, {313, 450}, {363, 505}, {382, 456}, {433, 515},
    {451, 462}, {501, 512}, {520, 461}, {569, 509}, {580, 454}, {647, 493}, {634, 424}, {580, 454},
    {647, 493}, {634, 424}, {688, 459}, {686, 392}, {743, 428}, {232, 241}, {246, 200}, {226, 149},
    {292, 163}, {273, 110}, {346, 128}, {340, 80},  {404, 112}, {414, 63},  {467, 108}, {491, 64},
    {534, 121}, {561, 77},  {596, 143}, {634, 105}, {653, 181}, {690, 137}, {725, 197}, {668, 246},
};
// The water sprays the 160-point square below and left of the finger: a grid of five by four.
constexpr int kWashColumns[] = {340, 490, 640, 790, 910};
constexpr int kWashRows[] = {200, 350, 500, 600};
// Inside the step panel's picture, off its label; the picture changes with each step.
constexpr int kStepProbe[2] = {157, 194};
// The middle of the teeth, clear of every tool until the teeth turn white: a card over its
// light covers it.
constexpr int kRewardProbe[2] = {470, 300};

// When each step begins, from the play's start: a step is built 2 s after the last success
// of the one before.
constexpr double kScraping = 10.6, kScaling = 19.4, kFoaming = 28.4, kWashing = 33.2;
// The 39th dab at 30.55 s: 2 s later the teeth begin to turn white.
constexpr double kWhitening = 32.5;

std::string at(int x, int y) { return " " + std::to_string(x) + " " + std::to_string(y); }

Events playEvents() {
  Events events = {{0.5, "shot step0"}, {kScraping, "shot step1"}, {kScaling, "shot step2"},
                   {kFoaming, "shot step3"}, {kWashing, "shot step4"}};
  // A zap takes 0.6 s; an empty spot takes no tap.
  double t = 1.0;
  for (const auto& spot : kGermSpots) {
    events.push_back({t, "tap" + at(spot[0], spot[1])});
    t += 0.8;
  }
  // Chosen by a tap, swiped 30 points by a new touch: down on the upper teeth, up on the lower.
  t = 11.0;
  for (const auto& plaque : kPlaques) {
    const int way = plaque[1] >= 614 - 338 ? -30 : 30;
    events.push_back({t, "tap" + at(plaque[0], plaque[1])});
    events.push_back({t + 0.2, "down" + at(plaque[0], plaque[1])});
    for (int i = 1; i <= 5; ++i) events.push_back({t + 0.2 + 0.04 * i, "move" + at(plaque[0], plaque[1] + way * i / 5)});
    events.push_back({t + 0.45, "up" + at(plaque[0], plaque[1] + way)});
    t += 1.2;
  }
  // Two passes of the 0.5 s scaler each.
  t = 19.6;
  for (const auto& tartar : kTartars) {
    events.push_back({t, "tap" + at(tartar[0], tartar[1])});
    t += 1.3;
  }
  // The brush's head is its left edge, 50 points left of the finger.
  t = 28.6;
  events.push_back({t, "down" + at(kFoams[0][0] + 50, kFoams[0][1])});
  for (const auto& foam : kFoams) {
    t += 0.05;
    events.push_back({t, "move" + at(foam[0] + 50, foam[1])});
  }
  events.push_back({30.0, "shot foam"});
  events.push_back({t + 0.1, "up" + at(kFoams[39][0] + 50, kFoams[39][1])});
  // A pass of the water is 0.5 s.
  t = 33.4;
  bool down = false;
  for (int y : kWashRows) {
    for (int x : kWashColumns) {
      events.push_back({t, (down ? "move" : "down") + at(x, y)});
      down = true;
      t += 0.55;
    }
  }
  events.push_back({t, "up" + at(kWashColumns[4], kWashRows[3])});
  for (double s = 1.0; s < kPlaySeconds; s += kShotEvery) events.push_back({s, "shot " + e2e::shotName(s)});
  return events;
}

class DentistE2E : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(run.prepare("jobsgame-dentist")); }
  // Kept for a look when the run went wrong, or when DENTIST_E2E_KEEP is set.
  void TearDown() override { run.keepIf(HasFailure(), "DENTIST_E2E_KEEP"); }

  static Rgba pixel(const engine::Image& image, const int (&p)[2]) { return e2e::designPixel(image, p[0], p[1]); }
  static bool near(const Rgba& a, const Rgba& b, int tolerance = 8) { return e2e::nearColour(a, b, tolerance); }

  e2e::JobRun run{kDentist};
};

TEST_F(DentistE2E, FromTheEighthJobButtonThroughVuskosStepsToTheEnding) {
  e2e::RunResult result = run.play(playEvents(), kPlaySeconds);
  ASSERT_EQ(result.status, 0) << result.output;

  engine::Image opening = run.shot("opening");
  ASSERT_EQ(opening.getWidth(), 1024);
  EXPECT_TRUE(e2e::showsPicture(opening, e2e::jobPicture(kDentist, "op.jpg"))) << "the opening picture";

  // Each step shows its own picture on the panel.
  std::vector<Rgba> steps;
  for (int step = 0; step <= 4; ++step) steps.push_back(pixel(run.shot("step" + std::to_string(step)), kStepProbe));
  for (size_t i = 1; i < steps.size(); ++i)
    EXPECT_FALSE(near(steps[i], steps[i - 1])) << "the panel moves on to step " << i;

  // The rubbed foam lies on the teeth.
  engine::Image before = run.shot("step3"), foam = run.shot("foam");
  int dabbed = 0;
  for (const auto& spot : kFoams) dabbed += !near(pixel(before, spot), pixel(foam, spot));
  EXPECT_GE(dabbed, 20) << "foam on the teeth";

  // Cards over their light come and go while the steps are played; the ending closes it.
  const engine::Image edPicture = e2e::jobPicture(kDentist, "ed.jpg");
  const Rgba teeth = pixel(run.shot("step0"), kRewardProbe);
  int rewards = 0;
  bool inReward = false;
  std::string ending;
  for (double s = 1.0; s < kPlaySeconds; s += kShotEvery) {
    const std::string name = e2e::shotName(s);
    if (!run.hasShot(name)) continue;
    engine::Image frame = run.shot(name);
    if (ending.empty() && e2e::showsPicture(frame, edPicture)) ending = name;
    const bool reward = s < kWhitening && !near(pixel(frame, kRewardProbe), teeth, 24);
    rewards += reward && !inReward;
    inReward = reward;
  }
  EXPECT_EQ(rewards, 4) << "a card for each of the first four steps";
  ASSERT_FALSE(ending.empty()) << "the ending never came";
  std::fprintf(stderr, "ending in %s\n", ending.c_str());
}

}  // namespace

e2e::JobPlay e2e::dentistPlay() { return {withoutShots(playEvents()), kPlaySeconds}; }
