#pragma once
#include <string>

#include "framework/GameScene.h"

namespace engine {
class Event;
class Scene;
class Touch;
class SpriteFrame;
}  // namespace engine

// The smallest job: its play either ends at once or awards items when the test says so.
// It keeps the frame's conventions: slots and scale row before the frame's set-up, the
// opening at the end of its own, and a per-frame gameSchedule that starts the play once.
class TestJob : public GameScene {
 public:
  enum class Play { EndsAtOnce, AwardsOnCommand };
  struct Setup {
    int slots = 5;
    Play play = Play::AwardsOnCommand;
  };
  // What the next createScene builds; the move on to the next job reads it too.
  static Setup next;

  static engine::Scene* createScene();
  explicit TestJob(Setup setup) : setup(setup) {}
  bool init() override;

  void gameBegin() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  // The card of an item: one of the frame's own star frames.
  static engine::SpriteFrame* card(int itemId);
  void award(int itemId) { showGetItemPopup(card(itemId), itemId); }
  void endGame() { initEndingScene(); }

  int begins = 0;   // plays started
  int touches = 0;  // touches the play took

  // What the tests call of the frame.
  using GameScene::clearAwayGageInterfaceLayer;
  using GameScene::completeGageInterfaceLayer;
  using GameScene::fadeAll;
  using GameScene::initGageInterfaceLayer;
  using GameScene::isSpriteTouched;
  using GameScene::onHttpRequestCompleted;
  using GameScene::playAniamtion;
  using GameScene::playEffect;
  using GameScene::playEffectGetId;
  using GameScene::playNarration;
  using GameScene::progressGageInterfaceLayer;
  using GameScene::progressGameStateDone;
  using GameScene::restoreFace;
  using GameScene::setInitCardLayer;
  using GameScene::setItemOtherAnimation;
  using GameScene::setOriginSoundVolum;
  using GameScene::setVisibleCardLayer;
  using GameScene::showEffect;
  using GameScene::showGageInterfaceLayer;
  using GameScene::showGetItem;
  using GameScene::showGetItemPopup;
  using GameScene::startNarration;
  using GameScene::stopEffect;

  // What the tests read of the frame.
  using GameScene::backKeyArmed;
  using GameScene::earnedCount;
  using GameScene::earnedItemIds;
  using GameScene::endingLayer;
  using GameScene::exitAsked;
  using GameScene::faceOffsets;
  using GameScene::faceSprite;
  using GameScene::gamePath;
  using GameScene::gameStarted;
  using GameScene::gaugeBar;
  using GameScene::gaugeDone;
  using GameScene::gaugeLayer;
  using GameScene::isEnding;
  using GameScene::isPaused;
  using GameScene::isPlayBlocked;
  using GameScene::itemSlotLayer;
  using GameScene::networkOk;
  using GameScene::pauseMenu;
  using GameScene::resumeItem;
  using GameScene::rewardSprite;
  using GameScene::soundId;
  using GameScene::stateDone;
  using GameScene::stateTime;
  using GameScene::touchOffset;
  using GameScene::openingText;
  using GameScene::endingText;

 private:
  Setup setup;
};
