/*
 * Checks a clock advanced by hand, a real clock that starts near zero, and a wall clock whose
 * source can be swapped.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "engine/platform/Clock.h"

namespace {

TEST(ClockTest, ManualClockMovesOnlyWhenAdvanced) {
  engine::ManualClock clock;
  EXPECT_EQ(clock.now(), 0.0);
  for (int i = 0; i < 60; ++i) clock.advance(1.0 / 60.0);
  // Sixty rounded steps of 1/60 need not add up to exactly 1, hence the tolerance.
  EXPECT_NEAR(clock.now(), 1.0, 1e-9);
}

TEST(ClockTest, RealClockStartsNearZeroAndNeverGoesBack) {
  engine::RealClock clock;
  double a = clock.now();
  double b = clock.now();
  EXPECT_GE(a, 0.0);
  EXPECT_LT(a, 1.0);
  EXPECT_GE(b, a);
}

TEST(ClockTest, WallClockCanBeInjectedAndRestored) {
  engine::setWallClock([] { return std::time_t(1612345638); });
  EXPECT_EQ(engine::wallClockSeconds(), std::time_t(1612345638));
  engine::setWallClock(nullptr);
  std::time_t before = std::time(nullptr);
  std::time_t got = engine::wallClockSeconds();
  // Readings taken before and after bracket the restored clock.
  EXPECT_GE(got, before);
  EXPECT_LE(got, std::time(nullptr));
}

}  // namespace
