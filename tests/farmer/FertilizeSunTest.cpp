// Step 2, the fertilizer on each plot, and step 3, the sun that ripens the fruit.
#include <string>

#include "farmer/FarmerTest.h"

namespace {

using FertilizeSunTest = FarmerTest;

// Feeds plot 6 and follows its mark from invisible to opaque, then taps the same spot again to see
// that neither the sound nor the count moves.
TEST_F(FertilizeSunTest, ATapOnAFertilizerSpotFeedsThatPlotOnce) {
  GameFarmer* game = playUpTo(GameFarmer::STEP_FERTILIZE);
  clearSounds();
  tap(fertilizerSpot(6));
  tick();
  EXPECT_TRUE(played("game2_5_en/snd_biryo.mp3"));
  EXPECT_FALSE(game->takesInput());
  EXPECT_EQ(animationOn(game->farmer(), 4), "3-2");
  EXPECT_EQ(game->farmer()->getPosition(), engine::Vec2(521, kH - 351));
  ASSERT_TRUE(waitFor([&] { return game->takesInput(); }, 1.5f));

  std::vector<engine::Sprite*> marks;
  // Searches without the isShown condition of showing(), since the mark still has opacity 0 at
  // this point.
  for (auto* sprite : findAll<engine::Sprite>())
    if (shows(sprite, "4_1.png")) marks.push_back(sprite);
  ASSERT_EQ(marks.size(), 1u);
  // This is the tapped spot itself: 614 - 463 = 151.
  EXPECT_EQ(marks[0]->getPosition(), engine::Vec2(588, kH - 463));
  EXPECT_EQ(marks[0]->getOpacity(), 0) << "it fades in";
  advance(1.9f);
  EXPECT_EQ(marks[0]->getOpacity(), 255);
  EXPECT_EQ(game->stepCount(), 1);
  EXPECT_EQ(animationOn(game->farmer(), 0), "3-1");
  EXPECT_EQ(game->farmer()->getPosition(), engine::Vec2(521, kH - 351)) << "it stays by the plot";

  tap(fertilizerSpot(6));  // fed already
  advance(1.0f);
  EXPECT_EQ(timesPlayed("game2_5_en/snd_biryo.mp3"), 1);
  EXPECT_EQ(game->stepCount(), 1);
}

// Follows the sun from rise to set with no touch needed to move it on. The waits add up, so
// changing one shifts every later check against the sun's timing.
TEST_F(FertilizeSunTest, TheNinthFeedSendsTheFarmerHomeAndTheSunRisesWithoutAnyTouch) {
  GameFarmer* game = playUpTo(GameFarmer::STEP_SUN);
  EXPECT_EQ(game->farmer()->getPosition(), engine::Vec2(102, kH - 321));
  EXPECT_TRUE(played("game2_5_en/snd_sun.mp3"));
  advance(2.2f);
  EXPECT_TRUE(shows(slotRowItem(2), "3.png"));

  std::vector<engine::Sprite*> suns = showing("5_2.png");
  ASSERT_EQ(suns.size(), 1u);
  engine::Sprite* sun = suns[0];
  EXPECT_NEAR(sun->getPositionY(), kH - 58, 0.5) << "risen after 1 s";
  EXPECT_EQ(showing("5_1.png").size(), 2u) << "its rays shine";
  EXPECT_EQ(sun->getChildByTag(0)->getOpacity(), 100);

  // Nothing takes a touch while the sun shines: not the fruit, not the plots.
  clearSounds();
  const engine::Vec2 fruit = game->fruitList()[0]->getPosition();
  // The pauses of 0.2 s after each tap outlast the touch lock, so the second tap is not refused
  // merely for following the first.
  tap(fruit);
  advance(0.2f);
  tap(fertilizerSpot(0));
  advance(0.2f);
  EXPECT_FALSE(played("game2_5_en/snd_fruit.mp3"));
  EXPECT_EQ(game->fruitList()[0]->getPosition(), fruit);

  // The fruit ripen within 4 s.
  advance(3.7f);
  const char* ripe = game->isTomato() ? "3_13.png" : "2_12.png";
  ASSERT_EQ(game->fruitList().size(), 9u);
  for (engine::Sprite* f : game->fruitList()) {
    EXPECT_TRUE(shows(f, ripe));
    EXPECT_FLOAT_EQ(f->getScale(), 1);
    EXPECT_EQ(f->getOpacity(), 255);
  }
  // No fruit may still show the unripe frame, which differs by crop.
  EXPECT_TRUE(showing(game->isTomato() ? "3_12.png" : "2_11.png").empty());

  // 5 s of sunshine, 1 s to set; the crows come a frame after it has gone, and no card.
  ASSERT_TRUE(waitFor([&] { return showing("5_2.png").empty(); }, 2.5f));
  // The order is strict: in the frame where the sun disappears there are no crows, and one tick
  // later all three exist and the step has changed.
  EXPECT_TRUE(game->crowList().empty());
  tick();
  EXPECT_EQ(game->currentStep(), GameFarmer::STEP_CROWS);
  EXPECT_EQ(game->crowList().size(), 3u);
  advance(2.2f);
  EXPECT_EQ(slotRowItem(3), nullptr) << "no card for the sun";
  EXPECT_EQ(timesPlayed("game2_5_en/card_0.mp3"), 0) << "since the sun rose";
}

}  // namespace
