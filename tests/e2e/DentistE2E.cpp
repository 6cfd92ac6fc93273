// The dentist in the built jobsgame, headless, against the demo service: the menu's eighth
// job button, the opening, the treated character's tool steps played as a child plays them
// and the ending, with screenshots along the way. The job's draw is seeded from the wall
// clock: the default one brings vusko (each germ spot tapped, each plaque chosen and
// swiped, each tartar tapped, the foam rubbed, the water held over the mouth), the second
// one fesu (germs, the piston's marks, cavities cleaned and filled, foam, water).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "JobE2E.h"
#include "JobPlays.h"
#include "RunnerProcess.h"
#include "engine/base/Format.h"
#include "support/Excerpt.h"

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
// Inside the step panel's picture, which changes with each step; the picture's own point.
constexpr int kStepProbe[2] = {157, 194};
constexpr int kStepPictureProbe[2] = {95, 95};
// The middle of the teeth, clear of every tool until the teeth turn white: a card over its
// light covers it.
constexpr int kRewardProbe[2] = {470, 300};

// When each step begins, from the play's start: a step is built 2 s after the last success
// of the one before.
constexpr double kScraping = 10.6, kScaling = 19.4, kFoaming = 28.4, kWashing = 33.2;
// The 39th dab at 30.55 s: 2 s later the teeth begin to turn white.
constexpr double kWhitening = 32.5;

// Fesu's mouth.
constexpr int kFesuGermSpots[][2] = {{221, 435}, {352, 412}, {389, 492}, {463, 435}, {537, 473}, {668, 435},
                                     {260, 142}, {340, 103}, {508, 87},  {601, 99},  {658, 162}};
constexpr int kFesuMarks[][2] = {{268, 502}, {593, 517}, {429, 27}, {695, 56}};
constexpr int kFesuCavities[][2] = {{704, 117}, {437, 76}, {591, 424}, {275, 427}};
constexpr int kFesuFoams[][2] = {
    {190, 371}, {247, 376}, {206, 427}, {257, 429}, {305, 408}, {269, 491}, {319, 472}, {364, 390},
    {373, 451}, {426, 422}, {431, 483}, {479, 456}, {493, 412}, {503, 512}, {539, 454}, {556, 400},
    {577, 510}, {603, 450}, {630, 399}, {670, 452}, {692, 392}, {735, 440}, {746, 378}, {212, 225},
    {249, 195}, {201, 150}, {272, 150}, {222, 106}, {285, 97},  {319, 192}, {330, 141}, {340, 86},
    {385, 129}, {393, 73},  {445, 117}, {451, 73},  {512, 76},  {552, 127}, {578, 84},  {641, 94},
    {610, 170}, {656, 150}, {713, 125}, {731, 181}, {656, 227}, {715, 241},
};
constexpr double kFesuPlaySeconds = 62;
// Fesu's steps: the marks hand over at once, the others 2 s after their last success.
constexpr double kFesuMarking = 11.8, kFesuCleaning = 15.8, kFesuFilling = 23.0, kFesuFoaming = 28.6,
                 kFesuWashing = 33.6;
// Fesu's wash step: the old mouth fades out and its clean picture in.
constexpr double kFesuCleanMouth = 33.0;

std::string at(int x, int y) { return " " + std::to_string(x) + " " + std::to_string(y); }

// Tapped one after another, `every` seconds apart from `t`; the time after the last.
template <size_t N>
double tapEach(Events& events, double t, const int (&points)[N][2], double every) {
  for (const auto& p : points) {
    events.push_back({t, "tap" + at(p[0], p[1])});
    t += every;
  }
  return t;
}

// Each item chosen by a tap, then swiped `reach` points by a new touch: down on the upper
// teeth, up on the lower.
template <size_t N>
void chooseAndSwipeEach(Events& events, double t, const int (&items)[N][2], int reach) {
  for (const auto& item : items) {
    const int way = item[1] >= 614 - 338 ? -reach : reach;
    events.push_back({t, "tap" + at(item[0], item[1])});
    events.push_back({t + 0.2, "down" + at(item[0], item[1])});
    for (int i = 1; i <= 5; ++i) events.push_back({t + 0.2 + 0.04 * i, "move" + at(item[0], item[1] + way * i / 5)});
    events.push_back({t + 0.45, "up" + at(item[0], item[1] + way)});
    t += 1.2;
  }
}

// One finger over the foam, the brush's head (its left edge, 50 points left of the finger)
// on each spot in turn; lifted a little after the last.
template <size_t N>
void rub(Events& events, double t, const int (&foams)[N][2]) {
  events.push_back({t, "down" + at(foams[0][0] + 50, foams[0][1])});
  for (const auto& foam : foams) {
    t += 0.05;
    events.push_back({t, "move" + at(foam[0] + 50, foam[1])});
  }
  events.push_back({t + 0.1, "up" + at(foams[N - 1][0] + 50, foams[N - 1][1])});
}

// One finger holding the water over the mouth, long enough on each square for a pass.
void wash(Events& events, double t) {
  bool down = false;
  for (int y : kWashRows) {
    for (int x : kWashColumns) {
      events.push_back({t, (down ? "move" : "down") + at(x, y)});
      down = true;
      t += 0.55;
    }
  }
  events.push_back({t, "up" + at(kWashColumns[4], kWashRows[3])});
}

Events playEvents() {
  Events events = {{0.5, "shot step0"}, {kScraping, "shot step1"}, {kScaling, "shot step2"},
                   {kFoaming, "shot step3"}, {kWashing, "shot step4"}};
  // A zap takes 0.6 s; an empty spot takes no tap.
  tapEach(events, 1.0, kGermSpots, 0.8);
  chooseAndSwipeEach(events, 11.0, kPlaques, 30);
  // Two passes of the 0.5 s scaler each.
  tapEach(events, 19.6, kTartars, 1.3);
  rub(events, 28.6, kFoams);
  events.push_back({30.0, "shot foam"});
  // A pass of the water is 0.5 s.
  wash(events, 33.4);
  for (double s = 1.0; s < kPlaySeconds; s += kShotEvery) events.push_back({s, "shot " + e2e::shotName(s)});
  return events;
}

Events fesuEvents() {
  Events events = {{0.5, "shot step0"},         {kFesuMarking, "shot step1"},  {kFesuCleaning, "shot step2"},
                   {kFesuFilling, "shot step3"}, {kFesuFoaming, "shot step4"}, {kFesuWashing, "shot step5"}};
  tapEach(events, 1.0, kFesuGermSpots, 0.8);
  // The piston works for 0.6 s on each mark.
  tapEach(events, 12.0, kFesuMarks, 0.9);
  chooseAndSwipeEach(events, 16.0, kFesuCavities, 50);
  // The filler fades out in 0.5 s.
  tapEach(events, 23.2, kFesuCavities, 0.8);
  rub(events, 28.8, kFesuFoams);
  events.push_back({30.4, "shot foam"});
  wash(events, 33.8);
  for (double s = 1.0; s < kFesuPlaySeconds; s += kShotEvery) events.push_back({s, "shot " + e2e::shotName(s)});
  return events;
}

// Where the mouth's background shows on the first step, clear of the teeth, the tools and
// the row of slots.
constexpr int kBackProbe[2] = {700, 590};

class DentistE2E : public e2e::JobE2E {
 protected:
  explicit DentistE2E(std::time_t wallClock = e2e::kDefaultWallClock) : e2e::JobE2E(kDentist, "dentist", wallClock) {}

  static Rgba pixel(const engine::Image& image, const int (&p)[2]) { return at(image, p[0], p[1]); }

  // What either character's run shows: the opening, the character's own mouth, each step's
  // own picture on the panel ("vusko_d_1.png" on the first), foam laid on the teeth, a card
  // over its light for each step before the mouth turns clean, and the ending.
  template <size_t N>
  void expectPlayed(const char* character, const char* stepPictures, int toolSteps, const int (&foams)[N][2],
                    double cleanFrom, int cardsBefore, double playSeconds) {
    engine::Image opening = run.shot("opening");
    ASSERT_EQ(opening.getWidth(), 1024);
    EXPECT_TRUE(e2e::showsPicture(opening, e2e::jobPicture(kDentist, "op.jpg"))) << "the opening picture";

    const std::string sheet = std::string("data_item_") + character, back = std::string(character) + "_back.png";
    EXPECT_TRUE(near(pixel(run.shot("step0"), kBackProbe),
                     e2e::jobFramePixel(kDentist, sheet, back, kBackProbe[0], kBackProbe[1])))
        << character << "'s mouth";

    std::vector<Rgba> steps;
    for (int step = 0; step < toolSteps; ++step) steps.push_back(pixel(run.shot("step" + std::to_string(step)), kStepProbe));
    for (size_t i = 1; i < steps.size(); ++i)
      EXPECT_FALSE(near(steps[i], steps[i - 1])) << "the panel moves on to step " << i;
    for (size_t i = 0; i < steps.size(); ++i) {
      const std::string picture = engine::format(stepPictures, static_cast<int>(i) + 1);
      EXPECT_TRUE(near(steps[i], e2e::jobFramePixel(kDentist, sheet, picture, kStepPictureProbe[0], kStepPictureProbe[1])))
          << "step " << i << " shows " << picture;
    }

    engine::Image before = run.shot("step" + std::to_string(toolSteps - 2)), foam = run.shot("foam");
    int dabbed = 0;
    for (const auto& spot : foams) dabbed += !near(pixel(before, spot), pixel(foam, spot));
    EXPECT_GE(dabbed, 20) << "foam on the teeth";

    // Cards over their light come and go while the steps are played; the ending closes it.
    const engine::Image edPicture = e2e::jobPicture(kDentist, "ed.jpg");
    const Rgba teeth = pixel(run.shot("step0"), kRewardProbe);
    int rewards = 0;
    bool inReward = false;
    std::string ending;
    for (double s = 1.0; s < playSeconds; s += kShotEvery) {
      const std::string name = e2e::shotName(s);
      if (!run.hasShot(name)) continue;
      engine::Image frame = run.shot(name);
      if (ending.empty() && e2e::showsPicture(frame, edPicture)) ending = name;
      const bool reward = s < cleanFrom && !near(pixel(frame, kRewardProbe), teeth, 24);
      rewards += reward && !inReward;
      inReward = reward;
    }
    EXPECT_EQ(rewards, cardsBefore) << "a card for each step before the mouth turns clean";
    ASSERT_FALSE(ending.empty()) << "the ending never came";
    std::fprintf(stderr, "ending in %s\n", ending.c_str());
  }
};

TEST_F(DentistE2E, FromTheEighthJobButtonThroughVuskosStepsToTheEnding) {
  e2e::RunResult result = run.play(playEvents(), kPlaySeconds);
  ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);
  expectPlayed("vusko", "vusko_d_%d.png", 5, kFoams, kWhitening, 4, kPlaySeconds);
}

class DentistFesuE2E : public DentistE2E {
 protected:
  DentistFesuE2E() : DentistE2E(e2e::kSecondWallClock) {}
};

// The second clock's draw brings fesu; its marks pay no card.
TEST_F(DentistFesuE2E, FromTheEighthJobButtonThroughFesusStepsToTheEnding) {
  e2e::RunResult result = run.play(fesuEvents(), kFesuPlaySeconds);
  ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);
  expectPlayed("fesu", "fesu_c_%d.png", 6, kFesuFoams, kFesuCleanMouth, 4, kFesuPlaySeconds);
}

}  // namespace

e2e::JobPlay e2e::dentistPlay() { return {withoutShots(playEvents()), kPlaySeconds}; }
e2e::JobPlay e2e::fesuPlay() { return {withoutShots(fesuEvents()), kFesuPlaySeconds}; }
