#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "framework/GameScene.h"

namespace engine {
class Event;
class Layer;
class Node;
class Scene;
class Touch;
}  // namespace engine

// The mechanic: the child services a car in five steps, each paying out a card.
// 1 holds the lift button until the inspection head is down over the car; 2 wipes seven
// dirt spots and tightens seven bolts; 3 holds the oil can over the engine until the
// gauge is full; 4 takes two old wheels off, fits the spare tyres on their hubs and turns
// each wheel a full turn; 5 foams the car with a sponge and rinses every foam with a hose.
//
// Touches, delayed calls and skeleton completions all reach one dispatcher,
// mechanicCallBack, with an event code step x 10 + k (a skeleton passes its finished
// track, so its tracks are numbered after the codes they send).
class GameMechanic : public GameScene {
 public:
  static constexpr int kStepCount = 5;
  static constexpr int kDirtSpots = 7;
  static constexpr int kBolts = 7;
  static constexpr int kFoams = 31;

  // Tags on a step's picture.
  static constexpr int kPictureTag = 0;
  static constexpr int kShineTag = 999;
  static constexpr int kSprayActionTag = 1000;

  static engine::Scene* createScene();
  bool init() override;

  // --- Set-up and the play's start
  void addCache();
  void initGame();
  void makeBg();
  void gameBegin() override;
  void makeStep();
  void endGame();

  // --- Play: phase 0 touch began, 1 moved, 2 ended.
  void playGame(int phase);
  void mechanicCallBack(engine::Node* node, int code, int n);
  // Every frame: the water drops fly (step 5).
  void moveDrops(float dt);

  // --- Touch
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchAbandoned(engine::Touch* touch, engine::Event* event) override;

  // What the play stands at, for a look from outside.
  int currentStep() const { return step; }
  int currentMode() const { return mode; }
  int successes() const { return count; }
  bool takesInput() const { return inputReady; }
  bool acting() const { return isActing; }
  engine::Sprite* picture() const;
  const std::vector<engine::RefPtr<engine::Sprite>>& targetList() const { return targets; }
  const std::vector<engine::RefPtr<engine::Sprite>>& movableList() const { return movables; }
  engine::SkeletonAnimation* skeleton() const { return stepSkeleton.get(); }

 private:
  // --- Steps
  void makeInspection();
  void makeWiping();
  void makeOil();
  void makeWheels();
  void makeWashing();
  void stepEnd();

  // --- Touches by step
  void playInspection(int phase);
  void playWiping(int phase);
  void playBolts(int phase);
  void playOil(int phase);
  void playWheels(int phase);
  void takeWheelOff();
  void fitTyre(int phase);
  void turnWheel(int phase);
  void playSponge(int phase);
  void playHose(int phase);

  // --- Codes
  void headArrived();
  void spotClean();
  void boltsBegin();
  void boltTightened(engine::Node* skeleton);
  void canFinished();
  void pourStops();
  void gaugeFull();
  void wheelDropped();
  void rackUp();
  void tyreFitted(engine::Node* slot, int k);
  void rackDown();
  void nutsBegin();
  void wheelTurned(engine::Node* slot);
  void foamStroke();
  void hoseBegins();
  void sprayDrop();
  void dropHits(engine::Node* drop);
  void foamRinsed();
  void carHappy();

  // --- Helpers
  engine::Sprite* addFrame(const char* frame, float x, float y, int tag = -1, int z = 0);
  void sendLater(float seconds, int code);
  void playSound(const char* name);
  void carPlays(const char* animation);
  void startSpraying();
  engine::Vec2 nozzlePoint(engine::Node* hose, float offset) const;
  void traceWaterReach(engine::Node* hose);
  bool waterReaches(const engine::Rect& box) const;
  void clearTargets() { targets.clear(); }
  void clearMovables() { movables.clear(); }

  engine::Size winSize;
  engine::Vec2 touchPoint;
  engine::Vec2 wipePoint;
  engine::Vec2 previousTouch;
  bool surpriseDone = false;
  bool inputReady = false;
  bool isActing = false;
  bool isSpraying = false;
  bool dropsActive = false;
  int mode = 0;
  int count = 0;
  int step = 1;
  float nozzleAngle = 0;
  engine::Layer* stepLayer = nullptr;  // a child of the game layer
  std::vector<engine::RefPtr<engine::Sprite>> targets;
  std::vector<engine::RefPtr<engine::Sprite>> movables;
  int pickedTyre = 0;
  engine::RefPtr<engine::Sprite> draggedTyre;
  engine::RefPtr<engine::SkeletonAnimation> stepSkeleton;
  // Every place the middle of the spray passes, over every aim (step 5).
  std::vector<engine::Vec2> waterReach;
};
