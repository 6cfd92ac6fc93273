#pragma once
// The farmer played through the harness, as a child plays it: taps on the plots, a
// finger held on the plants for the water, taps on the crows and the fruit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Util.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/GameFarmer.h"
#include "support/JobTest.h"

class FarmerTest : public engine_test::JobTest {
 protected:
  FarmerTest() : JobTest(GAME_FARMER) {}

  static constexpr float kH = 614;
  // Where a child finds each plot, its plants and its fertilizer spot.
  static constexpr float kPlots[9][2] = {{360, 254}, {512, 254}, {657, 254}, {807, 254}, {290, 169},
                                         {441, 169}, {587, 169}, {737, 169}, {875, 169}};
  static constexpr float kTomatoPlants[9][2] = {{351, 364}, {503, 364}, {649, 364}, {798, 364}, {281, 280},
                                                {432, 280}, {578, 280}, {728, 280}, {866, 280}};
  static constexpr float kCornPlants[9][2] = {{359, 388}, {511, 388}, {657, 388}, {806, 388}, {289, 313},
                                              {440, 313}, {586, 313}, {736, 313}, {874, 313}};
  static constexpr float kFertilizer[9][2] = {{362, 236}, {513, 236}, {659, 236}, {808, 236}, {291, 151},
                                              {443, 151}, {588, 151}, {738, 151}, {876, 151}};

  GameFarmer* farmer() { return job<GameFarmer>(); }
  GameFarmer* openAndStart() {
    openJob();
    startPlay();
    return farmer();
  }

  engine::Vec2 plot(int i) const { return {kPlots[i][0], kPlots[i][1]}; }
  engine::Vec2 plantAt(const GameFarmer* game, int i) const {
    return game->isTomato() ? engine::Vec2(kTomatoPlants[i][0], kTomatoPlants[i][1])
                            : engine::Vec2(kCornPlants[i][0], kCornPlants[i][1]);
  }
  engine::Vec2 fertilizerSpot(int i) const { return {kFertilizer[i][0], kFertilizer[i][1]}; }

  // Taps a plot and waits until the farmer is ready again.
  void plant(GameFarmer* game, int i) {
    tap(plot(i));
    EXPECT_TRUE(waitFor([&] { return game->takesInput() || game->currentStep() != GameFarmer::STEP_PLANT; }, 3))
        << "plot " << i;
    advance(0.15f);  // past the touch lock
  }
  void plantAll(GameFarmer* game) {
    for (int i = 0; i < 9; ++i) plant(game, i);
  }

  // A finger on each plant in turn, until it has grown; real drops from the can.
  void waterAll(GameFarmer* game) {
    touchDown(plantAt(game, 0).x, plantAt(game, 0).y);
    for (int i = 0; i < 9 && game->currentStep() == GameFarmer::STEP_WATER; ++i) {
      touchMove(plantAt(game, i).x, plantAt(game, i).y);
      EXPECT_TRUE(waitFor([&] { return game->plotProgress(i) == Farm::kGrown; }, 20)) << "plant " << i;
    }
    touchUp(plantAt(game, 8).x, plantAt(game, 8).y);
    advance(0.15f);
  }

  void fertilizeAll(GameFarmer* game) {
    for (int i = 0; i < 9; ++i) {
      tap(fertilizerSpot(i));
      EXPECT_TRUE(waitFor([&] { return game->takesInput() || game->currentStep() != GameFarmer::STEP_FERTILIZE; },
                          3))
          << "plot " << i;
      advance(0.15f);
    }
  }

  void chaseAllCrows(GameFarmer* game) {
    for (std::size_t k = 0; k < game->crowList().size(); ++k) {
      engine::SkeletonAnimation* crow = game->crowList()[k];
      EXPECT_TRUE(waitFor([&] { return crow->getTag() == GameFarmer::CROW_PERCHED && game->takesInput(); }, 10))
          << "crow " << k;
      tap(crow->getPosition());
      advance(0.15f);
    }
  }

  void harvestAll(GameFarmer* game) {
    const std::vector<engine::RefPtr<engine::Sprite>> fruits = game->fruitList();
    for (std::size_t k = 0; k < fruits.size(); ++k) {
      tap(fruits[k]->getPosition());
      EXPECT_TRUE(waitFor([&] { return game->takesInput() || game->currentStep() != GameFarmer::STEP_HARVEST; }, 4))
          << "fruit " << k;
      advance(0.15f);
    }
  }

  // Plays as a child does until the step begins (crows: once they are on their way).
  GameFarmer* playUpTo(int step) {
    GameFarmer* game = openAndStart();
    if (!game) return nullptr;
    if (step > GameFarmer::STEP_PLANT) plantAll(game);
    if (step > GameFarmer::STEP_WATER) waterAll(game);
    if (step > GameFarmer::STEP_FERTILIZE) fertilizeAll(game);
    if (step > GameFarmer::STEP_SUN) {
      EXPECT_TRUE(waitFor([&] { return game->currentStep() == GameFarmer::STEP_CROWS && !game->crowList().empty(); }, 9));
    }
    if (step > GameFarmer::STEP_CROWS) {
      chaseAllCrows(game);
      EXPECT_TRUE(waitFor([&] { return game->currentStep() == GameFarmer::STEP_HARVEST; }, 3));
    }
    if (step > GameFarmer::STEP_HARVEST) harvestAll(game);
    EXPECT_EQ(game->currentStep(), step);
    return game;
  }

  // A drop that lands on a point of the field now, as one at the end of its flight.
  void landDrop(GameFarmer* game, const engine::Vec2& at) {
    engine::Sprite* drop = engine::Sprite::create("game2_5_en/water.png");
    drop->setPosition(at);
    game->plantList().empty() ? game->addChild(drop) : game->plantList()[0]->getParent()->addChild(drop);
    game->checkWater(drop);
  }
  void landDrops(GameFarmer* game, const engine::Vec2& at, int n) {
    for (int i = 0; i < n; ++i) landDrop(game, at);
  }

  // The sprites on screen that show a frame.
  std::vector<engine::Sprite*> showing(const std::string& frame) const {
    std::vector<engine::Sprite*> found;
    for (auto* sprite : findAll<engine::Sprite>())
      if (shows(sprite, frame) && isShown(sprite)) found.push_back(sprite);
    return found;
  }
  std::string animationOn(engine::SkeletonAnimation* skeleton, int track) const {
    engine::TrackEntry* entry = skeleton ? skeleton->getCurrent(track) : nullptr;
    return entry && entry->getAnimation() ? entry->getAnimation()->getName() : std::string();
  }
};
