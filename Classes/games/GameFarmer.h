#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "framework/GameScene.h"

namespace engine {
class Event;
class Layer;
class LayerColor;
class Scene;
class SkeletonAnimation;
class Sprite;
class Touch;
}  // namespace engine

// One plot of the field: how many drops its plant has taken.
class Farm : public engine::Ref {
 public:
  static Farm* create();
  // A fully grown plant counts no more hits.
  static constexpr int kGrown = 5000;
  int progress = 0;
};

// Rides on each water drop (tag 0) to remember where the drop was a frame ago, so the
// drop can turn along its arc.
class Water : public engine::Node {
 public:
  static Water* create();
  engine::Vec2 lastPosition;
};

// The farmer: the hero works nine plots in seven steps. 0 plant, 1 water with the can,
// 2 fertilize, 3 the sun ripens the fruit, 4 chase three crows, 5 shake the fruit into
// the basket, 6 the end. A step ends when its count reaches 9; every play grows the other
// crop (tomato or corn).
class GameFarmer : public GameScene {
 public:
  static constexpr int kPlotCount = 9;
  static constexpr int kCrowCount = 3;
  static constexpr int kDone = 9;  // a step's count when it is over

  enum Step { STEP_PLANT, STEP_WATER, STEP_FERTILIZE, STEP_SUN, STEP_CROWS, STEP_HARVEST, STEP_END };

  // The position tables, by role; entry i of each belongs to plot i.
  enum Table {
    STAND_POINTS,  // where the farmer works plot i; entry 9 is home
    PLOT_POINTS,
    TOMATO_PLANT_POINTS,
    CORN_PLANT_POINTS,
    TOMATO_FRUIT_POINTS,
    CORN_FRUIT_POINTS,
    FERTILIZER_POINTS,
    CROW_PERCHES,  // four, in shuffled order; the fourth stays free
    TABLE_COUNT
  };

  // Crow states, in the crow's tag.
  enum CrowState { CROW_FLYING = 1, CROW_PERCHED = 3, CROW_HIT = 4 };
  // Fruit states in step 5, in the fruit's tag.
  enum FruitState { FRUIT_ON_PLANT = 0, FRUIT_PICKED = 1 };
  static constexpr int kHomeTag = 9;  // the farmer at home; else the plot or crow it works on

  static engine::Scene* createScene();
  bool init() override;

  // --- Set-up
  void addCache();
  void initGame();
  void setAllPosition();
  void makeBg();
  void gameBegin() override;
  void setFaceSlot(int n);

  // --- The step machine
  void makeStep();
  void playGame();
  // Every event of the play: skeleton completions (code = the finished track, n = whole
  // passes), delayed calls and direct calls.
  void farmerEndListener(engine::Node* node, int code, int n);
  void endGame();
  // Plants corn on every plot at once.
  void debugPlay(int n);

  // --- Water
  void waterAnimation(float dt);
  void checkWater(engine::Node* drop);
  void waterUpdate();
  void update(float dt) override;

  // --- Touch
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  // A finger taken away ends as a lifted one does (the frame's default), so the can
  // never pours on by itself.
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchAbandoned(engine::Touch* touch, engine::Event* event) override;

  // --- What the play stands at (read-only)
  int currentStep() const { return step; }
  int stepCount() const { return count; }
  bool isTomato() const { return cropKind; }
  bool watering() const { return isWatering; }
  bool takesInput() const { return inputReady; }
  int plotProgress(int plot) const;
  engine::Vec2 tablePoint(int table, int i) const;
  engine::SkeletonAnimation* farmer() const { return farmerSkeleton; }
  engine::Sprite* spout() const { return spoutSprite; }
  engine::Sprite* can() const { return canSprite; }
  engine::LayerColor* basket() const { return basketLayer; }
  const std::vector<engine::RefPtr<engine::SkeletonAnimation>>& plantList() const { return plants; }
  const std::vector<engine::RefPtr<engine::SkeletonAnimation>>& crowList() const { return crows; }
  const std::vector<engine::RefPtr<engine::Sprite>>& fruitList() const { return fruits; }
  const std::vector<engine::RefPtr<engine::Sprite>>& dropList() const { return waterDrops; }

 private:
  // Steps 0-2 and their events.
  void makeSoilMark(int plot);
  void soilMarkDone(int plot);
  void plantCrop(int plot);
  void plantGrown(engine::Node* plant);
  void fertilized(int plot);
  // Steps 3-5 and their events.
  void makeSun();
  void makeCrows();
  void makeBasket();
  void sunShines(engine::Node* sun, int n);
  void sunSets(engine::Node* sun, int n);
  void crowPerched(engine::Node* crow);
  void crowHit(int crow);
  void crowFlees(engine::Node* crow);
  void farmerBackHome();
  void fruitInBasket(engine::Node* fruit);
  void chaseCrow();
  void pickFruit();
  // The step is over: the next one, with its card.
  void endStepWhenDone();
  void awardCard(int card);

  // The farmer starts an animation afresh.
  void farmerPlays(int track, const char* animation, bool loop);
  // A sparkle over a plot, shown after 1 s for 2 s.
  void sparkleOverPlot(int plot);
  void sparkleAt(const engine::Size& size, const engine::Vec2& at, int kind);
  // Back-row plots sit behind the middle picture, front-row ones behind the front picture.
  engine::Node* plotLayer(int plot, bool above) const;
  engine::Vec2& point(int table, int i);
  void startWater();
  void stopWater();
  void setCanFace(int face);
  void takeDrop(engine::Node* drop);

  engine::Size winSize;
  bool isWatering = false;
  bool cropKind = true;  // true tomato, false corn
  bool inputReady = false;
  int count = 0;
  int step = 0;
  engine::Vec2 touchPoint;

  // The play's nodes; playLayer holds them all and goes with them on a rebuild.
  engine::Layer* playLayer = nullptr;
  engine::Sprite* bgBack = nullptr;
  engine::Sprite* bgMiddle = nullptr;
  engine::Sprite* bgFront = nullptr;
  engine::Sprite* canSprite = nullptr;
  engine::Sprite* spoutSprite = nullptr;
  engine::SkeletonAnimation* farmerSkeleton = nullptr;  // cleared when it leaves the field
  engine::LayerColor* basketLayer = nullptr;

  std::vector<std::vector<engine::Vec2>> positionTables;
  std::vector<engine::RefPtr<engine::SkeletonAnimation>> plants;
  std::vector<engine::RefPtr<engine::SkeletonAnimation>> crows;
  std::vector<engine::RefPtr<engine::Sprite>> fruits;
  std::vector<engine::RefPtr<engine::Sprite>> waterDrops;
  std::vector<engine::RefPtr<engine::Sprite>> fertilizers;
  engine::Rect plotRects[kPlotCount];
  std::vector<engine::RefPtr<Farm>> farms;
};
