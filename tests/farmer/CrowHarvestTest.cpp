// Step 4, the crows, step 5, the harvest into the basket, and the end.
#include <string>

#include "farmer/FarmerTest.h"

namespace {

using CrowHarvestTest = FarmerTest;

// Checks the crows twice: at the start, where they are invisible at scale 0 beyond the perches,
// and again once they have landed at full size.
TEST_F(CrowHarvestTest, CrowsComeFromTheUpperRightToThreeOfTheFourPerches) {
  GameFarmer* game = playUpTo(GameFarmer::STEP_CROWS);
  const engine::Vec2 perches[] = {{355, 380}, {510, 360}, {650, 410}, {800, 390}};
  for (std::size_t k = 0; k < game->crowList().size(); ++k) {
    engine::SkeletonAnimation* crow = game->crowList()[k];
    EXPECT_GE(crow->getPositionX(), 900);
    EXPECT_LT(crow->getPositionX(), 1024);
    EXPECT_GE(crow->getPositionY(), 500);
    EXPECT_LT(crow->getPositionY(), 614);
    EXPECT_EQ(crow->getScale(), 0);
    EXPECT_EQ(crow->getTag(), GameFarmer::CROW_FLYING);
    EXPECT_EQ(animationOn(crow, 0), "1");
  }
  EXPECT_EQ(animationOn(game->farmer(), 0), "4-1");
  // Only the last crow is awaited, yet the loop below expects all three to be perched by then.
  ASSERT_TRUE(waitFor([&] { return game->crowList()[2]->getTag() == GameFarmer::CROW_PERCHED; }, 12));
  int used[4] = {};
  for (engine::SkeletonAnimation* crow : game->crowList()) {
    EXPECT_EQ(crow->getScale(), 1);
    EXPECT_EQ(animationOn(crow, 0), "3");
    // The comparison is exact and adds 1 on a match, so a crow must stop precisely on its perch.
    for (int p = 0; p < 4; ++p) used[p] += crow->getPosition() == perches[p];
  }
  EXPECT_EQ(used[0] + used[1] + used[2] + used[3], 3);
  // Together with the sum of 3, at most one crow per perch means three different perches are taken
  // and one stays empty.
  for (int p = 0; p < 4; ++p) EXPECT_LE(used[p], 1);
  EXPECT_TRUE(played("game2_5_en/snd_crow.mp3"));
  EXPECT_TRUE(played("game2_5_en/narr_04.mp3"));
}

TEST_F(CrowHarvestTest, AFlyingCrowCannotBeChasedAPerchedOneCan) {
  GameFarmer* game = playUpTo(GameFarmer::STEP_CROWS);
  engine::SkeletonAnimation* crow = game->crowList()[0];
  // Waiting for more than half size makes the tap land on a visible crow, so its refusal comes
  // from the flying state and not from a crow too small to hit.
  ASSERT_TRUE(waitFor([&] { return crow->getScale() > 0.5f && crow->getTag() == GameFarmer::CROW_FLYING; }, 5));
  tap(crow->getPosition());
  tick();
  EXPECT_FALSE(played("game2_5_en/snd_crow_hit.mp3"));
  EXPECT_EQ(crow->getTag(), GameFarmer::CROW_FLYING);
  // An empty name means that nothing plays on the track the farmer uses for the hit.
  EXPECT_EQ(animationOn(game->farmer(), 8), "");

  ASSERT_TRUE(waitFor([&] { return crow->getTag() == GameFarmer::CROW_PERCHED; }, 5));
  // Lets the touch lock of the earlier tap run out.
  advance(0.15f);
  tap(crow->getPosition());
  tick();
  EXPECT_TRUE(played("game2_5_en/snd_crow_hit.mp3"));
  EXPECT_TRUE(played("game2_5_en/snd_crow_hide.mp3"));
  EXPECT_EQ(crow->getTag(), GameFarmer::CROW_HIT);
  EXPECT_EQ(animationOn(crow, 12), "4");
  EXPECT_EQ(animationOn(game->farmer(), 8), "4-2");
  // The farmer jumps to a point 100 left of the crow and 30 below it.
  EXPECT_EQ(game->farmer()->getPosition(), crow->getPosition() - engine::Vec2(100, 30));
  EXPECT_FALSE(game->takesInput()) << "one crow at a time";

  // Animation "5" on track 0 marks the end of the hit. The crow counts towards the step then, and
  // the farmer goes home shortly after.
  ASSERT_TRUE(waitFor([&] { return animationOn(crow, 0) == "5"; }, 1));
  EXPECT_EQ(game->stepCount(), 1);
  ASSERT_TRUE(waitFor([&] { return game->takesInput(); }, 1));
  EXPECT_EQ(game->farmer()->getPosition(), engine::Vec2(102, kH - 321));
  EXPECT_EQ(animationOn(game->farmer(), 0), "4-1");
  advance(1.0f + 4.0f);  // it waits, then flies off shrinking
  EXPECT_EQ(crow->getScale(), 0);
}

TEST_F(CrowHarvestTest, TheThirdCrowEndsTheStepAfterItsHitNotAtTheTap) {
  GameFarmer* game = playUpTo(GameFarmer::STEP_CROWS);
  for (int k = 0; k < 3; ++k) {
    engine::SkeletonAnimation* crow = game->crowList()[k];
    // Both conditions are needed: a crow may have landed while the farmer is still busy with the
    // one before.
    ASSERT_TRUE(waitFor([&] { return crow->getTag() == GameFarmer::CROW_PERCHED && game->takesInput(); }, 10));
    tap(crow->getPosition());
    tick();
    if (k == 2) {
      EXPECT_EQ(game->currentStep(), GameFarmer::STEP_CROWS);
      // Planting, watering and fertilizing have each played the card sound once, and the sun plays
      // none. The fourth comes when the step changes, not with the tap.
      EXPECT_EQ(timesPlayed("game2_5_en/card_0.mp3"), 3);
      ASSERT_TRUE(waitFor([&] { return game->currentStep() == GameFarmer::STEP_HARVEST; }, 1));
      EXPECT_EQ(animationOn(crow, 0), "5");
      EXPECT_EQ(timesPlayed("game2_5_en/card_0.mp3"), 4);
    }
    advance(0.15f);
  }
  advance(2.2f);
  // Slot 3 holds the fourth card, as the sun took no slot.
  EXPECT_TRUE(shows(slotRowItem(3), "4.png"));
}

TEST_F(CrowHarvestTest, TheHarvestFillsTheBasketSpotsInOrderAndEndsThePlay) {
  GameFarmer* game = playUpTo(GameFarmer::STEP_HARVEST);
  EXPECT_EQ(game->farmer(), nullptr) << "the farmer leaves the field";
  EXPECT_TRUE(findAll<engine::SkeletonAnimation>().size() == 9 + 3) << "the plants and the crows";
  ASSERT_NE(game->basket(), nullptr);
  EXPECT_EQ(game->basket()->getPosition(), engine::Vec2(512, 0));
  // Child 0 of the basket is the layer that receives the caught fruit, so its child count is the
  // number of fruit in the basket.
  engine::Node* back = game->basket()->getChildByTag(0);
  ASSERT_NE(back, nullptr);
  for (engine::Node* part : game->basket()->getChildren())
    EXPECT_EQ(part->getDisplayedOpacity(), 255) << "the basket's pictures show through its clear layer";
  EXPECT_TRUE(played("game2_5_en/narr_05.mp3"));

  const bool tomato = game->isTomato();
  // Indexed by catch order, then crop (0 tomato, 1 corn), then x and y. The y values count down
  // from the top edge: the first tomato belongs at (64, h - 58.5), the first corn at (54, h -
  // 63.5).
  const float spots[9][2][2] = {{{64, 58.5f}, {54, 63.5f}},     {{98.5f, 61.5f}, {79, 47.5f}},
                                {{140.5f, 62.5f}, {103, 62.5f}}, {{180.5f, 74.5f}, {129, 47.5f}},
                                {{215.5f, 72.5f}, {149, 64.5f}}, {{74.5f, 35.5f}, {172, 47.5f}},
                                {{129.5f, 28.2f}, {196, 64.5f}}, {{174.5f, 29.7f}, {204, 39.5f}},
                                {{216.5f, 38.5f}, {218, 64.5f}}};
  const float h = back->getContentSize().height;
  // Picked in an order of their own: the spots still fill from 0.
  const int order[9] = {8, 0, 4, 2, 6, 1, 7, 3, 5};
  for (int k = 0; k < 9; ++k) {
    engine::Sprite* fruit = game->fruitList()[order[k]];
    // Starts the sound count afresh, so the single pick sound checked below belongs to this fruit.
    clearSounds();
    tap(fruit->getPosition());
    tick();
    EXPECT_TRUE(played("game2_5_en/snd_fruit.mp3"));
    EXPECT_EQ(fruit->getTag(), GameFarmer::FRUIT_PICKED);
    advance(0.2f);
    tap(fruit->getPosition());  // falling already
    // The ninth fruit ends the step, so the wait also accepts a step change in place of returning
    // input.
    ASSERT_TRUE(waitFor([&] { return game->takesInput() || game->currentStep() != GameFarmer::STEP_HARVEST; }, 3));
    EXPECT_EQ(timesPlayed("game2_5_en/snd_fruit.mp3"), 1) << "fruit " << k;
    EXPECT_TRUE(played("game2_5_en/snd_basket.mp3"));
    EXPECT_FALSE(fruit->isVisible());
    // The picked sprite stops at y 100 and is hidden; what lies in the basket is a separate
    // sprite.
    EXPECT_EQ(fruit->getPositionY(), 100);
    ASSERT_EQ(back->getChildrenCount(), static_cast<std::size_t>(k + 1));
    // The newest catch is the last child.
    auto* caught = dynamic_cast<engine::Sprite*>(back->getChildren().back());
    ASSERT_NE(caught, nullptr);
    EXPECT_EQ(caught->getPosition(), engine::Vec2(spots[k][tomato ? 0 : 1][0], h - spots[k][tomato ? 0 : 1][1]))
        << "spot " << k;
    EXPECT_FLOAT_EQ(caught->getRotation(), fruit->getRotation()) << "it keeps the turn it fell with";
    EXPECT_TRUE(shows(caught, tomato ? "3_13.png" : "2_12.png"));
    EXPECT_NEAR(game->basket()->getPositionX(), fruit->getPositionX(), 0.5) << "the basket went under it";
    advance(0.15f);
  }
  EXPECT_EQ(game->currentStep(), GameFarmer::STEP_END);
  advance(2.2f);
  EXPECT_TRUE(shows(slotRowItem(4), "5.png"));
  // About 2.35 s have passed since the last catch (0.15 + 2.2), so the end sound is not due yet.
  // The next wait covers the time up to about 3.35 s.
  EXPECT_FALSE(played("sound/end.mp3"));
  EXPECT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 1.0f)) << "3 s after the last fruit";
}

// When the end sound plays, the field has already been reset for another round: lists empty,
// farmer at home, step back to planting and the crop switched.
TEST_F(CrowHarvestTest, TheEndingLeavesTheFieldReadyWithTheOtherCrop) {
  GameFarmer* game = playUpTo(GameFarmer::STEP_END);
  // Read before the ending, which flips the value.
  const bool tomato = game->isTomato();
  ASSERT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 3.5f));
  EXPECT_NE(game->isTomato(), tomato);
  EXPECT_EQ(game->currentStep(), GameFarmer::STEP_PLANT);
  EXPECT_TRUE(game->plantList().empty());
  EXPECT_TRUE(game->fruitList().empty());
  EXPECT_TRUE(game->crowList().empty());
  ASSERT_NE(game->farmer(), nullptr);
  EXPECT_EQ(game->farmer()->getPosition(), engine::Vec2(102, kH - 321));
  EXPECT_EQ(animationOn(game->farmer(), 0), "1-1");
  EXPECT_EQ(game->tablePoint(GameFarmer::PLOT_POINTS, 0), engine::Vec2(360, kH - 360)) << "the plots are free again";
  EXPECT_EQ(game->basket(), nullptr);
}

TEST_F(CrowHarvestTest, AReplayOnTheSameSceneGrowsTheOtherCrop) {
  Util::getInstance()->isGameAutoPlay = false;  // the ending's tap plays this job again
  GameFarmer* game = playUpTo(GameFarmer::STEP_END);
  const bool first = game->isTomato();
  ASSERT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 3.5f));
  advance(3.1f);
  tap(kCentreX, kCentreY);
  advance(1.6f);  // the fade, then the opening again
  // The job object is reused, so the other crop has to come from the reset at the ending and not
  // from a new game.
  ASSERT_EQ(farmer(), game) << "the same scene";
  // The first play also used narr_01, so the old record has to go before waiting for it again.
  clearSounds();
  startPlay();
  ASSERT_TRUE(waitFor([&] { return played("game2_5_en/narr_01.mp3"); }, 1.1f));

  plant(game, 0);
  ASSERT_EQ(game->plantList().size(), 1u);
  EXPECT_NE(game->isTomato(), first);
  // The plant's position depends on the crop: (351, 364) for a tomato and (359, 388) for corn,
  // both on plot 0.
  EXPECT_EQ(game->plantList()[0]->getPosition(),
            game->isTomato() ? engine::Vec2(351, kH - 250) : engine::Vec2(359, kH - 226));
}

}  // namespace
