#pragma once
#include <functional>
#include <initializer_list>
#include <set>
#include <string>

#include "common/ToastBox.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Values.h"
#include "engine/input/Event.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "framework/OpeningEndingInfo.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Menu;
class MenuItem;
class Node;
class ProgressTimer;
class Scene;
class Sprite;
class SpriteFrame;
class Touch;
}  // namespace engine

// Per job's reward scale row: popup, slot and ending-row scales of an item.
struct ItemScales {
  float popup;
  float slot;
  float ending;
};
// Every job uses row 1.
constexpr ItemScales itemScaleTable[] = {
    {2.0f, 0.6f, 0.84f},
    {1.0f, 0.15f, 0.21f},
    {1.0f, 0.12f, 0.168f},
    {1.0f, 0.2f, 0.28f},
};

// The frame every job game runs in: the opening cover and its start tap, the reward
// popups and the slot row, the ending with the move on to the next job, the pause panel
// with the sound switch, the back key and the way back to the menu.
//
// A job's init sets itemScaleIndex and itemSlotCount, runs GameScene::init, builds its
// scene, calls initOpeningScene(nullptr) and schedules its gameSchedule, which starts the
// play once: when none of isPaused, isPlayBlocked and gameStarted is set, it sets
// gameStarted and calls gameBegin.
class GameScene : public engine::Layer, public ToastBoxDelegate {
 public:
  static constexpr int kMaxItemSlots = 10;
  static constexpr int kFaceOffsetCount = 10;
  static constexpr int kRewardLayerTag = -128;
  // A card in slot k of the row along the top: tag kEarnedItemTag + k in the layer named
  // kSlotRowName.
  static constexpr int kEarnedItemTag = 10;
  static constexpr const char* kSlotRowName = "itemSlotLayer";
  // The opening cover with its start picture, gone once the play starts.
  static constexpr const char* kOpeningName = "openingLayer";
  // The ending cover, by name; its children by tag.
  static constexpr const char* kEndingName = "endingLayer";
  static constexpr int kEndingItemsTag = 0;
  static constexpr int kEndingSlotsTag = 1;
  static constexpr int kEndingTextTag = 2;
  // The tag of the network-failure box, whose button leaves the job.
  static constexpr int kNetworkBoxTag = 1;

  // Builds the scene of a job number for the move on to the next job; the game's table
  // unless a test puts its own. May give nullptr (no such job).
  using JobSceneMaker = engine::Scene* (*)(int game);
  static JobSceneMaker jobSceneMaker;

  // A scene holding one new job of this type whose set-up has run (a job's createScene);
  // into `scene` when the job needs a scene of its own kind.
  template <typename Job>
  static engine::Scene* createJobScene(engine::Scene* scene = nullptr);

  ~GameScene() override;
  bool init() override;
  // A job that goes while its pause panel is open leaves nothing paused behind.
  void onExit() override;

  // --- The frame's virtual slots, in order
  void clickedButtonAtIndex(ToastBox* box, int buttonTag) override;
  // Opens the pause panel; a job's override must end by calling this one.
  virtual void menuStopCallback(engine::Ref* sender);
  // Closes the pause panel; a job's override must end by calling this one.
  virtual void menuResumeCallback(engine::Ref* sender);
  virtual void directPlay() {}
  virtual void gameBegin() {}

  virtual void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event);

  // --- Tests a job makes
  // Clockwise from straight up, in (0, 360].
  static float getAngleOffset(const engine::Vec2& from, const engine::Vec2& to);
  static bool isCollidedAsPositionWithOffset(const engine::Vec2& a, const engine::Vec2& b, float r);
  static bool isCollidedAsPositionWithOffset(const engine::Vec2& a, const engine::Vec2& b, float rx, float ry);

 protected:
  GameScene() = default;

  // --- Sounds and removal
  // Effects, voices and narrations play only while the sound is on.
  void playEffect(const std::string& name, bool loop);
  void playNarration(const std::string& name);
  int playEffectGetId(const std::string& name, bool loop);
  // Every sound stops and the music player starts afresh at the switch's volumes.
  void stopEffect();
  void removeSprite(engine::Node* node);

  // --- Opening and start
  // With a node, its parent goes too.
  void initOpeningScene(engine::Node* node);

  // --- Rewards
  // itemId 0 or more awards the item (card sound "%scard_%d.mp3"); below 0 shows slot
  // ~itemId again.
  void showGetItemPopup(engine::SpriteFrame* frame, int itemId);

  // --- Ending, next job and exit
  void initEndingScene();

  // --- Slot row
  void setInitCardLayer();
  void setVisibleCardLayer(bool visible, int count);
  void showGetItem(engine::SpriteFrame* frame, int itemId, float duration);
  void setItemOtherAnimation(engine::SpriteFrame* frame, int itemId);
  void setOriginSoundVolum();

  // --- Effects
  void showEffect(const engine::Vec2& position);
  // "Jump", "Pulse", "Bounce", "Shake" or "Shine", looping; another name leaves the
  // sprite reset and still.
  void playAniamtion(engine::Sprite* sprite, const std::string& name);
  void fadeAll(engine::Node* node, bool fadeOut, float duration);
  void restoreFace();

  // --- Gauge: built unattached; the job adds gaugeLayer where it wants it.
  void initGageInterfaceLayer(const std::string& backFrame, const std::string& barFrame,
                              const std::string& doneFrame, const std::string& done2Frame,
                              const engine::Vec2& position);
  void showGageInterfaceLayer();
  void progressGageInterfaceLayer(float fraction);
  void completeGageInterfaceLayer();
  void clearAwayGageInterfaceLayer();

  // --- State timer: stateDone once 6 s have been counted.
  void progressGameStateDone(float dt);

  // --- Tests
  bool isSpriteTouched(engine::Sprite* sprite, engine::Touch* touch) const;

  // --- Leaving
  void tempExitGame();
  // The answer of the one-character service check.
  void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

  // --- The kit a job plays on
  // Every frame (or every `interval` seconds) while scheduled (scheduleGameSchedule):
  // starts the play once, calling gameBegin when none of isPaused, isPlayBlocked and
  // gameStarted is set. A job that does more each tick overrides it and calls this one.
  virtual void gameSchedule(float dt);
  void scheduleGameSchedule(float interval = 0);

  // The job's one touch listener, on this layer with scene-graph priority. A touch the
  // rules refuse never reaches the handlers; the rules' defaults are every job's.
  struct TouchRules {
    bool swallows = true;
    bool refusedWhilePaused = true;  // isPaused
    bool refusedWhileBlocked = true;  // isPlayBlocked
    bool firstFingerOnly = true;     // touch id 0
    bool touchLock = true;           // none within 0.1 s of the last
  };
  void installTouchListener(const TouchRules& rules);
  void installTouchListener() { installTouchListener(TouchRules()); }
  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
  virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
  // A touch taken away (a call, the app going away) ends as a lifted finger does.
  virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
  // A touch in progress when the pause panel or the ending's cover goes up is dropped
  // there with nothing completed: the job puts back what the finger holds and stops the
  // sounds the touch started; its later moves and its lift never come. Nothing in the
  // frame; a job whose touch holds something overrides it.
  virtual void onTouchAbandoned(engine::Touch* touch, engine::Event* event);

  // Neither paused nor blocked.
  bool playRunning() const { return !isPaused && !isPlayBlocked; }
  // A play timer: `tick` every `interval` seconds (0: every frame), skipped while the play
  // does not run. Unschedule it by its key.
  void schedulePlayTimer(const std::string& key, float interval, std::function<void(float)> tick);

  // Face pictures of the hero: each face n's offset on a body is its picture's last byte
  // times `factor` (0 for a missing or empty picture), in faceOffsets[n]; with frames, the
  // picture also becomes the sprite frame "face<n>" (whole, or its 256 x 256 top-left
  // corner).
  enum class FaceFrames { WholePicture, Corner256, OffsetsOnly };
  void loadFaces(std::initializer_list<int> faces, float factor, FaceFrames frames);
  // The face picture on a placement, as a child of `parent`; nothing for a missing or
  // empty picture.
  engine::Sprite* placeFace(const FacePlacement& placement, const std::string& file, engine::Node* parent);

  // --- What a job reads and sets
  int soundId = -1;
  engine::MenuItem* resumeItem = nullptr;  // the open pause panel's cancel button
  engine::Sprite* faceSprite = nullptr;
  engine::Size visibleSize;
  std::string gamePath;
  bool gameStarted = false;
  bool isPaused = false;
  bool isPlayBlocked = false;
  int itemScaleIndex = 1;
  int itemSlotCount = 0;
  float faceOffsets[kFaceOffsetCount] = {};  // per face picture
  // What the utilities above hand back: the gauge to attach, the state timer's end, the
  // service check's "yes".
  engine::RefPtr<engine::Layer> gaugeLayer;
  bool stateDone = false;
  bool networkOk = false;

 private:
  // The frame's tests reach its own state through this one class.
  friend class GameSceneAccess;

  // --- Touch lock: false while a touch began less than 0.1 s ago.
  bool touchStart();
  void setTouchStart();

  const ItemScales& itemScales() const;
  // Stops every action and schedule of this frame and all below it, and lets go of what
  // the pause panel paused: nothing of the old job runs once it is left.
  void stopEverything();
  void resumePausedTargets();
  // Stops the music, the music player's effects and engine and every effect, then
  // re-applies the sound switch: the frame's one way to silence everything.
  void stopAllSound();
  void showNetworkFailure();
  // The ending's row: the place of item i, and item i added as a button showing its card.
  engine::Vec2 endingRowPlace(int i) const;
  void addEndingRowItem(int i, engine::SpriteFrame* frame);
  void startNarration();

  // --- The frame's own callbacks
  void menuEnableCallback(engine::Node* node);
  void menuStartCallback(engine::Ref* sender);
  void startGame(engine::Node* node);
  void setItemAnimation(engine::Node* node, int itemId);
  void endItemAnimation(engine::Node* node);
  void resumeBackgroundMusic();
  void endingNarration();
  void menuRestartEnableCallback(engine::Node* node);
  void menuReStartCallback(engine::Ref* sender);
  void initAdLayer(engine::Node* node);
  void restartGame();
  void menuItemClickCallback(engine::Ref* sender);
  void menuConfirmExitCallback(engine::Ref* sender);
  void exitGame();
  void menuExitCallback(engine::Ref* sender);
  void menuSoundCallback(engine::Ref* sender);
  // Every finger down now lets go of the play and of the job's buttons (onTouchAbandoned).
  void abandonTouches();

  engine::Sprite* rewardSprite = nullptr;  // in the reward layer
  engine::RefPtr<engine::Dictionary> stringsDict;
  FacePlacement openingFace;
  FacePlacement openingSubFace;
  FacePlacement endingFace;
  engine::MenuItem* startItem = nullptr;  // the start button, once it takes the tap
  float stateTime = 0;
  engine::Menu* pauseMenu = nullptr;
  engine::Layer* itemSlotLayer = nullptr;
  std::string openingText;
  std::string endingText;
  bool touchLocked = false;
  bool isEnding = false;
  bool exitAsked = false;
  int earnedCount = 0;
  int earnedItemIds[kMaxItemSlots] = {};
  engine::LayerColor* endingLayer = nullptr;
  engine::Vec2 touchOffset;
  engine::Sprite* gaugeBack = nullptr;
  engine::ProgressTimer* gaugeBar = nullptr;
  engine::Sprite* gaugeDone = nullptr;
  engine::Sprite* gaugeDone2 = nullptr;
  bool backKeyArmed = false;

  // Awards whose popup runs and has no slot yet.
  int awardsInFlight = 0;
  // What the pause panel paused, resumed when it closes or the job is left.
  std::set<void*> pausedTargets;
  // The touches being cancelled are abandoned, not lifted.
  bool abandoningTouches = false;
};

template <typename Job>
engine::Scene* GameScene::createJobScene(engine::Scene* scene) {
  if (scene == nullptr) scene = engine::Scene::create();
  if (Job* job = engine::createNode<Job>()) scene->addChild(job);
  return scene;
}
