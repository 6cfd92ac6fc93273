/*
 * Lets a test reach into a running GameScene through a thin wrapper that holds just a pointer to
 * it. The state accessors hand back references or pointers into the scene, so a test can set a
 * value as well as check it, and the scene sees the change at once. The calls forward their
 * arguments unchanged and add no checks, so what they do depends on the state the scene is in at
 * that moment. frameOf builds a wrapper on the spot for one expression, and as the wrapper keeps
 * no state of its own, any number of them can serve the same scene.
 */
#pragma once
#include <string>

#include "framework/GameScene.h"

// The frame's own state and calls as its tests read and drive them: the one friend of
// GameScene, so nothing of the frame is opened to the jobs for the tests' sake.
//
//   frameOf(job).isPaused()        // a field, by reference
//   frameOf(job).showEffect(at)    // a call
class GameSceneAccess {
 public:
  // Explicit, so a GameScene pointer never turns into a wrapper unasked. The pointer is stored as
  // given, without a null check.
  explicit GameSceneAccess(GameScene* scene) : _scene(scene) {}

  // --- State
  bool& backKeyArmed() const { return _scene->backKeyArmed; }
  // A const method can return a writable reference here because const covers the wrapper's
  // pointer, not the scene behind it.
  int& earnedCount() const { return _scene->earnedCount; }
  // The bare pointer carries no length, so the test must keep its index within the scene's storage
  // itself.
  int* earnedItemIds() const { return _scene->earnedItemIds; }
  // A reference to the pointer itself: assigning to it swaps what the scene points at, and adds or
  // removes no node.
  engine::LayerColor*& endingLayer() const { return _scene->endingLayer; }
  std::string& endingText() const { return _scene->endingText; }
  bool& exitAsked() const { return _scene->exitAsked; }
  float* faceOffsets() const { return _scene->faceOffsets; }
  engine::Sprite*& faceSprite() const { return _scene->faceSprite; }
  std::string& gamePath() const { return _scene->gamePath; }
  bool& gameStarted() const { return _scene->gameStarted; }
  engine::ProgressTimer*& gaugeBar() const { return _scene->gaugeBar; }
  engine::Sprite*& gaugeDone() const { return _scene->gaugeDone; }
  // Returned by reference, so reading it makes no further RefPtr to the layer.
  engine::RefPtr<engine::Layer>& gaugeLayer() const { return _scene->gaugeLayer; }
  bool& isEnding() const { return _scene->isEnding; }
  bool& isPaused() const { return _scene->isPaused; }
  bool& isPlayBlocked() const { return _scene->isPlayBlocked; }
  engine::Layer*& itemSlotLayer() const { return _scene->itemSlotLayer; }
  bool& networkOk() const { return _scene->networkOk; }
  std::string& openingText() const { return _scene->openingText; }
  engine::Menu*& pauseMenu() const { return _scene->pauseMenu; }
  engine::MenuItem*& resumeItem() const { return _scene->resumeItem; }
  engine::Sprite*& rewardSprite() const { return _scene->rewardSprite; }
  int& soundId() const { return _scene->soundId; }
  bool& stateDone() const { return _scene->stateDone; }
  float& stateTime() const { return _scene->stateTime; }
  engine::Vec2& touchOffset() const { return _scene->touchOffset; }

  // --- Calls
  void playEffect(const std::string& name, bool loop) const { _scene->playEffect(name, loop); }
  void playNarration(const std::string& name) const { _scene->playNarration(name); }
  // Returns the scene's own result, which OpeningTest compares with soundId().
  int playEffectGetId(const std::string& name, bool loop) const { return _scene->playEffectGetId(name, loop); }
  void stopEffect() const { _scene->stopEffect(); }
  void startNarration() const { _scene->startNarration(); }
  void showGetItemPopup(engine::SpriteFrame* frame, int itemId) const { _scene->showGetItemPopup(frame, itemId); }
  void setInitCardLayer() const { _scene->setInitCardLayer(); }
  void setVisibleCardLayer(bool visible, int count) const { _scene->setVisibleCardLayer(visible, count); }
  void showGetItem(engine::SpriteFrame* frame, int itemId, float duration) const {
    _scene->showGetItem(frame, itemId, duration);
  }
  void setItemOtherAnimation(engine::SpriteFrame* frame, int itemId) const {
    _scene->setItemOtherAnimation(frame, itemId);
  }
  void setOriginSoundVolum() const { _scene->setOriginSoundVolum(); }
  void showEffect(const engine::Vec2& position) const { _scene->showEffect(position); }
  void playAniamtion(engine::Sprite* sprite, const std::string& name) const { _scene->playAniamtion(sprite, name); }
  void fadeAll(engine::Node* node, bool fadeOut, float duration) const { _scene->fadeAll(node, fadeOut, duration); }
  void restoreFace() const { _scene->restoreFace(); }
  void initGageInterfaceLayer(const std::string& backFrame, const std::string& barFrame, const std::string& doneFrame,
                              const std::string& done2Frame, const engine::Vec2& position) const {
    _scene->initGageInterfaceLayer(backFrame, barFrame, doneFrame, done2Frame, position);
  }
  void showGageInterfaceLayer() const { _scene->showGageInterfaceLayer(); }
  void progressGageInterfaceLayer(float fraction) const { _scene->progressGageInterfaceLayer(fraction); }
  void completeGageInterfaceLayer() const { _scene->completeGageInterfaceLayer(); }
  void clearAwayGageInterfaceLayer() const { _scene->clearAwayGageInterfaceLayer(); }
  void progressGameStateDone(float dt) const { _scene->progressGameStateDone(dt); }
  bool isSpriteTouched(engine::Sprite* sprite, engine::Touch* touch) const {
    return _scene->isSpriteTouched(sprite, touch);
  }
  void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response) const {
    _scene->onHttpRequestCompleted(client, response);
  }

 private:
  // Not owned: a wrapper must not be used after its scene is gone.
  GameScene* _scene;
};

// Returns the wrapper by value, which copies one pointer. Call it afresh after opening another
// job, since an older wrapper still points at the earlier scene.
inline GameSceneAccess frameOf(GameScene* scene) { return GameSceneAccess(scene); }
