// Step 2: seven dirt spots wiped away with the cloth, then seven bolts tightened.
#include "mechanic/MechanicTest.h"

namespace {

class WipingTest : public MechanicTest {
 protected:
  void SetUp() override {
    MechanicTest::SetUp();
    playToStep(2);
  }
  // The target list holds the spots first and the bolts once the mode is 1, so this index means a
  // spot only before that change.
  engine::Sprite* spot(int k) const { return game()->targetList()[k].get(); }
  std::vector<engine::SkeletonAnimation*> spanners() const { return findAll<engine::SkeletonAnimation>(); }
};

TEST_F(WipingTest, OnlyStrokesOfATenthOfTheSpotsWidthCount) {
  // The spots are 80 wide: strokes of 8 points count, shorter ones never do.
  wipe(0, 40, 3.9f);
  EXPECT_EQ(spot(0)->getOpacity(), 255);
  wipe(0, 1, 8);
  EXPECT_EQ(spot(0)->getOpacity(), 245);
  EXPECT_TRUE(played("snd_towel.mp3"));
  EXPECT_FALSE(soundPlayingNow("snd_towel.mp3")) << "stops with the finger";
}

TEST_F(WipingTest, ASpotFadesByTenEachStrokeAndGoesAtTheTwentieth) {
  struct Case {
    int strokes;  // in all, so far
    int opacity;
  };
  // Nineteen strokes take 255 down to 65, and the twentieth drops the rest to 0 at once. The ten
  // strokes after that must neither change the opacity nor count a second success.
  const Case cases[] = {{1, 245}, {2, 235}, {10, 155}, {19, 65}, {20, 0}, {30, 0}};
  int done = 0;
  for (const Case& c : cases) {
    wipe(1, c.strokes - done);
    done = c.strokes;
    EXPECT_EQ(spot(1)->getOpacity(), c.opacity) << c.strokes << " strokes";
  }
  EXPECT_EQ(game()->successes(), 1) << "one clean spot, counted once";
}

TEST_F(WipingTest, TheSeventhCleanSpotBringsTheBoltsTwoSecondsLater) {
  for (int k = 0; k < 6; ++k) wipe(k, 20);
  touchDown(kSpots[6][0], kSpots[6][1]);
  // The first move is 10 points from the touch and the later ones 20 apart, all above the 8
  // needed, so 20 moves make 20 strokes without lifting the finger.
  for (int i = 0; i < 20; ++i) touchMove(kSpots[6][0] + (i % 2 ? -10 : 10), kSpots[6][1]);
  EXPECT_FALSE(ready());
  EXPECT_FALSE(soundPlayingNow("snd_towel.mp3")) << "stopped though the finger is down";
  EXPECT_TRUE(played("sound/ui_base_4.mp3"));
  touchUp(kSpots[6][0], kSpots[6][1]);
  const double clean = elapsed();
  ASSERT_TRUE(waitFor([&] { return game()->currentMode() == 1; }, 3));
  EXPECT_NEAR(elapsed() - clean, 2.0, 0.05);
  EXPECT_TRUE(ready());
  EXPECT_TRUE(played("narr_03.mp3"));
  EXPECT_EQ(game()->targetList().size(), 7u) << "the seven bolts";
}

TEST_F(WipingTest, ABoltIsTightenedOnceAndTheSeventhEndsTheStep) {
  for (int k = 0; k < 7; ++k) wipe(k, 20);
  ASSERT_TRUE(waitFor([&] { return game()->currentMode() == 1 && ready(); }, 3));

  tap(kBolts[0][0], kBolts[0][1]);
  EXPECT_TRUE(played("snd_bolt.mp3"));
  ASSERT_EQ(spanners().size(), 1u);
  EXPECT_FALSE(isShown(game()->targetList()[0].get())) << "the skeleton turns in its place";
  rest();
  tap(kBolts[1][0], kBolts[1][1]);
  // The refused tap must not use the bolt up, since the loop below still tightens bolt 1.
  EXPECT_EQ(spanners().size(), 1u) << "no second bolt while one is being tightened";
  ASSERT_TRUE(waitReady(2));
  // Seven clean spots came before, yet the count is 1: it starts afresh with the bolts.
  EXPECT_EQ(game()->successes(), 1);
  rest();
  // Forgets the sound of the first tightening, which would otherwise satisfy played() below.
  clearSounds();
  tap(kBolts[0][0], kBolts[0][1]);
  EXPECT_FALSE(played("snd_bolt.mp3")) << "a used bolt";
  EXPECT_EQ(spanners().size(), 1u);
  rest();

  // Bolts 1 to 5 join bolt 0, which makes six skeletons and leaves the seventh bolt to end the
  // step.
  for (int b = 1; b < 6; ++b) tightenBolt(b);
  EXPECT_EQ(spanners().size(), 6u) << "tightened bolts keep their skeletons";
  EXPECT_EQ(slotRowItem(1), nullptr);
  tap(kBolts[6][0], kBolts[6][1]);
  ASSERT_TRUE(waitFor([&] { return step() == 3; }, 2));
  EXPECT_FALSE(ready());
  ASSERT_TRUE(waitFor([&] { return slotRowItem(1) != nullptr; }, 3));
  EXPECT_TRUE(shows(slotRowItem(1), "2.png"));
  EXPECT_TRUE(played("card_1.mp3"));
}

}  // namespace
