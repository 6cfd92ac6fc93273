// Step 0: the field, the taps on the plots and the farmer's planting.
#include <cmath>
#include <string>

#include "engine/physics/PhysicsScene.h"
#include "farmer/FarmerTest.h"

namespace {

using PlantingTest = FarmerTest;

// Opens the job without starting it, checks the field behind the cover, then shows that taps on a
// plot do not reach it until play begins.
TEST_F(PlantingTest, TheFieldOpensInAPhysicsSceneWithTheFarmerAtHome) {
  ASSERT_NE(openJob(), nullptr);
  GameFarmer* game = farmer();
  ASSERT_NE(game, nullptr);
  auto* scene = dynamic_cast<engine::PhysicsScene*>(runningScene());
  ASSERT_NE(scene, nullptr);
  // Gravity points down the screen, as y grows upwards here.
  EXPECT_EQ(scene->getPhysicsWorld()->getGravity(), engine::Vec2(0, -300));

  // Built behind the opening cover, and untouchable until the start.
  ASSERT_NE(game->farmer(), nullptr);
  EXPECT_EQ(game->farmer()->getPosition(), engine::Vec2(102, kH - 321));
  EXPECT_EQ(animationOn(game->farmer(), 0), "1-1");
  EXPECT_EQ(game->farmer()->getTag(), GameFarmer::kHomeTag);
  advance(1.2f);
  tap(plot(0));  // the start tap lands on the cover
  tap(plot(0));
  advance(0.2f);
  EXPECT_FALSE(played("game2_5_en/snd_feed.mp3"));

  advance(1.0f);
  EXPECT_TRUE(waitFor([&] { return played("game2_5_en/narr_01.mp3"); }, 1.1f)) << "the play's first narration";
  EXPECT_EQ(timesPlayed("game2_5_en/narr_01.mp3"), 1);
  EXPECT_EQ(game->currentStep(), GameFarmer::STEP_PLANT);
}

// Follows one planting from tap to plant on plot 3. Input stays closed from the tap until the
// plant appears, and the count rises at that moment.
TEST_F(PlantingTest, ATapOnAPlotSendsTheFarmerThereAndPlantsIt) {
  GameFarmer* game = openAndStart();
  const bool tomato = game->isTomato();
  tap(plot(3));
  tick();
  EXPECT_TRUE(played("game2_5_en/snd_feed.mp3"));
  EXPECT_FALSE(game->takesInput());
  EXPECT_EQ(game->farmer()->getPosition(), engine::Vec2(738, kH - 269)) << "stand point 3";
  EXPECT_EQ(animationOn(game->farmer(), 1), tomato ? "1-2" : "2-2");
  // While working, the farmer's tag is the index of the plot; at home it is kHomeTag again.
  EXPECT_EQ(game->farmer()->getTag(), 3);

  // The first pass of the planting turns the soil, which rises out of the ground in 0.3 s.
  ASSERT_TRUE(waitFor([&] { return !showing("1_1.png").empty(); }, 1));
  engine::Sprite* soil = showing("1_1.png")[0];
  EXPECT_EQ(soil->getTag(), 3);
  // The soil starts its own height below the plot line at 254 and climbs to it, and the plant
  // appears only when it has arrived.
  EXPECT_NEAR(soil->getPositionY(), 254 - soil->getContentSize().height, 1);
  ASSERT_TRUE(waitFor([&] { return !game->plantList().empty(); }, 0.5f));
  EXPECT_NEAR(soil->getPositionX(), 807.6666, 0.01);
  EXPECT_NEAR(soil->getPositionY(), 254, 0.01);

  engine::SkeletonAnimation* planted = game->plantList()[0];
  EXPECT_EQ(planted->getTag(), 3);
  EXPECT_EQ(planted->getPosition(), tomato ? engine::Vec2(798, kH - 250) : engine::Vec2(806, kH - 226));
  EXPECT_EQ(animationOn(planted, 0), "1");
  EXPECT_TRUE(played("sound/ui_base_4.mp3")) << "the sparkle";
  EXPECT_EQ(game->stepCount(), 1);
  EXPECT_TRUE(game->takesInput());
  EXPECT_EQ(animationOn(game->farmer(), 0), "1-1");
  EXPECT_EQ(game->farmer()->getTag(), GameFarmer::kHomeTag);
}

TEST_F(PlantingTest, TapsOnAPlantedPlotOrWhileTheFarmerWorksDoNothing) {
  GameFarmer* game = openAndStart();
  tap(plot(0));
  advance(0.2f);
  // At 0.2 s the touch lock is over, so this tap is refused because the farmer is busy.
  tap(plot(1));  // the farmer still plants plot 0
  ASSERT_TRUE(waitFor([&] { return game->takesInput(); }, 2));
  // Gives a wrongly remembered tap on plot 1 time to show itself as a second plant.
  advance(0.5f);
  EXPECT_EQ(game->plantList().size(), 1u);
  EXPECT_EQ(timesPlayed("game2_5_en/snd_feed.mp3"), 1);

  // Now the farmer is free, so the refusal can only come from the plot being taken.
  tap(plot(0));  // planted already
  advance(1.5f);
  EXPECT_EQ(game->plantList().size(), 1u);
  EXPECT_EQ(timesPlayed("game2_5_en/snd_feed.mp3"), 1);
  EXPECT_TRUE(game->takesInput());
  EXPECT_EQ(showing("1_1.png").size(), 1u);
}

// Reports the end of another pass by calling the listener directly while the soil is still rising,
// and expects one soil, one plant and one count.
TEST_F(PlantingTest, ALaterPassOfThePlantingAnimationPlantsNothingMore) {
  GameFarmer* game = openAndStart();
  tap(plot(2));
  ASSERT_TRUE(waitFor([&] { return !showing("1_1.png").empty(); }, 1));
  // A pass shorter than the soil's rise would end again before the soil is ready.
  game->farmerEndListener(game->farmer(), 1, 2);
  // Longer than the 0.3 s rise, so a second soil or plant would have appeared by now.
  advance(0.5f);
  EXPECT_EQ(showing("1_1.png").size(), 1u);
  EXPECT_EQ(game->plantList().size(), 1u);
  EXPECT_EQ(game->stepCount(), 1);
}

// Eight plantings leave the step open without a card. The ninth resets the count to 0, plays the
// card sound, hides the farmer and brings out the can, all by the time the step change is seen.
TEST_F(PlantingTest, TheNinthPlantingEndsTheStepAndTheCanComesOut) {
  GameFarmer* game = openAndStart();
  for (int i = 0; i < 8; ++i) plant(game, i);
  EXPECT_EQ(game->currentStep(), GameFarmer::STEP_PLANT);
  EXPECT_EQ(game->stepCount(), 8);
  EXPECT_FALSE(played("game2_5_en/card_0.mp3"));

  tap(plot(8));
  ASSERT_TRUE(waitFor([&] { return game->currentStep() == GameFarmer::STEP_WATER; }, 2));
  EXPECT_EQ(game->plantList().size(), 9u) << "in the same moment as the ninth plant";
  EXPECT_EQ(game->stepCount(), 0);
  EXPECT_TRUE(played("game2_5_en/card_0.mp3"));
  EXPECT_TRUE(played("game2_5_en/narr_02.mp3"));
  EXPECT_FALSE(game->farmer()->isVisible());
  ASSERT_NE(game->can(), nullptr);
  EXPECT_TRUE(shows(game->can(), "8_20.png"));
  EXPECT_EQ(game->can()->getPosition(), engine::Vec2(102, kH - 390));
  ASSERT_NE(game->spout(), nullptr);
  // The can stands at (102, 224). Subtracting (100, 110) and adding (148, 86) puts the spout at
  // (150, 200).
  EXPECT_EQ(game->spout()->getPosition(), engine::Vec2(102 - 100 + 148, kH - 390 - 110 + 86));
  EXPECT_TRUE(game->takesInput());
  // The card needs about two seconds to reach its slot, although its sound plays at once.
  advance(2.1f);
  EXPECT_TRUE(shows(slotRowItem(0), "1.png"));
}

}  // namespace
