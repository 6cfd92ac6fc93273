// Step 3: the oil can pours while it is held over the engine and the gauge fills.
#include "mechanic/MechanicTest.h"

namespace {

class OilTest : public MechanicTest {
 protected:
  void SetUp() override {
    MechanicTest::SetUp();
    playToStep(3);
    can = game()->skeleton();
    ASSERT_NE(can, nullptr);
  }
  float gauge() const { return part(0)->getScaleX(); }
  std::string canPlays(int track) const { return playing(can, track); }

  // The can's tag (the animation it is at) and the animation on one of its tracks.
  struct CanShows {
    int tag;
    int track;
    const char* animation;
    bool loops;
  };
  bool canShows(const CanShows& s) const {
    engine::TrackEntry* entry = can->getCurrent(s.track);
    return can->getTag() == s.tag && canPlays(s.track) == s.animation && entry && entry->getLoop() == s.loops;
  }
  std::string now() const {
    return "tag " + std::to_string(can->getTag()) + ", tracks 0 \"" + canPlays(0) + "\", 31 \"" + canPlays(31) +
           "\", 32 \"" + canPlays(32) + "\"";
  }

  engine::SkeletonAnimation* can = nullptr;
};

TEST_F(OilTest, TheCanTiltsPoursAndComesBackAsTheFingerHoldsAndLifts) {
  struct Case {
    const char* what;
    float hold;                   // seconds the finger stays on the can
    CanShows held;                // as it lifts
    std::vector<CanShows> after;  // one after another once it has lifted
  };
  // The tilts "2" and "3" take 0.5 s each; then the pouring loop "4".
  const Case cases[] = {
      {"lifted in the first tilt", 0.2f, {2, 31, "2", false}, {{6, 32, "6", false}, {1, 0, "1", true}}},
      {"lifted in the second tilt", 0.7f, {3, 31, "3", false}, {{6, 32, "6", false}, {1, 0, "1", true}}},
      {"lifted while pouring", 1.3f, {4, 0, "4", true}, {{5, 32, "5", false}, {6, 32, "6", false}, {1, 0, "1", true}}},
  };
  for (const Case& c : cases) {
    touchDown(kCanX, kCanY);
    advance(c.hold);
    EXPECT_TRUE(canShows(c.held)) << c.what << ": " << now();
    touchUp(kCanX, kCanY);
    for (const CanShows& next : c.after)
      EXPECT_TRUE(waitFor([&] { return canShows(next); }, 1)) << c.what << ", then " << next.animation << ": " << now();
    rest();
  }
}

TEST_F(OilTest, LiftingTheFingerDuringTheTiltPoursNothingAndTheCanGoesBack) {
  touchDown(kCanX, kCanY);
  tick();
  EXPECT_EQ(canPlays(31), "2");
  EXPECT_TRUE(soundPlayingNow("snd_oil.mp3"));
  advance(0.7f);
  EXPECT_EQ(canPlays(31), "3");
  touchUp(kCanX, kCanY);
  EXPECT_FALSE(soundPlayingNow("snd_oil.mp3"));
  EXPECT_EQ(canPlays(32), "6");
  ASSERT_TRUE(waitFor([&] { return canPlays(0) == "1"; }, 1)) << "its own end brings it back";
  EXPECT_EQ(can->getTag(), 1);
  EXPECT_EQ(gauge(), 0);
}

TEST_F(OilTest, TheGaugeKeepsItsLevelBetweenPoursAndAFullGaugeEndsTheStep) {
  // The tilts take 1 s; then 0.3 of the gauge a second.
  touchDown(kCanX, kCanY);
  advance(1.0f + 1.0f);
  EXPECT_EQ(canPlays(0), "4");
  touchUp(kCanX, kCanY);
  const float level = gauge();
  EXPECT_NEAR(level, 0.3f, 0.03f);
  EXPECT_EQ(canPlays(32), "5") << "after a pour, \"5\" then \"6\"";
  ASSERT_TRUE(waitFor([&] { return canPlays(32) == "6"; }, 1));
  ASSERT_TRUE(waitFor([&] { return canPlays(0) == "1"; }, 1));
  EXPECT_FLOAT_EQ(gauge(), level);

  rest();
  touchDown(kCanX, kCanY);
  advance(1.0f);
  EXPECT_FLOAT_EQ(gauge(), level) << "nothing fills while the can tilts";
  const float rest = (1 - level) / 0.3f;
  advance(rest - 0.1f);
  EXPECT_EQ(step(), 3);
  advance(0.2f);
  EXPECT_EQ(step(), 4) << "full";
  EXPECT_FALSE(soundPlayingNow("snd_oil.mp3"));
  EXPECT_EQ(gauge(), 1);
  touchUp(kCanX, kCanY);
  ASSERT_TRUE(waitFor([&] { return slotRowItem(2) != nullptr; }, 3));
  EXPECT_TRUE(shows(slotRowItem(2), "3.png"));
}

TEST_F(OilTest, ATouchAwayFromTheEngineDoesNothing) {
  tap(300, 300);
  advance(0.5f);
  EXPECT_EQ(canPlays(0), "1");
  EXPECT_FALSE(played("snd_oil.mp3"));
}

}  // namespace
