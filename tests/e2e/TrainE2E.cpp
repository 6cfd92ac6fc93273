// The train driver in the built jobsgame, headless, against the demo service: the menu's
// tenth job button, the opening, a play in which the finger taps where every animal of
// each lane walks past, and the ending, with screenshots along the way.
#include <gtest/gtest.h>

#include <algorithm>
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
constexpr double kPlaySeconds = 150;
constexpr double kShotEvery = 0.5;
// Every animal walks past x 512 on its lane: the upper one (y 375 .. 395) and the lower one
// (y 225 .. 245); taps alternate between them, each lane tapped every 0.3 s.
constexpr int kLaneTaps[2][2] = {{512, 385}, {512, 235}};
// In the sky, above the birds and clear of the slot row.
constexpr int kSkyProbe[2] = {300, 500};
// The eight seats: each passenger's card stands on its bottom centre there, and shows.
constexpr int kSeats[8][2] = {{70, 96}, {142, 95}, {245, 94}, {317, 97}, {425, 100}, {497, 97}, {600, 97}, {672, 96}};
constexpr int kCards = 26;

using e2e::Rgba;

std::vector<std::pair<double, std::string>> playEvents() {
  std::vector<std::pair<double, std::string>> events = {{0.5, "shot scenery"}};
  int lane = 0;
  for (double t = 1.0; t < kPlaySeconds - 10; t += 0.15, lane = 1 - lane)
    events.push_back({t, "tap " + std::to_string(kLaneTaps[lane][0]) + " " + std::to_string(kLaneTaps[lane][1])});
  for (double t = 1.0; t < kPlaySeconds; t += kShotEvery) events.push_back({t, "shot " + e2e::shotName(t)});
  return events;
}

class TrainE2E : public e2e::JobE2E {
 protected:
  TrainE2E() : e2e::JobE2E(9, "train") {}  // the train driver
};

TEST_F(TrainE2E, FromTheTenthJobButtonEightPassengersToTheEnding) {
  e2e::RunResult result = run.play(playEvents(), kPlaySeconds);
  ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);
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

  // Between the eighth arrival and the ending every seat shows a card: 15 points above the
  // seat is the lower middle of its card, below its name, whichever way it hops.
  std::vector<Rgba> cards;
  for (int n = 1; n <= kCards; ++n)
    cards.push_back(e2e::jobFramePixel(9, "data_item", "c_" + std::to_string(n) + ".png", 28, 10));
  const double endingAt = std::stoi(ending.substr(1)) / 10.0;
  int seatsShown = 0;
  for (double t = endingAt - 4; t < endingAt; t += kShotEvery) {
    if (!run.hasShot(e2e::shotName(t))) continue;
    const engine::Image frame = run.shot(e2e::shotName(t));
    int shown = 0;
    for (const auto& seat : kSeats)
      for (const Rgba& card : cards)
        if (near(at(frame, seat[0], seat[1] + 15), card)) {
          ++shown;
          break;
        }
    seatsShown = std::max(seatsShown, shown);
  }
  EXPECT_EQ(seatsShown, 8) << "a card in every seat";
}

}  // namespace

e2e::JobPlay e2e::trainPlay() { return {withoutShots(playEvents()), kPlaySeconds}; }
