// The firefighter in the built jobsgame, headless, against the demo service: the menu's
// first job button, the opening, a play in which the finger goes from fire to fire and
// rests on each for 8 s, and the ending, with screenshots along the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "JobE2E.h"
#include "JobPlays.h"
#include "RunnerProcess.h"
#include "support/Excerpt.h"

namespace fs = std::filesystem;

namespace {

// Seconds from the play's start.
constexpr double kPlaySeconds = 150;
// The first fire is lit as the play starts and flares 3 to 4.5 s later; its animal is up
// 0.5 s after that and stays at least 4 s unless rescued. The finger comes after the shot.
constexpr double kAnimalShot = 5.2;
constexpr double kFingerFrom = kAnimalShot + 0.3;
constexpr double kHold = 8.0, kRest = 0.2;
constexpr double kShotEvery = 0.5;

// In design points from the bottom left.
constexpr int kFires[4][2] = {{524, 486}, {847, 482}, {524, 223}, {847, 219}};
// Inside each window right of its fire, which is drawn over the animal's middle.
constexpr int kWindowProbes[4][2] = {{612, 441}, {940, 441}, {612, 180}, {940, 180}};
// Away from the windows and the drops' paths: the yard's own picture.
constexpr int kYardProbe[2] = {400, 150};

using e2e::Rgba;
using e2e::shotName;

std::vector<std::pair<double, std::string>> playEvents() {
  std::vector<std::pair<double, std::string>> events = {
      {0.6, "shot yard"},
      {kAnimalShot, "shot animal"},
  };
  int slot = 0;
  for (double t = kFingerFrom; t + kHold < kPlaySeconds - 10; t += kHold + kRest, slot = (slot + 1) % 4) {
    const std::string at = " " + std::to_string(kFires[slot][0]) + " " + std::to_string(kFires[slot][1]);
    events.push_back({t, "down" + at});
    events.push_back({t + kHold, "up" + at});
  }
  for (double t = kFingerFrom; t < kPlaySeconds; t += kShotEvery) events.push_back({t, "shot " + shotName(t)});
  return events;
}

class FireE2E : public e2e::JobE2E {
 protected:
  FireE2E() : e2e::JobE2E(0, "fire") {}  // the firefighter

  // Most of a column of the window differs between the two frames.
  static bool windowChanged(const engine::Image& a, const engine::Image& b, int slot) {
    const int x = kWindowProbes[slot][0], y = kWindowProbes[slot][1];
    int changed = 0;
    for (int dy = -60; dy <= 60; dy += 10) changed += !near(at(a, x, y + dy), at(b, x, y + dy));
    return changed >= 8;
  }
};

TEST_F(FireE2E, FromTheFirstJobButtonThroughTenRescuesToTheEnding) {
  e2e::RunResult result = run.play(playEvents(), kPlaySeconds);
  ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);
  engine::Image opPicture = e2e::jobPicture(0, "op.jpg");
  engine::Image edPicture = e2e::jobPicture(0, "ed.jpg");
  engine::Image yardPicture = e2e::jobPicture(0, "back.jpg");

  engine::Image opening = shot("opening");
  ASSERT_EQ(opening.getWidth(), 1024);
  EXPECT_TRUE(near(at(opening, 40, 300), at(opPicture, 40, 300))) << "the opening picture";

  engine::Image yard = shot("yard");
  EXPECT_TRUE(near(at(yard, kYardProbe[0], kYardProbe[1]), at(yardPicture, kYardProbe[0], kYardProbe[1])))
      << "the yard's own picture";

  engine::Image animal = shot("animal");
  int risen = 0;
  for (int slot = 0; slot < 4; ++slot) risen += windowChanged(yard, animal, slot);
  EXPECT_EQ(risen, 1) << "one animal up in its window";

  // A card over its light in the middle, some time in the play; the ending at its close.
  const e2e::CardAndEnding found = e2e::findCardAndEnding(
      run, kFingerFrom, kPlaySeconds, kShotEvery, [&](const engine::Image& frame) { return e2e::showsPicture(frame, edPicture); });
  EXPECT_FALSE(found.card.empty()) << "no card was paid out";
  ASSERT_FALSE(found.ending.empty()) << "the ending never came";
  std::fprintf(stderr, "first reward in %s, ending in %s\n", found.card.c_str(), found.ending.c_str());
}

}  // namespace

e2e::JobPlay e2e::firePlay() { return {withoutShots(playEvents()), kPlaySeconds}; }
