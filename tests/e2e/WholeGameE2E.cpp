// The whole game in one headless run of the built jobsgame: from the menu's first job
// button, every job played to its ending and moved on from there, the train driver's
// ending leading back to the firefighter's opening, with a screenshot of every opening and
// every ending, kept in the build's "test-output/whole-game". Each job plays its own run's
// input; wait lines meet each opening and each ending wherever the run has got to. It is
// played on both wall clocks, so the second one's variants (fesu, the carpenter's second
// picture set, tomato) are played in the whole round too; that run's screenshots are kept
// in "test-output/whole-game-second-clock".
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "DeliveryRehearsal.h"
#include "JobPlays.h"
#include "RunnerProcess.h"
#include "common/GameIndex.h"
#include "framework/GameScene.h"
#include "support/Excerpt.h"

namespace {

constexpr int kJobs = kGameCount;
// In a job's own run the opening shows this long after launch; its shot and the start tap
// keep their times from it.
constexpr double kOpeningShows = 512 / 60.0;
constexpr double kToShot = e2e::JobRun::kOpeningShot - kOpeningShows;
constexpr double kToStart = e2e::JobRun::kStartTap - kOpeningShows;
constexpr double kPlayAfterStart = e2e::JobRun::kPlayStart - e2e::JobRun::kStartTap;
// The ending's picture is in after 1 s; a tap moves on from 3 s.
constexpr double kEndingShot = 2.0, kEndingTap = 3.5;
constexpr double kOpeningLimit = 30, kEndingLimit = 60;

class WholeGameE2E : public DeliveryRehearsal, public ::testing::WithParamInterface<std::time_t> {
 protected:
  void TearDown() override {
    run.keepIf(HasFailure(), "WHOLE_GAME_E2E_KEEP");
    DeliveryRehearsal::TearDown();
  }

  static std::string opening(int game) { return "opening" + std::to_string(game); }
  static std::string ending(int game) { return "ending" + std::to_string(game); }
  static std::string waitFor(const char* name, double limit) {
    char line[64];
    std::snprintf(line, sizeof line, "wait %s %.0f", name, limit);
    return line;
  }

  static std::string shotsFolder(std::time_t wallClock) {
    return wallClock == e2e::kDefaultWallClock ? "whole-game" : "whole-game-second-clock";
  }

  e2e::JobRun run{GAME_FIRE, GetParam()};
};

TEST_P(WholeGameE2E, EveryJobToItsEndingAndRoundToTheFirst) {
  const bool vusko = GetParam() == e2e::kDefaultWallClock;
  const Rehearsal rehearsal = rehearse(GetParam());
  ASSERT_EQ(rehearsal.deliveries.size(), 10u) << "the parcel deliverer's play here did not come through";
  const e2e::JobPlay plays[] = {
      e2e::firePlay(),    e2e::policePlay(), playOf(rehearsal),  e2e::carpenterPlay(), e2e::painterPlay(),
      e2e::farmerPlay(),  e2e::teacherPlay(), vusko ? e2e::dentistPlay() : e2e::fesuPlay(),
      e2e::mechanicPlay(), e2e::trainPlay(),
  };
  static_assert(std::size(plays) == kJobs, "WholeGameE2E.cpp plays: a play per job");
  ASSERT_TRUE(run.prepare("jobsgame-whole"));

  const e2e::Point first = e2e::jobButton(GAME_FIRE);
  e2e::Events events = {{e2e::JobRun::kButtonTap, "tap " + std::to_string(first.x) + " " + std::to_string(first.y)}};
  // Each job's times are its own run's from where its opening shows.
  double shows = kOpeningShows;
  for (int game = 0; game < kJobs; ++game) {
    events.push_back({shows, waitFor(GameScene::kOpeningName, kOpeningLimit)});
    events.push_back({shows + kToShot, "shot " + opening(game)});
    events.push_back({shows + kToStart, "tap 512 307"});
    const double playStart = shows + kToStart + kPlayAfterStart;
    // Its ending is met after its last event: the finger is up by then.
    double ends = playStart + plays[game].endsBy;
    for (const auto& [t, what] : plays[game].input) {
      events.push_back({playStart + t, what});
      ends = std::max(ends, playStart + t + 0.1);
    }
    events.push_back({ends, waitFor(GameScene::kEndingName, kEndingLimit)});
    events.push_back({ends + kEndingShot, "shot " + ending(game)});
    events.push_back({ends + kEndingTap, "tap 512 307"});
    shows = ends + kEndingTap + 0.1;
  }
  events.push_back({shows, waitFor(GameScene::kOpeningName, kOpeningLimit)});
  events.push_back({shows + kToShot, "shot " + opening(kJobs)});

  e2e::RunResult result = run.run(std::move(events), shows + kToShot + 0.1, 1500);
  ASSERT_EQ(result.status, 0) << engine_test::logExcerpt(result.output);
  ASSERT_TRUE(run.folder().keepShotsAs(shotsFolder(GetParam())));
  EXPECT_TRUE(e2e::fs::exists(e2e::fs::path(TEST_OUTPUT_DIR) / shotsFolder(GetParam()) / (ending(kJobs - 1) + ".png")));

  for (int game = 0; game < kJobs; ++game) {
    SCOPED_TRACE(game);
    EXPECT_TRUE(e2e::showsPicture(run.shot(opening(game)), e2e::jobPicture(game, "op.jpg"))) << "its opening";
    EXPECT_TRUE(e2e::showsPicture(run.shot(ending(game)), e2e::jobPicture(game, "ed.jpg"))) << "its ending";
  }
  EXPECT_TRUE(e2e::showsPicture(run.shot(opening(kJobs)), e2e::jobPicture(GAME_FIRE, "op.jpg")))
      << "round to the firefighter's opening";
}

INSTANTIATE_TEST_SUITE_P(Clocks, WholeGameE2E, ::testing::Values(e2e::kDefaultWallClock, e2e::kSecondWallClock),
                         [](const auto& info) { return e2e::clockName(info.param); });

}  // namespace
