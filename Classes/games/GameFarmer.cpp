/*
 * Runs the farming game as a chain of steps: plant the plots, water, fertilize, sun, crows,
 * harvest, and an ending over a fresh scene. A touch goes to playGame, which starts the current
 * step's action; animations and action sequences report back as event codes to farmerEndListener,
 * whose handlers add to count. When count reaches kDone, endStepWhenDone clears it, raises step
 * and has makeStep build the next one. inputReady gates the touches in between, so a handler that
 * ends an action has to open it again. The point tables are working state of one play: a used plot
 * is moved off the screen there, and initGame rebuilds them.
 */
#include "games/GameFarmer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "common/BlingBling.h"
#include "common/EffectSound.h"
#include "common/GameRandom.h"
#include "common/Util.h"
#include "engine/engine.h"
#include "engine/physics/PhysicsScene.h"
#include "framework/JobKit.h"

namespace {

using engine::Vec2;

// One key for both schedulePlayTimer and unschedule; with two different strings the watering timer
// could not be stopped.
const char* const kWaterAnimation = "waterAnimation";

// A point of a table whose y is counted down from the window's top.
struct FromTop {
  // In a window 768 high, {360, 360} becomes the point (360, 408); see fromTop below.
  float x, down;
};

// Entry i belongs to plot i: plots 0-3 are the back row, 4-8 the front row.
constexpr FromTop kStandPoints[] = {{296, 269}, {444, 269}, {590, 269}, {738, 269}, {226, 351},
                                    {373, 351}, {521, 351}, {669, 351}, {812, 351}, {102, 321}};
constexpr FromTop kPlotPoints[] = {{360, 360}, {512, 360}, {657, 360}, {807, 360}, {290, 445},
                                   {441, 445}, {587, 445}, {737, 445}, {875, 445}};
constexpr FromTop kTomatoPlantPoints[] = {{351, 250}, {503, 250}, {649, 250}, {798, 250}, {281, 334},
                                          {432, 334}, {578, 334}, {728, 334}, {866, 334}};
constexpr FromTop kCornPlantPoints[] = {{359, 226}, {511, 226}, {657, 226}, {806, 226}, {289, 301},
                                        {440, 301}, {586, 301}, {736, 301}, {874, 301}};
constexpr FromTop kTomatoFruitPoints[] = {{364, 203}, {509, 219}, {660, 190}, {814, 213}, {296, 315},
                                          {448, 281}, {589, 323}, {706, 283}, {883, 292}};
constexpr FromTop kCornFruitPoints[] = {{368, 237}, {499, 200}, {664, 158}, {802, 202}, {270, 296},
                                        {448, 327}, {575, 264}, {735, 296}, {865, 313}};
constexpr FromTop kFertilizerPoints[] = {{362, 378}, {513, 378}, {659, 378}, {808, 378}, {291, 463},
                                         {443, 463}, {588, 463}, {738, 463}, {876, 463}};
// Absolute points, not from the top.
constexpr Vec2 kCrowPerches[] = {{355, 380}, {510, 360}, {650, 410}, {800, 390}};

// Where the k-th caught fruit lies in the basket's back, y counted down from its top.
constexpr FromTop kTomatoBasketSpots[] = {{64, 58.5f},    {98.5f, 61.5f},  {140.5f, 62.5f},
                                          {180.5f, 74.5f}, {215.5f, 72.5f}, {74.5f, 35.5f},
                                          {129.5f, 28.2f}, {174.5f, 29.7f}, {216.5f, 38.5f}};
constexpr FromTop kCornBasketSpots[] = {{54, 63.5f},  {79, 47.5f},  {103, 62.5f}, {129, 47.5f}, {149, 64.5f},
                                        {172, 47.5f}, {196, 64.5f}, {204, 39.5f}, {218, 64.5f}};

// Where the first nine drops of a burst leave the spout.
constexpr Vec2 kDropOffsets[] = {{0, 0}, {-3, 3}, {-3, -3}, {3, -3}, {3, 3}, {3, 0}, {-3, 0}, {0, 3}, {0, -3}};

// A fruit is shaken loose around where it hangs.
constexpr Vec2 kShakeOffsets[] = {{-5, -5}, {-5, 0}, {-5, 5}, {0, -5}, {0, 5}, {5, -5}, {5, 0}, {5, 5}};

// Event codes of the dispatcher; the skeletons' track numbers double as codes.
enum Code {
  SOIL_TURNED = 1,    // the farmer's planting animation (track 1) ended a pass
  // Sent by soilMarkDone, not by an animation; n is the plot.
  PLANTED = 2,
  GROWN = 3,          // a plant's growth (track 3) ended
  FERTILIZED = 4,     // the farmer's fertilizing animation (track 4) ended a pass
  // Sent by makeSun's action sequence; n bounds the ripening time in sunShines.
  SUN_UP = 5,
  // n is the number of seconds the sun takes to leave.
  SUN_DOWN = 6,
  SUN_GONE = 7,
  CHASE_DONE = 8,     // the farmer's chase (track 8) ended
  FARMER_TRACK9 = 9,
  CROW_LANDED = 10,  // a crow reached its perch
  CROW_CHASED = 11,
  CROW_HIT_DONE = 12, // a crow's hit animation (track 12) ended
  FRUIT_LANDED = 13,
  GROWTH_PAUSE = 20,  // 0.5 s into a plant's growth
  // Sent by the soil mark's own action once it has risen into place; n is the plot.
  SOIL_READY = 100,
};

// The tag of a growing plant's pause timer.
constexpr int kGrowthTimerTag = 0;

engine::SpriteFrameCache& frames() { return *engine::SpriteFrameCache::getInstance(); }

// Returns fresh vectors, so the constant tables stay intact when a play overwrites entries of its
// own copy.
std::vector<Vec2> fromTop(const FromTop* points, std::size_t count, float h) {
  std::vector<Vec2> out;
  for (std::size_t i = 0; i < count; ++i) out.emplace_back(points[i].x, h - points[i].down);
  return out;
}
template <std::size_t N>
std::vector<Vec2> fromTop(const FromTop (&points)[N], float h) {
  return fromTop(points, N, h);
}

// Degrees of the slope from `from` to `to`, as the system measures an aim.
float slopeDegrees(const Vec2& from, const Vec2& to) {
  // Negated because a positive rotation turns clockwise: a rise of 100 over a run of 100 gives
  // -45. A vertical line divides by zero and still yields 90 degrees either way, but two equal
  // points give 0/0 and so NaN, which is why both callers compare the points first.
  return -57.29578f * std::atan((to.y - from.y) / (to.x - from.x));
}

}  // namespace

Farm* Farm::create() {
  Farm* farm = new Farm();
  farm->autorelease();
  return farm;
}

Water* Water::create() { return engine::createNode<Water>(); }

engine::Scene* GameFarmer::createScene() {
  engine::PhysicsScene* scene = engine::PhysicsScene::createWithPhysics();
  scene->getPhysicsWorld()->setGravity(Vec2(0, -300));
  return createJobScene<GameFarmer>(scene);
}

// --- Set-up

bool GameFarmer::init() {
  // Both values are set ahead of the base class's init. endStepWhenDone hands out five cards in a
  // play, the same number as itemSlotCount.
  itemScaleIndex = 1;
  itemSlotCount = 5;
  if (!GameScene::init()) return false;

  scheduleUpdate();
  winSize = engine::Director::getInstance()->getWinSize();
  // makeBg tests playLayer to decide whether an old scene must be removed, so it has to be null
  // before the first call.
  playLayer = nullptr;
  canSprite = nullptr;
  spoutSprite = nullptr;
  farmerSkeleton = nullptr;

  GameRandom::seedFromClock();
  // initGame flips it before the first play.
  cropKind = std::rand() % 2 == 0;
  installTouchListener();
  loadFaces({0, 1, 3}, 1.0f, FaceFrames::Corner256);

  // The order matters: setAllPosition, called from initGame, reads the size of a frame loaded
  // here, and makeBg needs the point tables that initGame fills.
  addCache();
  initGame();
  makeBg();
  initOpeningScene(nullptr);
  scheduleGameSchedule(1.0f);
  return true;
}

void GameFarmer::addCache() {
  frames().addSpriteFramesWithFile(gamePath + "data_item.plist", gamePath + "data_item.png");
  frames().addSpriteFramesWithFile(gamePath + "data_card.plist", gamePath + "data_card.png");
}

void GameFarmer::gameBegin() { playEffect(gamePath + "narr_01.mp3", false); }

// Puts the state back to the start of a play; it touches no nodes on the screen, so makeBg has to
// follow. It runs once from init and again from endGame.
void GameFarmer::initGame() {
  farms.clear();
  plants.clear();
  fruits.clear();
  crows.clear();
  waterDrops.clear();
  fertilizers.clear();
  positionTables.clear();
  count = 0;
  step = STEP_PLANT;
  inputReady = false;
  isWatering = false;
  // Each new play grows the other crop, so the scene under the ending differs from the one just
  // played. True is tomato, false is corn.
  cropKind = !cropKind;
  setAllPosition();
  for (int i = 0; i < kPlotCount; ++i) farms.emplace_back(Farm::create());
}

// Rebuilds every table from the constants, which also brings back the plots that planting and
// fertilizing moved to (-100, -100).
void GameFarmer::setAllPosition() {
  const float h = winSize.height;
  positionTables.resize(TABLE_COUNT);
  positionTables[STAND_POINTS] = fromTop(kStandPoints, h);
  positionTables[PLOT_POINTS] = fromTop(kPlotPoints, h);
  positionTables[TOMATO_PLANT_POINTS] = fromTop(kTomatoPlantPoints, h);
  positionTables[CORN_PLANT_POINTS] = fromTop(kCornPlantPoints, h);
  positionTables[TOMATO_FRUIT_POINTS] = fromTop(kTomatoFruitPoints, h);
  positionTables[CORN_FRUIT_POINTS] = fromTop(kCornFruitPoints, h);
  positionTables[FERTILIZER_POINTS] = fromTop(kFertilizerPoints, h);
  positionTables[CROW_PERCHES].assign(std::begin(kCrowPerches), std::end(kCrowPerches));
  // The k-th crow takes the k-th perch, so shuffling gives a new arrangement each play while two
  // crows never share a place.
  GameRandom::shuffle(positionTables[CROW_PERCHES]);

  engine::SpriteFrame* soil = frames().getSpriteFrameByName("1_1.png");
  const engine::Size size = soil ? soil->getOriginalSize() : engine::Size();
  for (int i = 0; i < kPlotCount; ++i) {
    const Vec2& at = positionTables[PLOT_POINTS][i];
    // Kept apart from PLOT_POINTS because sparkleOverPlot still needs the plot's real place after
    // its table entry has been moved off the screen. Without the frame the size is zero and the
    // rectangle shrinks to the plot's centre.
    plotRects[i] = engine::Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
  }
}

// Builds a new playLayer and starts the current step. The pointers cleared first belong to
// children of the removed layer and would otherwise dangle.
void GameFarmer::makeBg() {
  if (playLayer) playLayer->removeFromParent();
  canSprite = nullptr;
  spoutSprite = nullptr;
  farmerSkeleton = nullptr;
  basketLayer = nullptr;
  playLayer = engine::Layer::create();
  addChild(playLayer);

  bgBack = engine::Sprite::create(gamePath + "bg1.jpg");
  bgMiddle = engine::Sprite::createWithSpriteFrameName("bg2.png");
  bgFront = engine::Sprite::createWithSpriteFrameName("bg3.png");
  int z = 1;
  for (engine::Sprite* picture : {bgBack, bgMiddle, bgFront}) {
    // With anchor and position at zero, a picture's inner coordinates equal those of playLayer.
    // Plants and marks are children of the pictures yet are placed from the same tables, and
    // checkWater compares a plant's bounding box directly with a drop's position in playLayer.
    // Moving or scaling a picture would break both.
    picture->setAnchorPoint(Vec2::ZERO);
    picture->setPosition(Vec2::ZERO);
    playLayer->addChild(picture, z++);
  }

  engine::SkeletonAnimation* kid = engine::SkeletonAnimation::createWithJsonFile(
      gamePath + "job_famer_kid.json", gamePath + "job_famer_kid.atlas", 1);
  kid->setAnchorPoint(Vec2(0.5f, 0.5f));
  // Entry 9 of the stand points is no plot but the farmer's waiting place at the left.
  kid->setPosition(point(STAND_POINTS, 9));
  playLayer->addChild(kid, 200);
  // Must be set before makeStep below, which uses farmerSkeleton without a null test.
  farmerSkeleton = kid;
  Util::changeSpineFace(kid, Util::getInstance()->heroIdx, 0, "face0_0");
  // The track number is passed on as the event code, so the track chosen in setAnimation decides
  // which handler runs when a pass ends. Idle animations use track 0, which matches no code and
  // does nothing.
  kid->setCompleteListener([this, kid](int track, int loops) { farmerEndListener(kid, track, loops); });
  makeStep();
}

void GameFarmer::setFaceSlot(int n) {
  if (farmerSkeleton) Util::changeSpineFace(farmerSkeleton, Util::getInstance()->heroIdx, n, "face0_0");
}

// --- The step machine

void GameFarmer::makeStep() {
  switch (step) {
    case STEP_PLANT:
      farmerSkeleton->setToSetupPose();
      farmerSkeleton->setAnimation(0, "1-1", true);
      farmerSkeleton->setTag(kHomeTag);
      setFaceSlot(0);
      inputReady = true;
      break;
    // The farmer is only hidden, not removed, and comes back in the fertilizing step. The can and
    // its spout are siblings in playLayer, so the spout can turn while the can stands still.
    case STEP_WATER: {
      playEffect(gamePath + "narr_02.mp3", false);
      farmerSkeleton->setVisible(false);
      const float h = winSize.height;
      canSprite = engine::Sprite::createWithSpriteFrameName("8_20.png");
      canSprite->setPosition(102, h - 390);
      playLayer->addChild(canSprite, 4);
      engine::Sprite* face = engine::Sprite::createWithSpriteFrameName("face0");
      face->setAnchorPoint(Vec2(0.5f, 0));
      face->setScale(0.6f);
      // Tag 0 is how setCanFace finds the face again.
      canSprite->addChild(face, 0, 0);
      setCanFace(0);
      const engine::Size& can = canSprite->getContentSize();
      spoutSprite = engine::Sprite::createWithSpriteFrameName("8_21.png");
      // Anchored at the middle of its left edge, so it turns about the point where it joins the
      // can. The position is counted from the can's lower left corner: 148 to the right and 86 up.
      spoutSprite->setAnchorPoint(Vec2(0, 0.5f));
      spoutSprite->setPosition(canSprite->getPositionX() - can.width / 2 + 148,
                               canSprite->getPositionY() - can.height / 2 + 86);
      playLayer->addChild(spoutSprite, 5);
      inputReady = true;
      break;
    }
    // Entered from the end of a plant's growth, possibly with the finger still down and drops in
    // the air. The drops are removed at once, and the cleared spoutSprite and the new step make
    // the next waterAnimation tick stop the sound and the timer.
    case STEP_FERTILIZE:
      runAction(jobkit::later(1, [this] { playEffect(gamePath + "narr_03.mp3", false); }));
      if (canSprite) canSprite->removeFromParent();
      if (spoutSprite) spoutSprite->removeFromParent();
      canSprite = nullptr;
      spoutSprite = nullptr;
      for (engine::Sprite* drop : waterDrops) drop->removeFromParent();
      waterDrops.clear();
      farmerSkeleton->setVisible(true);
      farmerPlays(0, "3-1", true);
      farmerSkeleton->setTag(kHomeTag);
      farmerSkeleton->setPosition(point(STAND_POINTS, 9));
      setFaceSlot(0);
      inputReady = true;
      break;
    case STEP_SUN:
      makeSun();
      break;
    case STEP_CROWS:
      makeCrows();
      break;
    case STEP_HARVEST:
      makeBasket();
      break;
    case STEP_END:
      inputReady = false;
      // The delay runs on the game itself rather than on playLayer, because endGame replaces that
      // layer.
      runAction(jobkit::later(3, [this] { endGame(); }));
      break;
    default:
      break;
  }
}

void GameFarmer::playGame() {
  // A touch that comes while an action is under way is dropped, not kept for later.
  if (count == kDone || !inputReady) return;
  switch (step) {
    case STEP_PLANT:
      // Every plot is tried: a planted one sits off the screen and cannot be hit.
      for (int i = 0; i < kPlotCount; ++i) {
        const Vec2& at = point(PLOT_POINTS, i);
        // The box is fixed around the plot's centre. For a planted plot at (-100, -100) it spans x
        // -136 to -63 and y -125 to -76, outside the window.
        if (!engine::Rect(at.x - 36, at.y - 25, 73, 49).containsPoint(touchPoint)) continue;
        playEffect(gamePath + "snd_feed.mp3", false);
        inputReady = false;
        // Looping on track 1: the first finished pass arrives as SOIL_TURNED, and the farmer keeps
        // digging until soilMarkDone puts back the idle animation. The tag set next carries the
        // plot to that event.
        farmerPlays(1, cropKind ? "1-2" : "2-2", true);
        farmerSkeleton->setTag(i);
        farmerSkeleton->setPosition(point(STAND_POINTS, i));
        setFaceSlot(1);
      }
      break;
    case STEP_WATER: {
      if (!spoutSprite) return;
      const Vec2& from = spoutSprite->getPosition();
      // Water flows only to the right. This test also keeps the divisor of the slope below above
      // 10.
      if (touchPoint.x <= from.x + 10) {
        stopWater();
        break;
      }
      // The aim may lie less than 60 degrees up or down, tested as a square. A finger 100 right
      // and 100 above the spout is at 45 degrees, 2025, and the water runs; 100 right and 200
      // above is about 63 degrees, over 3600, and it stops.
      const float a = std::atan((touchPoint.y - from.y) / (touchPoint.x - from.x)) * 57.29578f;
      if (a * a >= 3600) {
        stopWater();
      } else if (!isWatering) {
        startWater();
      }
      break;
    }
    case STEP_FERTILIZE:
      for (int i = 0; i < kPlotCount; ++i) {
        const Vec2& at = point(FERTILIZER_POINTS, i);
        if (!engine::Rect(at.x - 55, at.y - 32, 110, 64).containsPoint(touchPoint)) continue;
        playEffect(gamePath + "snd_biryo.mp3", false);
        inputReady = false;
        // Looping on track 4, but only one pass counts: fertilized clears the tracks when the
        // first one ends.
        farmerPlays(4, "3-2", true);
        farmerSkeleton->setTag(i);
        farmerSkeleton->setPosition(point(STAND_POINTS, i));
        setFaceSlot(1);
        break;
      }
      break;
    case STEP_CROWS:
      chaseCrow();
      break;
    case STEP_HARVEST:
      pickFruit();
      break;
    default:
      break;
  }
}

// The single entry for all events, called by skeleton listeners, by action sequences and directly
// by other handlers. What n means depends on the code: finished passes for a track event, a plot
// or a duration for others. An event that arrives while isPaused is set has no effect and is not
// repeated later. After the handler, the step's count is checked, so handlers need only raise
// count.
void GameFarmer::farmerEndListener(engine::Node* node, int code, int n) {
  if (isPaused) return;
  switch (code) {
    case SOIL_TURNED:
      // The animation loops until the soil is ready; only its first pass plants.
      if (n == 1) makeSoilMark(node->getTag());
      break;
    case SOIL_READY:
      soilMarkDone(n);
      break;
    case PLANTED:
      plantCrop(n);
      break;
    case GROWN:
      plantGrown(node);
      break;
    case FERTILIZED:
      fertilized(node->getTag());
      break;
    case SUN_UP:
      sunShines(node, n);
      break;
    case SUN_DOWN:
      sunSets(node, n);
      break;
    case SUN_GONE:
      node->removeFromParent();
      count = kDone;  // no card for the sun
      break;
    case CHASE_DONE:
      farmerBackHome();
      inputReady = true;
      break;
    case FARMER_TRACK9:
      farmerBackHome();
      break;
    case CROW_LANDED:
      crowPerched(node);
      break;
    case CROW_CHASED:
      crowHit(node->getTag());
      break;
    case CROW_HIT_DONE:
      crowFlees(node);
      break;
    case FRUIT_LANDED:
      fruitInBasket(node);
      break;
    case GROWTH_PAUSE:
      // It grows on at a later hit.
      node->pause();
      return;
    default:
      break;
  }
  endStepWhenDone();
}

// count goes back to zero before the next step is built. Calls can nest, as soilMarkDone sends
// PLANTED from inside SOIL_READY, and the outer check then finds zero and does not advance a
// second time.
void GameFarmer::endStepWhenDone() {
  if (count != kDone) return;
  inputReady = false;
  count = 0;
  ++step;
  switch (step) {
    case STEP_WATER:
    case STEP_FERTILIZE:
    case STEP_SUN:
      // The card's number is the number of the step being entered.
      awardCard(step);
      makeStep();
      break;
    case STEP_CROWS:
      // The sun's own action is ending: the crows come a frame later.
      runAction(jobkit::call([this] { makeStep(); }));
      break;
    case STEP_HARVEST:
    case STEP_END:
      // Entering the crows' step pays nothing, so from here the card number lags one behind the
      // step and the cards stay numbered without a gap.
      awardCard(step - 1);
      makeStep();
      break;
    default:
      break;
  }
}

void GameFarmer::awardCard(int card) {
  showGetItemPopup(frames().getSpriteFrameByName(engine::format("%d.png", card)), 0);
}

// initGame flips the crop and resets the step, makeBg builds the new planting scene, and the
// ending is then laid over it. The lists are emptied before makeBg removes the layer that held
// their nodes.
void GameFarmer::endGame() {
  farms.clear();
  plants.clear();
  fruits.clear();
  crows.clear();
  waterDrops.clear();
  fertilizers.clear();
  initGame();
  makeBg();
  initEndingScene();
}

// Puts a corn plant on every plot with its growth animation already running. Each one ends on
// track 3 and so goes through plantGrown, adding to count and getting a fruit as a watered plant
// would.
void GameFarmer::debugPlay(int) {
  cropKind = false;
  for (int i = 0; i < kPlotCount; ++i) {
    engine::SkeletonAnimation* plant = engine::SkeletonAnimation::createWithJsonFile(
        gamePath + "job_famer_corn.json", gamePath + "job_famer_corn.atlas", 1);
    plant->setPosition(point(CORN_PLANT_POINTS, i));
    plant->setAnimation(3, "2", false);
    plant->setTag(i);
    plant->setCompleteListener([this, plant](int track, int loops) { farmerEndListener(plant, track, loops); });
    plants.emplace_back(plant);
    plotLayer(i, false)->addChild(plant);
  }
}

// --- Planting, fertilizing

void GameFarmer::makeSoilMark(int plot) {
  if (plot < 0 || plot >= kPlotCount) return;
  engine::Sprite* soil = engine::Sprite::createWithSpriteFrameName("1_1.png");
  const float height = soil->getContentSize().height;
  // A copy, not a reference: the table entry is overwritten below.
  const Vec2 at = point(PLOT_POINTS, plot);
  soil->setPosition(at.x, at.y - height);
  soil->setTag(plot);
  soil->runAction(engine::Sequence::create(
      engine::MoveBy::create(0.3f, Vec2(0.6666f, height)),
      jobkit::callWithNode([this, plot](engine::Node* mark) { farmerEndListener(mark, SOIL_READY, plot); })));
  // Takes the plot out of play. playGame can no longer hit it, and later code has to use plotRects
  // for its place.
  point(PLOT_POINTS, plot) = Vec2(-100, -100);
  plotLayer(plot, false)->addChild(soil, 2);
}

void GameFarmer::soilMarkDone(int plot) {
  // PLANTED goes first. On the last plot it already moves the game to watering and hides the
  // farmer, so the lines below then only reset a skeleton that is out of sight. They also open the
  // input for the next touch.
  farmerEndListener(farmerSkeleton, PLANTED, plot);
  if (!farmerSkeleton) return;
  farmerPlays(0, "1-1", true);
  farmerSkeleton->setTag(kHomeTag);
  inputReady = true;
  setFaceSlot(0);
}

// Counts the plot and places a young plant on track 0, whose end triggers nothing. The tag links
// the plant to its Farm, which keeps the count of water hits.
void GameFarmer::plantCrop(int plot) {
  if (plot < 0 || plot >= kPlotCount) return;
  ++count;
  const char* name = cropKind ? "job_famer_tomato" : "job_famer_corn";
  engine::SkeletonAnimation* plant = engine::SkeletonAnimation::createWithJsonFile(
      gamePath + name + ".json", gamePath + name + ".atlas", 1);
  plant->setAnchorPoint(Vec2(0.5f, 0.5f));
  plant->setPosition(point(cropKind ? TOMATO_PLANT_POINTS : CORN_PLANT_POINTS, plot));
  plant->setToSetupPose();
  plant->setAnimation(0, "1", false);
  plant->setTag(plot);
  plant->setCompleteListener([this, plant](int track, int loops) { farmerEndListener(plant, track, loops); });
  plants.emplace_back(plant);
  plotLayer(plot, false)->addChild(plant, 1);
  sparkleOverPlot(plot);
}

// Called when the growth animation on track 3 has run to its end. Marking the plot as grown makes
// checkWater pass it over from now on. The unripe fruit is added to playLayer, not to the plant,
// so it can later fall freely.
void GameFarmer::plantGrown(engine::Node* plant) {
  const int plot = plant->getTag();
  if (plot < 0 || plot >= kPlotCount) return;
  ++count;
  farms[plot]->progress = Farm::kGrown;

  engine::Sprite* fruit = engine::Sprite::createWithSpriteFrameName(cropKind ? "3_12.png" : "2_11.png");
  fruit->setAnchorPoint(Vec2(0.5f, 0.5f));
  fruit->setPosition(point(cropKind ? TOMATO_FRUIT_POINTS : CORN_FRUIT_POINTS, plot));
  fruit->setTag(plot);
  fruit->setScale(0.7f);
  if (!cropKind) {
    const int r1 = std::rand();
    const int r2 = std::rand();
    // Corn leans at random by -14 to 14 degrees. The first number picks a factor of -1, 0 or 1:
    // with r1 = 3 and r2 = 38 it is -1, and -38 % 15 gives -8.
    fruit->setRotation(static_cast<float>((r2 * (r1 % 3 - 1)) % 15));
  }
  playLayer->addChild(fruit, 100);
  fruits.emplace_back(fruit);

  engine::SpriteFrame* full = frames().getSpriteFrameByName(cropKind ? "3_full2.png" : "2_full2.png");
  const engine::Size size = full ? full->getOriginalSize() : engine::Size();
  sparkleAt(engine::Size(size.width / 2, size.height / 4), point(cropKind ? TOMATO_PLANT_POINTS : CORN_PLANT_POINTS, plot),
            1);
  playEffect("sound/ui_base_4.mp3", false);
}

// Ends one fertilizing pass: leaves a mark that fades in, takes the spot out of play and sets the
// farmer idle. The farmer stays where it worked until the last plot, after which it returns to the
// waiting place.
void GameFarmer::fertilized(int plot) {
  if (plot < 0 || plot >= kPlotCount) return;
  sparkleOverPlot(plot);
  engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("4_1.png");
  mark->setPosition(point(FERTILIZER_POINTS, plot));
  mark->setTag(plot);
  mark->setOpacity(0);
  plotLayer(plot, true)->addChild(mark, 0);
  fertilizers.emplace_back(mark);
  mark->runAction(engine::FadeIn::create(1.8f));
  // Moved only after the mark has taken its position from this entry.
  point(FERTILIZER_POINTS, plot) = Vec2(-100, -100);
  ++count;

  farmerSkeleton->clearTracks();
  farmerSkeleton->setToSetupPose();
  if (count == kDone) farmerSkeleton->setPosition(point(STAND_POINTS, 9));
  farmerSkeleton->setTag(kHomeTag);
  farmerSkeleton->setAnimation(0, "3-1", true);
  setFaceSlot(0);
  // On the last plot endStepWhenDone closes the input again right after this.
  inputReady = true;
}

// --- The sun

void GameFarmer::makeSun() {
  playEffect(gamePath + "snd_sun.mp3", false);
  const float h = winSize.height;
  engine::Sprite* sun = engine::Sprite::createWithSpriteFrameName("5_2.png");
  sun->setPosition(270, h - 58 + sun->getContentSize().height);
  playLayer->addChild(sun, 201);
  sun->runAction(engine::Sequence::create(
      engine::MoveTo::create(1, Vec2(270, h - 58)),
      jobkit::callWithNode([this](engine::Node* node) { farmerEndListener(node, SUN_UP, 5); }), jobkit::delay(5),
      jobkit::callWithNode([this](engine::Node* node) { farmerEndListener(node, SUN_DOWN, 1); })));

  const engine::Size& size = sun->getContentSize();
  for (int tag = 0; tag < 2; ++tag) {
    engine::Sprite* ray = engine::Sprite::createWithSpriteFrameName("5_1.png");
    ray->setPosition(size.width / 2, size.height / 2);
    ray->setVisible(false);
    // The rays carry tags 0 and 1, by which sunShines and sunSets find them. They turn from the
    // start but stay hidden until the sun is in place.
    sun->addChild(ray, -10, tag);
    ray->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.5f, tag == 0 ? 30 : -30)));
  }
  inputReady = false;
}

// Cross-fades each fruit into a ripe one at the same place, tag, turn and layer order. With n = 5,
// each fruit takes draw(3) + 2 seconds, so they do not all ripen together.
void GameFarmer::sunShines(engine::Node* sun, int n) {
  for (int tag = 0; tag < 2; ++tag) {
    if (engine::Node* ray = sun->getChildByTag(tag)) {
      ray->setVisible(true);
      ray->setOpacity(100);
    }
  }
  const char* ripe = cropKind ? "3_13.png" : "2_12.png";
  for (engine::RefPtr<engine::Sprite>& fruit : fruits) {
    const float t = static_cast<float>(GameRandom::draw(n - 2) + 2);
    engine::Sprite* old = fruit;
    old->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(t, 1), engine::FadeOut::create(t)),
        engine::RemoveSelf::create()));
    engine::Sprite* grown = engine::Sprite::createWithSpriteFrameName(ripe);
    grown->setAnchorPoint(old->getAnchorPoint());
    grown->setPosition(old->getPosition());
    grown->setTag(old->getTag());
    grown->setScale(old->getScale());
    grown->setRotation(old->getRotation());
    grown->setOpacity(0);
    playLayer->addChild(grown, old->getLocalZOrder());
    grown->runAction(engine::Spawn::create(engine::ScaleTo::create(t, 1), engine::FadeIn::create(t)));
    // The list switches to the ripe fruit at once. The old one stays on the screen as a child of
    // playLayer until its fade ends and removes it.
    fruit = grown;
  }
}

void GameFarmer::sunSets(engine::Node* sun, int n) {
  for (int tag = 0; tag < 2; ++tag) {
    if (engine::Node* ray = sun->getChildByTag(tag)) ray->setVisible(false);
  }
  sun->runAction(engine::Sequence::create(
      engine::MoveTo::create(static_cast<float>(n),
                             Vec2(sun->getPositionX(), winSize.height + sun->getContentSize().height)),
      jobkit::callWithNode([this](engine::Node* node) { farmerEndListener(node, SUN_GONE, 0); })));
}

// --- The crows

void GameFarmer::makeCrows() {
  runAction(jobkit::later(2, [this] { playEffect(gamePath + "narr_04.mp3", false); }));
  runAction(jobkit::later(1, [this] { playEffect(gamePath + "snd_crow.mp3", false); }));
  if (farmerSkeleton) {
    farmerSkeleton->clearTracks();
    farmerSkeleton->setVisible(true);
    farmerSkeleton->setToSetupPose();
    farmerSkeleton->setAnimation(0, "4-1", true);
    setFaceSlot(0);
  }
  // Crow k waits k + 1 seconds before it sets off, so they arrive one after another.
  for (int k = 0; k < kCrowCount; ++k) {
    // From the upper right corner; a window too small for the range starts them at its edge.
    const float x = static_cast<float>(GameRandom::draw(static_cast<int>(std::floor(winSize.width - 900))) + 900);
    const float y = static_cast<float>(GameRandom::draw(static_cast<int>(std::floor(winSize.height - 500))) + 500);
    engine::SkeletonAnimation* crow = engine::SkeletonAnimation::createWithJsonFile(
        gamePath + "job_famer_bird.json", gamePath + "job_famer_bird.atlas", 1);
    crow->setPosition(x, y);
    crow->setToSetupPose();
    // While this tag stands, chaseCrow ignores the crow; it can be hit only once it has perched.
    crow->setTag(CROW_FLYING);
    crow->setAnimation(0, "1", true);
    crow->setScale(0);
    playLayer->addChild(crow, 100);
    crows.emplace_back(crow);

    const Vec2 perch = point(CROW_PERCHES, k);
    // A speed of 200 units a second: a perch 600 away is reached in three seconds, growing from
    // nothing to full size on the way.
    const float t = perch.distance(crow->getPosition()) / 200;
    crow->runAction(engine::Sequence::create(
        jobkit::delay(static_cast<float>(k + 1)),
        engine::Spawn::create(engine::MoveTo::create(t, perch), engine::ScaleTo::create(t, 1)),
        jobkit::callWithNode([this](engine::Node* node) { farmerEndListener(node, CROW_LANDED, 3); })));
  }
  inputReady = true;
}

// The listener is added only here, since the flight needs no reports. Sitting loops on track 0 and
// triggers nothing; the hit later on track 12 arrives as CROW_HIT_DONE.
void GameFarmer::crowPerched(engine::Node* node) {
  auto* crow = static_cast<engine::SkeletonAnimation*>(node);
  crow->clearTracks();
  crow->setToSetupPose();
  crow->setAnimation(0, "3", true);
  crow->setTag(CROW_PERCHED);
  crow->setCompleteListener([this, crow](int track, int loops) { farmerEndListener(crow, track, loops); });
}

void GameFarmer::chaseCrow() {
  if (!farmerSkeleton) return;
  for (std::size_t i = 0; i < crows.size(); ++i) {
    engine::SkeletonAnimation* crow = crows[i];
    if (crow->getTag() != CROW_PERCHED || !crow->getBoundingBox().containsPoint(touchPoint)) continue;
    inputReady = false;
    farmerPlays(8, "4-2", false);
    // The farmer's tag now holds the crow's index, not a plot; the CROW_CHASED event sent below
    // reads it to find the crow.
    farmerSkeleton->setTag(static_cast<int>(i));
    farmerSkeleton->setPosition(crow->getPositionX() - 100, crow->getPositionY() - 30);
    setFaceSlot(3);
    // Sent directly, so the crow reacts at once while the farmer's chase on track 8 is still
    // running. The input opens again only when that track ends.
    farmerEndListener(farmerSkeleton, CROW_CHASED, 0);
    return;
  }
}

void GameFarmer::crowHit(int index) {
  if (index < 0 || index >= static_cast<int>(crows.size())) return;
  playEffect(gamePath + "snd_crow_hit.mp3", false);
  playEffect(gamePath + "snd_crow_hide.mp3", false);
  engine::SkeletonAnimation* crow = crows[index];
  crow->clearTracks();
  crow->setToSetupPose();
  crow->setAnimation(12, "4", false);
  // Keeps a second touch from hitting the same crow, so each one counts once.
  crow->setTag(CROW_HIT);
  sparkleAt(engine::Size(90, 90), Vec2(crow->getPositionX(), crow->getPositionY() + 60), 2);
}

// Counts the crow when its hit animation has ended; the flight to the upper left corner goes on by
// itself and nothing waits for it.
void GameFarmer::crowFlees(engine::Node* node) {
  ++count;
  const float x = static_cast<float>(GameRandom::draw(100));
  const float y = winSize.height - static_cast<float>(GameRandom::draw(100));
  auto* crow = static_cast<engine::SkeletonAnimation*>(node);
  crow->clearTracks();
  crow->setToSetupPose();
  crow->setAnimation(0, "5", true);
  const float t = Vec2(x, y).distance(crow->getPosition()) / 200;
  crow->runAction(engine::Sequence::create(
      jobkit::delay(1), engine::Spawn::create(engine::MoveTo::create(t, Vec2(x, y)), engine::ScaleTo::create(t, 0))));
  // This step counts crows, not plots, so the full number is turned into kDone for the common
  // check.
  if (count == static_cast<int>(crows.size())) count = kDone;
}

void GameFarmer::farmerBackHome() {
  if (!farmerSkeleton) return;
  farmerPlays(0, "4-1", true);
  farmerSkeleton->setPosition(point(STAND_POINTS, 9));
  setFaceSlot(0);
}

// --- The harvest

void GameFarmer::makeBasket() {
  playEffect(gamePath + "narr_05.mp3", false);
  // Until now a fruit's tag was its plot; from here on it says whether the fruit still hangs.
  for (engine::Sprite* fruit : fruits) fruit->setTag(FRUIT_ON_PLANT);
  // The chase of the last crow may still be playing. Clearing its tracks and the pointer ends it,
  // and the null tests in farmerPlays and farmerBackHome cover what comes later.
  if (farmerSkeleton) {
    farmerSkeleton->clearTracks();
    farmerSkeleton->removeFromParent();
    farmerSkeleton = nullptr;
  }

  engine::SpriteFrame* full = frames().getSpriteFrameByName("7_full.png");
  const engine::Size size = full ? full->getOriginalSize() : engine::Size();
  basketLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
  // Only the layer itself is clear: the basket's pictures and the caught fruit show.
  basketLayer->setCascadeOpacityEnabled(false);
  basketLayer->setIgnoreAnchorPointForPosition(false);
  basketLayer->setContentSize(size);
  basketLayer->setAnchorPoint(Vec2(0.5f, 0));
  basketLayer->setPosition(winSize.width / 2, 0);
  playLayer->addChild(basketLayer, 90);

  engine::Sprite* front = engine::Sprite::createWithSpriteFrameName("7_2.png");
  front->setAnchorPoint(Vec2(0.5f, 0));
  front->setPosition(size.width / 2, 0);
  basketLayer->addChild(front, 1);
  engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("7_1.png");
  back->setAnchorPoint(Vec2(0.5f, 1));
  back->setPosition(size.width / 2, size.height);
  // Tag 0 lets fruitInBasket find the back picture, which lies behind the front one, so caught
  // fruit appears to be inside the basket.
  basketLayer->addChild(back, 0, 0);
  inputReady = true;
}

void GameFarmer::pickFruit() {
  for (engine::Sprite* fruit : fruits) {
    if (fruit->getTag() != FRUIT_ON_PLANT || !fruit->getBoundingBox().containsPoint(touchPoint)) continue;
    // One fruit falls at a time; fruitInBasket opens the input again. The basket could otherwise
    // be sent to two places at once.
    inputReady = false;
    fruit->setTag(FRUIT_PICKED);

    const Vec2 at = fruit->getPosition();
    Vec2 offsets[std::size(kShakeOffsets)];
    std::copy(std::begin(kShakeOffsets), std::end(kShakeOffsets), offsets);
    GameRandom::shuffle(offsets);
    std::vector<engine::FiniteTimeAction*> shake;
    // The moves are absolute, around the starting point, and the last one returns there, so the
    // repeat does not drift. Nine moves of 0.03 seconds played twice last 0.54 seconds.
    for (const Vec2& offset : offsets) shake.push_back(engine::MoveTo::create(0.03f, at + offset));
    shake.push_back(engine::MoveTo::create(0.03f, at));

    const int r = std::rand();
    // The fall is to y = 100 at 300 units a second: a fruit at 400 takes one second.
    const float t = (at.y - 100) / 300;
    fruit->runAction(engine::Sequence::create(
        engine::Repeat::create(engine::Sequence::create(shake), 2),
        engine::Spawn::create(engine::RotateBy::create(t, static_cast<float>(r % 720 - 360)),
                              engine::MoveTo::create(t, Vec2(at.x, 100))),
        jobkit::callWithNode([this](engine::Node* node) { farmerEndListener(node, FRUIT_LANDED, 0); })));

    if (basketLayer) {
      const Vec2 to(at.x, basketLayer->getPositionY());
      // The basket starts together with the shaking and needs 0.3 seconds for 500 units, so even
      // 900 units, 0.54 seconds, are covered before the fruit begins to fall.
      basketLayer->runAction(engine::MoveTo::create(to.distance(basketLayer->getPosition()) / 500 * 0.3f, to));
    }
    playEffect(gamePath + "snd_fruit.mp3", false);
    return;
  }
}

void GameFarmer::fruitInBasket(engine::Node* fruit) {
  playEffect(gamePath + "snd_basket.mp3", false);
  // The fallen fruit stays in the list, hidden, and a copy is put into the basket's back, where it
  // moves along with the basket.
  fruit->setVisible(false);
  engine::Node* back = basketLayer ? basketLayer->getChildByTag(0) : nullptr;
  if (back && count >= 0 && count < kPlotCount) {
    // count still holds the number caught before this one, so the first fruit takes spot 0. It
    // must not be raised earlier.
    const FromTop& spot = (cropKind ? kTomatoBasketSpots : kCornBasketSpots)[count];
    engine::Sprite* caught = engine::Sprite::createWithSpriteFrameName(cropKind ? "3_13.png" : "2_12.png");
    caught->setAnchorPoint(Vec2(0.5f, 0.5f));
    caught->setPosition(spot.x, back->getContentSize().height - spot.down);
    caught->setRotation(fruit->getRotation());
    back->addChild(caught);
  }
  inputReady = true;
  ++count;
}

// --- Water

void GameFarmer::startWater() {
  setCanFace(1);
  isWatering = true;
  soundId = sound::playEffect(gamePath + "snd_water.mp3", true, 1.0f);
  schedulePlayTimer(kWaterAnimation, 0.1f, [this](float dt) { waterAnimation(dt); });
}

// Also called when no water is running, for a touch outside the allowed aim or a lift after one.
void GameFarmer::stopWater() {
  setCanFace(0);
  isWatering = false;
  engine::AudioEngine::stop(soundId);
  unschedule(kWaterAnimation);
}

void GameFarmer::setCanFace(int face) {
  auto* sprite = canSprite ? static_cast<engine::Sprite*>(canSprite->getChildByTag(0)) : nullptr;
  if (!sprite) return;
  sprite->setSpriteFrame(engine::format("face%d", face));
  // The offset is multiplied by 0.6, the scale given to the face in makeStep; the two have to
  // change together.
  sprite->setPosition(122, canSprite->getContentSize().height - 0.6f * faceOffsets[face] - 4);
}

void GameFarmer::waterAnimation(float) {
  // The step can end while the finger is still down, and onTouchEnded then no longer calls
  // stopWater. The timer therefore ends itself and the sound here.
  if (step != STEP_WATER || !spoutSprite) {
    engine::AudioEngine::stop(soundId);
    unschedule(kWaterAnimation);
    return;
  }
  const engine::Size& spoutSize = spoutSprite->getContentSize();
  for (std::size_t k = 0; k < std::size(kDropOffsets); ++k) {
    engine::Sprite* drop = engine::Sprite::create(gamePath + "water.png");
    drop->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The mouth is taken through the spout's current rotation. The first drop turns the spout, so
    // the other eight already leave from its new position.
    const Vec2 start =
        spoutSprite->convertToWorldSpace(Vec2(drop->getContentSize().width / 2 + spoutSize.width, spoutSize.height / 2)) +
        kDropOffsets[k];
    drop->setPosition(start);
    drop->setRotation(spoutSprite->getRotation() + 270);
    playLayer->addChild(drop, 6);
    waterDrops.emplace_back(drop);
    Water* water = Water::create();
    // The starting point gives waterUpdate something to compare with on its first run; the holder
    // is found by tag 0.
    water->lastPosition = start;
    drop->addChild(water, 0, 0);

    // The distance sets both spread and time: with the finger 500 away, a drop lands up to 45 off
    // on either axis after one second.
    const float d = start.distance(touchPoint);
    const int r1 = std::rand();
    const float sx = std::rand() % 2 ? -1.0f : 1.0f;
    const int r3 = std::rand();
    const float sy = std::rand() % 2 ? -1.0f : 1.0f;
    // Within a tenth of the distance around the finger.
    const Vec2 end(touchPoint.x + d / 10 * static_cast<float>(r1 % 10) / 10 * sx,
                   touchPoint.y + d / 10 * static_cast<float>(r3 % 10) / 10 * sy);
    // An arc rising a fifth of the distance above the midpoint.
    const Vec2 middle(start.x + (end.x - start.x) * 0.5f, start.y + (end.y - start.y) * 0.5f + d / 5);
    // One drop of the burst is enough to aim the spout at the top of the arc. Equal points are
    // left out because their slope has no value.
    if (k == 0 && middle != spoutSprite->getPosition())
      spoutSprite->setRotation(slopeDegrees(spoutSprite->getPosition(), middle));
    drop->runAction(engine::Sequence::create(
        engine::BezierTo::create(d / 500, engine::BezierConfig{end, middle, middle}),
        jobkit::callWithNode([this](engine::Node* node) { checkWater(node); })));
  }
}

void GameFarmer::update(float) {
  if (!isPaused && !isPlayBlocked && step == STEP_WATER) waterUpdate();
}

// Turns each flying drop along its path, using the step it made since the last frame.
void GameFarmer::waterUpdate() {
  for (engine::Sprite* drop : waterDrops) {
    auto* water = static_cast<Water*>(drop->getChildByTag(0));
    if (!water) continue;
    const Vec2 now = drop->getPosition();
    const Vec2 last = water->lastPosition;
    water->lastPosition = now;
    // A drop that has not moved keeps its turn.
    if (now == last) continue;
    drop->setRotation(slopeDegrees(last, now) + 270);
  }
}

// Runs when a drop reaches the end of its arc, so plants it merely flew past are not watered. One
// drop counts for every ungrown plant whose box contains the landing point.
void GameFarmer::checkWater(engine::Node* drop) {
  if (step == STEP_FERTILIZE || count == kDone) return;

  engine::ParticleSun* splash = engine::ParticleSun::create();
  splash->setStartColor(engine::Color4F(0, 0.51f, 1, 0.1f));
  splash->setScale(0.5f);
  splash->setAnchorPoint(drop->getAnchorPoint());
  splash->setPosition(drop->getPosition());
  playLayer->addChild(splash, 100);
  splash->runAction(engine::Sequence::create(jobkit::delay(0.2f), engine::RemoveSelf::create()));

  const Vec2 at = drop->getPosition();
  for (engine::SkeletonAnimation* plant : plants) {
    const int plot = plant->getTag();
    if (plot < 0 || plot >= static_cast<int>(farms.size())) continue;
    Farm* farm = farms[plot];
    if (farm->progress == Farm::kGrown || !plant->getBoundingBox().containsPoint(at)) continue;
    const int n = farm->progress;
    // The hit that finds progress at 10 starts the growth animation, and a timer pauses it after
    // half a second. Eleven hits later, at 21, the plant is resumed and can grow to its end, which
    // sends GROWN. If the timer is still running then, nothing is resumed, as the pause would
    // follow; the next chance is at 32.
    if (n == 10) {
      plant->clearTracks();
      plant->setToSetupPose();
      plant->setAnimation(3, "2", false);
      engine::Action* timer = engine::Sequence::create(
          jobkit::delay(0.5f), jobkit::callWithNode([this](engine::Node* node) { farmerEndListener(node, GROWTH_PAUSE, 0); }));
      timer->setTag(kGrowthTimerTag);
      plant->runAction(timer);
    } else if (n % 11 == 10 && !plant->getActionByTag(kGrowthTimerTag)) {
      plant->resume();
    }
    ++farm->progress;
  }
  // The drop is used up whether it hit a plant or not.
  takeDrop(drop);
}

void GameFarmer::takeDrop(engine::Node* drop) {
  // Erasing the list entry and leaving the parent can each drop a reference, and the call comes
  // from the drop's own action, so one is held until the end.
  engine::RefPtr<engine::Node> keep(drop);
  for (auto it = waterDrops.begin(); it != waterDrops.end(); ++it) {
    if (it->get() == drop) {
      waterDrops.erase(it);
      break;
    }
  }
  drop->removeFromParent();
}

// --- Touch

bool GameFarmer::onTouchBegan(engine::Touch* touch, engine::Event*) {
  touchPoint = touch->getLocation();
  engine::log("point = (%f,%f)", touchPoint.x, touchPoint.y);
  playGame();
  return true;
}

void GameFarmer::onTouchMoved(engine::Touch* touch, engine::Event*) {
  touchPoint = touch->getLocation();
  // Dragging matters only for watering, where it moves the aim; the other steps react to the first
  // touch alone.
  if (step == STEP_WATER) playGame();
}

void GameFarmer::onTouchEnded(engine::Touch*, engine::Event*) {
  if (step == STEP_WATER) stopWater();
}

// The can stops as at a lift; the water already in the air flies on and lands.
void GameFarmer::onTouchAbandoned(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }

// --- Helpers

void GameFarmer::farmerPlays(int track, const char* animation, bool loop) {
  if (!farmerSkeleton) return;
  // Clearing first keeps an animation on another track from playing on and sending its event. The
  // setup pose also resets what the slots show, so callers choose the face after this call, not
  // before it.
  farmerSkeleton->clearTracks();
  farmerSkeleton->setToSetupPose();
  farmerSkeleton->setAnimation(track, animation, loop);
}

// The sound comes at once, while the sparkle stays transparent for one second, shows for two and
// then removes itself. It uses plotRects because the plot's table entry may already lie off the
// screen.
void GameFarmer::sparkleOverPlot(int plot) {
  const engine::Rect& r = plotRects[plot];
  BlingBling* bling = BlingBling::create(r.size);
  bling->setAnchorPoint(Vec2(0.5f, 0.5f));
  bling->setPosition(r.getMidX(), r.getMidY() + 30);
  bling->setIdx(1);
  bling->setImg();
  bling->blingAction();
  bling->setOpacity(0);
  playLayer->addChild(bling, 199);
  playEffect("sound/ui_base_4.mp3", false);
  bling->runAction(engine::Sequence::create(jobkit::delay(1), engine::FadeTo::create(0, 255), jobkit::delay(2),
                                            engine::RemoveSelf::create()));
}

void GameFarmer::sparkleAt(const engine::Size& size, const Vec2& at, int kind) {
  BlingBling* bling = BlingBling::create(size);
  bling->setAnchorPoint(Vec2(0.5f, 0.5f));
  bling->setPosition(at);
  bling->setIdx(kind);
  bling->setImg();
  bling->blingAction();
  playLayer->addChild(bling, 199);
  bling->runAction(engine::Sequence::create(jobkit::delay(2), engine::RemoveSelf::create()));
}

// Gives the picture a plot's things are attached to. Back-row plants hang on the rearmost picture
// and are covered by the middle one; front-row plants hang on the middle one. With above set, it
// is the next picture forward.
engine::Node* GameFarmer::plotLayer(int plot, bool above) const {
  const bool backRow = plot <= 3;
  if (above) return backRow ? bgMiddle : bgFront;
  return backRow ? bgBack : bgMiddle;
}

// Returns a reference so that callers can overwrite an entry, and checks no bounds; i must be
// valid for the table.
engine::Vec2& GameFarmer::point(int table, int i) { return positionTables[table][i]; }

// The checked, read-only counterpart: an unknown table or index gives the point (0, 0).
engine::Vec2 GameFarmer::tablePoint(int table, int i) const {
  if (table < 0 || table >= static_cast<int>(positionTables.size())) return Vec2();
  const std::vector<Vec2>& points = positionTables[table];
  return i >= 0 && i < static_cast<int>(points.size()) ? points[i] : Vec2();
}

// Gives 0 for a plot that does not exist, otherwise the number of hits counted so far, or kGrown
// after the plant has finished.
int GameFarmer::plotProgress(int plot) const {
  return plot >= 0 && plot < static_cast<int>(farms.size()) ? farms[plot]->progress : 0;
}
