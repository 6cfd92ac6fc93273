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

  engine::SkeletonAnimation* can = nullptr;
};

TEST_F(OilTest, TheCansAnimationsFollowItsTag) {
  struct Case {
    int tag;
    int code;
    int tagAfter;
    int track;
    const char* animation;
    bool loops;
  };
  const Case cases[] = {
      // A tilt finished: "2" leads to "3", "3" to the pouring loop.
      {2, 31, 3, 31, "3", false},
      {3, 31, 4, 0, "4", true},
      // Pouring stops.
      {1, 32, 1, 0, "1", true},
      {2, 32, 6, 32, "6", false},
      {3, 32, 6, 32, "6", false},
      {4, 32, 5, 32, "5", false},
      {5, 32, 6, 32, "6", false},
      {6, 32, 1, 0, "1", true},
  };
  for (const Case& c : cases) {
    can->clearTracks();
    can->setTag(c.tag);
    game()->mechanicCallBack(nullptr, c.code, 0);
    EXPECT_EQ(can->getTag(), c.tagAfter) << "tag " << c.tag << ", code " << c.code;
    EXPECT_EQ(canPlays(c.track), c.animation) << "tag " << c.tag << ", code " << c.code;
    engine::TrackEntry* entry = can->getCurrent(c.track);
    EXPECT_TRUE(entry && entry->getLoop() == c.loops) << "tag " << c.tag << ", code " << c.code;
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
