/*
 * Runs one job from its opening picture through play to its ending, and supplies what a job shares
 * with the others: reward popups, slot row, gauge, pause panel, sound and scene changes. Control
 * passes from initOpeningScene to menuStartCallback, startGame, the job's gameBegin and then
 * initEndingScene, after which restartGame replays or moves on and exitGame returns to the menu.
 * The flags isPlayBlocked, isPaused, isEnding and exitAsked decide which callbacks may act, so
 * they have to change together with the menus they guard. Most delayed steps are actions queued on
 * a node, and cleaning up that node cancels them. init must run first, because it loads the
 * frames, sizes and texts that the rest relies on.
 */
#include "framework/GameScene.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include "common/EffectSound.h"
#include "common/GameStrings.h"
#include "common/HostBridge.h"
#include "common/MyMenuItem.h"
#include "common/SceneTable.h"
#include "common/Util.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpResponse.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "common/GameRandom.h"
#include "framework/JobKit.h"
#include "host/Methods.h"

using engine::Vec2;

namespace {

// Jobs per subject, indexed by Util::gameSubject; the next job wraps at the count.
constexpr int gamesPerSubject[] = {10, 9, 10, 9, 10, 10, 24, 10, 0, 10};
// This game is subject 2.
static_assert(gamesPerSubject[2] == kGameCount,
              "GameScene.cpp gamesPerSubject: the next job wraps after the last one");

// Both volumes are applied only while the sound switch is on, so a popup cannot make a muted game
// audible. The popup level is half the play level.
constexpr float kMusicOn = 0.7f;
constexpr float kMusicUnderPopup = 0.35f;
// The back key is honoured only this long after an opening begins, so a press meant for
// the screen before does not leave the job just opened.
constexpr float kBackKeyArmDelay = 2.0f;
// The opening picture shows with its music alone this long before the narration starts.
constexpr float kOpeningNarrationDelay = 2.0f;
// The pause panel's dim: the frozen play stays visible under it.
constexpr std::uint8_t kPauseDimAlpha = 150;

engine::SpriteFrameCache& frames() { return *engine::SpriteFrameCache::getInstance(); }
engine::SimpleAudioEngine& music() { return engine::SimpleAudioEngine::getInstance(); }
Util& util() { return *Util::getInstance(); }

using jobkit::call;
using jobkit::callWithNode;
using jobkit::delay;

// One style for the opening and ending captions. The caller still has to place the label and add
// it to a cover.
engine::Label* coverText(const std::string& text) {
  engine::Label* label = engine::Label::createWithTTF(text, "myfont.ttf", 36);
  label->setAlignment(engine::TextHAlignment::CENTER);
  label->enableOutline(engine::Color4B::BLACK, 2);
  label->enableShadow(engine::Color4B::BLACK, engine::Size(0, -3), 0);
  label->setLineHeight(45);
  return label;
}

// Fully opaque. Callers that fade to black set its opacity to 0 first, while startGame uses it as
// it is and fades it out.
engine::LayerColor* blackLayer() { return engine::LayerColor::create(engine::Color4B(0, 0, 0, 255)); }

// A light turning once every 4 s behind a popup item.
engine::Sprite* rotatingLight(const Vec2& position) {
  // The turning has no end of its own; it stops when the light is removed with its popup layer.
  engine::Sprite* light = engine::Sprite::createWithSpriteFrameName("light.png");
  light->setPosition(position);
  light->runAction(engine::RepeatForever::create(engine::RotateBy::create(4.0f, 360.0f)));
  return light;
}

// The elastic ease overshoots the target before it settles, so the node is briefly larger than the
// given scale. The whole move takes 1 s, which sets when the callback after it runs.
engine::ActionInterval* popIn(float scale) {
  return engine::EaseElasticOut::create(engine::ScaleTo::create(1.0f, scale), 0.3f);
}

// Subject 2, job 3 and a suffix of "_en" give "2_3_en". snprintf cuts a longer name to 63
// characters instead of running past the buffer.
std::string reportName() {
  char name[64];
  std::snprintf(name, sizeof name, "%d_%d%s", util().gameSubject, util().gameIndex, util().langSuffix.c_str());
  return name;
}

// Without a loaded dictionary the result is an empty string, so a toast can still be built when
// the texts are absent.
const char* text(const engine::Dictionary* strings, const char* key) {
  return strings ? strings->valueForKey(key).c_str() : "";
}

// A host that lacks the method is only logged and the caller goes on, so the scene's own steps
// must not depend on the host having acted.
void callHost(const host::MethodSpec& method) {
  if (!hostbridge::callVoid(method)) engine::log("GameScene: the host has no %s", method.name);
}

// A cover takes every touch that nothing above it takes, so nothing under it answers.
void takeTouchesUnder(engine::Node* cover) {
  // Returning true claims the touch and swallowing keeps it from the listeners below; the cover
  // needs both. Priority follows the scene graph, so buttons placed on the cover are drawn above
  // it and are asked first.
  auto* blocker = engine::EventListenerTouchOneByOne::create();
  blocker->setSwallowTouches(true);
  blocker->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
  cover->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, cover);
}

}  // namespace

// A replaceable function: restartGame calls it with the new job index and falls back to the menu
// scene when it is empty or returns null.
GameScene::JobSceneMaker GameScene::jobSceneMaker = SceneTable::createGameScene;

GameScene::~GameScene() = default;

// The scheduler belongs to the Director and outlives this scene. Targets frozen by the pause panel
// are released here, or they would stay frozen after the scene has gone.
void GameScene::onExit() {
  resumePausedTargets();
  engine::Layer::onExit();
}

// --- Set-up

bool GameScene::init() {
  // The job must have set itemSlotCount before this runs, since the slot row is built from it
  // below.
  if (!engine::Layer::init()) return false;

  backKeyArmed = false;
  stateTime = 0;
  stateDone = false;
  gaugeLayer.reset();
  touchOffset = Vec2::ZERO;
  endingLayer = nullptr;

  auto* keys = engine::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
    onKeyReleased(code, event);
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

  GameRandom::seedFromClock();

  startItem = nullptr;
  touchLocked = false;
  exitAsked = false;
  networkOk = false;
  for (float& offset : faceOffsets) offset = 0;
  // A negative count becomes 0 and one that is too large becomes kMaxItemSlots. The sweep in
  // initOpeningScene clears exactly that many item tags, so a longer row would leave items behind
  // on a replay.
  if (itemSlotCount < 0 || itemSlotCount > kMaxItemSlots) {
    engine::log("GameScene: %d reward slots do not fit the row; %d kept", itemSlotCount, kMaxItemSlots);
    itemSlotCount = itemSlotCount < 0 ? 0 : kMaxItemSlots;
  }

  char path[64];
  // Subject 2, job 3 and a suffix of "_en" give "game2_3_en/". File names are appended directly to
  // this path, so the closing slash has to stay.
  std::snprintf(path, sizeof path, "game%d_%d%s/", util().gameSubject, util().gameIndex, util().langSuffix.c_str());
  gamePath = path;
  engine::log("gamePath === %s", gamePath.c_str());

  // The sheet goes in before the animation because the animation is built from frame names. The
  // order 1, 2, 3, 2 swings back and forth without showing an end frame twice; a cycle takes 4 x
  // 0.2 = 0.8 s, and UINT_MAX makes it repeat practically without end.
  frames().addSpriteFramesWithFile("img_box.plist", "img_box.png");
  engine::AnimationCache::getInstance()->addAnimation(
      jobkit::frameAnimation({"load_1.png", "load_2.png", "load_3.png", "load_2.png"}, 0.2f, UINT_MAX), "load_anim");
  frames().addSpriteFramesWithFile("img_effect.plist", "img_effect.png");
  // Stored under a name in the shared cache, from which showEffect fetches it for each star.
  engine::AnimationCache::getInstance()->addAnimation(
      jobkit::frameAnimation(jobkit::numberedFrames("effectStar%d.png", 0, 9), 0.05f), "effect_anim");

  // Read before the opening and ending data, whose reader needs the height, and before anything is
  // placed by screen size.
  visibleSize = engine::Director::getInstance()->getVisibleSize();
  stringsDict = GameStrings::load(GameStrings::fileName(util().langSuffix));

  // Holds the captions and where the player's face goes in each picture. A negative faceIndex
  // means that the picture has no face.
  OpeningEndingInfo info = OpeningEndingInfo::read(gamePath + "strings.json", visibleSize.height);
  openingText = info.opText;
  endingText = info.edText;
  openingFace = info.opVal;
  openingSubFace = info.opSubVal;
  endingFace = info.edVal;

  // These sheets are loaded before the row below creates its sprites by frame name.
  frames().addSpriteFramesWithFile("img_icon.plist", "img_icon.png");
  frames().addSpriteFramesWithFile("data_game.plist", "data_game.png");

  itemSlotLayer = engine::Layer::create();
  itemSlotLayer->setName(kSlotRowName);
  addChild(itemSlotLayer, 12);
  // A slot's tag is its index, and the item that lands in it gets kEarnedItemTag plus the same
  // index, so both can be found by number. Slots stand 75 apart from x = 40: slot 2 is at 190.
  for (int i = 0; i < itemSlotCount; ++i) {
    engine::Sprite* slot = engine::Sprite::createWithSpriteFrameName("item_slot.png");
    slot->setPosition(40.0f + 75.0f * static_cast<float>(i), visibleSize.height - 40);
    itemSlotLayer->addChild(slot, 0, i);
  }

  MyMenuItem* pause = MyMenuItem::create("option.png", [this](engine::Ref* sender) { menuStopCallback(sender); });
  pause->setPosition(visibleSize.width - 40, visibleSize.height - 40);
  pauseMenu = engine::Menu::create(pause, nullptr);
  // With the menu at the origin, its items can be placed in screen coordinates.
  pauseMenu->setPosition(Vec2::ZERO);
  addChild(pauseMenu, 10);
  return true;
}

// An index outside the table falls back to entry 1, so the table needs at least two entries.
const ItemScales& GameScene::itemScales() const {
  if (itemScaleIndex < 0 || itemScaleIndex >= static_cast<int>(std::size(itemScaleTable))) return itemScaleTable[1];
  return itemScaleTable[itemScaleIndex];
}

// Accepts a touch and refuses further ones for 0.1 s. The lock is opened by an action on this
// node, so calling stopAllActions here within that time would leave touches refused.
bool GameScene::touchStart() {
  if (touchLocked) return false;
  touchLocked = true;
  runAction(engine::Sequence::create(delay(0.1f), call([this] { setTouchStart(); }), nullptr));
  return true;
}

// Despite its name this starts nothing: it opens the lock that touchStart closed.
void GameScene::setTouchStart() { touchLocked = false; }

// The id is dropped, so such a sound cannot be stopped singly; it ends by itself or when all
// sounds are stopped.
void GameScene::playEffect(const std::string& name, bool loop) { sound::playEffect(name, loop, 1.0f); }

void GameScene::playNarration(const std::string& name) {
  // With the sound off the last narration keeps its id, so it can still be stopped.
  if (util().isBackSound) soundId = sound::playEffect(name, false, 1.0f);
}

// Shares soundId with the narration: starting a sound here cuts off whichever narration or effect
// last stored its id.
int GameScene::playEffectGetId(const std::string& name, bool loop) {
  engine::AudioEngine::stop(soundId);
  soundId = sound::playEffect(name, loop, 1.0f);
  return soundId;
}

void GameScene::stopEffect() {
  stopAllSound();
  // Again, after the sound switch is re-applied: nothing of the effects player outlives it.
  engine::AudioEngine::stopAll();
}

// end() shuts the simple engine down, so the stored sound setting is applied again afterwards.
// Anything meant to be heard next has to be started after this call.
void GameScene::stopAllSound() {
  music().stopBackgroundMusic();
  music().stopAllEffects();
  engine::SimpleAudioEngine::end();
  engine::AudioEngine::stopAll();
  util().setIsBackground(util().isBackSound);
}

// Serves as the last step of an action sequence, where a node takes itself away. A null node is
// ignored.
void GameScene::removeSprite(engine::Node* node) {
  if (node) node->removeFromParentAndCleanup(true);
}

// Returns null when the picture cannot be used, so callers test the result before touching the
// face. The byte read first shows that the file has content, and it then goes to facePose along
// with the width.
engine::Sprite* GameScene::placeFace(const FacePlacement& placement, const std::string& file, engine::Node* parent) {
  std::int8_t lastByte = 0;
  if (!Util::readFaceByte(file, &lastByte)) {
    engine::log("GameScene: face picture %s is missing or empty", file.c_str());
    return nullptr;
  }
  engine::Sprite* face = engine::Sprite::create(file);
  float width = face->getContentSize().width;
  // A picture without width is refused before facePose gets to work with that width.
  if (width <= 0) {
    engine::log("GameScene: face picture %s shows nothing", file.c_str());
    return nullptr;
  }
  FacePose pose = facePose(placement, width, lastByte);
  face->setRotation(pose.rotation);
  face->setScale(pose.scaleX, pose.scaleY);
  face->setPosition(pose.position);
  parent->addChild(face);
  return face;
}

// --- The kit a job plays on

void GameScene::gameSchedule(float) {
  // Ticks do nothing until the opening is gone and no pause holds. The flag is set before
  // gameBegin so that later ticks do not begin the job again.
  if (isPaused || isPlayBlocked || gameStarted) return;
  gameStarted = true;
  gameBegin();
}

// The timer is not removed once the job has begun. On a replay startGame clears gameStarted, and
// the next tick of this same timer calls gameBegin again.
void GameScene::scheduleGameSchedule(float interval) {
  schedule([this](float dt) { gameSchedule(dt); }, interval, "gameSchedule");
}

void GameScene::installTouchListener(const TouchRules& rules) {
  auto* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(rules.swallows);
  // The rules are copied into the listener, so the caller's object need not outlive this call.
  listener->onTouchBegan = [this, rules](engine::Touch* touch, engine::Event* event) {
    // touchStart stands last because it takes the lock as a side effect. A touch refused for an
    // earlier reason therefore leaves the lock open for the next one.
    if ((rules.refusedWhilePaused && isPaused) || (rules.refusedWhileBlocked && isPlayBlocked) ||
        (rules.firstFingerOnly && touch->getId() != 0) || (rules.touchLock && !touchStart()))
      return false;
    return onTouchBegan(touch, event);
  };
  listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
  listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
  listener->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) {
    // A touch that the game itself abandons goes to a separate handler, because the ordinary
    // cancel counts as a lift and could complete a move the player never finished.
    abandoningTouches ? onTouchAbandoned(touch, event) : onTouchCancelled(touch, event);
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// Refuses the touch by default, so a job that installs the listener has to override this to
// receive moves and ends.
bool GameScene::onTouchBegan(engine::Touch*, engine::Event*) { return false; }
void GameScene::onTouchMoved(engine::Touch*, engine::Event*) {}
void GameScene::onTouchEnded(engine::Touch*, engine::Event*) {}
// By default a cancelled touch is treated like a lifted finger, so a dragged piece is still let
// go.
void GameScene::onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }
// Does nothing by default. A job that holds something during a touch overrides this to let it go
// without counting it as a play.
void GameScene::onTouchAbandoned(engine::Touch*, engine::Event*) {}

// The flag is raised only while the cancel callbacks run, which is how the listener tells the two
// kinds of cancel apart. Restoring the former value instead of false keeps an outer call intact if
// a handler calls this again.
void GameScene::abandonTouches() {
  const bool outer = abandoningTouches;
  abandoningTouches = true;
  getEventDispatcher()->cancelAllTouches();
  abandoningTouches = outer;
}

// A tick that falls outside running play is dropped and its dt is not carried over, so a job that
// adds up dt measures play time, not clock time.
void GameScene::schedulePlayTimer(const std::string& key, float interval, std::function<void(float)> tick) {
  schedule(
      [this, tick = std::move(tick)](float dt) {
        if (playRunning()) tick(dt);
      },
      interval, key);
}

// Reads each face's offset, scaled by factor, and unless OffsetsOnly is asked for also registers
// its picture as a frame: face 3 becomes "face3". Numbers outside faceOffsets are skipped. If the
// texture fails to load, the offset is kept but no frame is added.
void GameScene::loadFaces(std::initializer_list<int> faces, float factor, FaceFrames kind) {
  for (int n : faces) {
    if (n < 0 || n >= kFaceOffsetCount) continue;
    const std::string file = Util::getFacePath(n);
    faceOffsets[n] = Util::readFaceOffset(file) * factor;
    if (kind == FaceFrames::OffsetsOnly) continue;
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
    if (!texture) continue;
    engine::Rect rect(Vec2(), texture->getContentSize());
    // Uses a fixed 256 x 256 corner of the texture in place of the whole picture.
    if (kind == FaceFrames::Corner256) rect = engine::Rect(0, 0, 256, 256);
    frames().addSpriteFrame(engine::SpriteFrame::createWithTexture(texture, rect), engine::format("face%d", n));
  }
}

// --- Opening and start

void GameScene::initOpeningScene(engine::Node* node) {
  // Serves the first opening and every replay, so it resets the state of the former run and does
  // not count on fresh values. The back key stays off until the delay has passed.
  backKeyArmed = false;
  runAction(engine::Sequence::create(delay(kBackKeyArmDelay), call([this] { backKeyArmed = true; }), nullptr));

  // The pointer is cleared with the layer because addEndingRowItem and menuReStartCallback take a
  // non-null value to mean that the ending is up.
  if (endingLayer) {
    endingLayer->removeFromParentAndCleanup(true);
    endingLayer = nullptr;
  }
  music().playBackgroundMusic("sound/game_intro.mp3", true);
  runAction(engine::Sequence::create(delay(kOpeningNarrationDelay), call([this] { startNarration(); }), nullptr));

  // A caller may pass a layer lying on an older cover; that whole cover goes. restartGame passes
  // null.
  if (node && node->getParent()) node->getParent()->removeFromParentAndCleanup(true);

  pauseMenu->setEnabled(false);
  isEnding = false;
  isPaused = false;
  // Holds back gameSchedule, and lets startNarration see that the opening is still up.
  isPlayBlocked = true;
  // A replay starts with an empty row, whatever was left in it.
  for (int i = 0; i < kMaxItemSlots; ++i) itemSlotLayer->removeChildByTag(kEarnedItemTag + i, true);
  earnedCount = 0;
  awardsInFlight = 0;

  // The tree is cover, menu, picture button. menuStartCallback climbs it in this order to find the
  // cover, so an extra node between them would break the start.
  engine::LayerColor* cover = blackLayer();
  cover->setName(kOpeningName);
  addChild(cover, 99);
  engine::Menu* startMenu = engine::Menu::create();
  startMenu->setPosition(Vec2::ZERO);
  cover->addChild(startMenu, 0);

  const std::string picture = gamePath + "op.jpg";
  // The opening picture itself is the start button, with the same image for both states, so
  // pressing it changes nothing visible.
  engine::MenuItemImage* start =
      engine::MenuItemImage::create(picture, picture, [this](engine::Ref* sender) { menuStartCallback(sender); });
  start->setEnabled(false);
  if (openingFace.faceIndex >= 0) placeFace(openingFace, Util::getFacePath(openingFace.faceIndex), start);
  if (openingSubFace.faceIndex >= 0) {
    // The second face is chosen by hero and face: hero 1 with face 2 gives "face1_2.png".
    char file[64];
    std::snprintf(file, sizeof file, "face%d_%d.png", util().heroIdx, openingSubFace.faceIndex);
    placeFace(openingSubFace, file, start);
  }

  engine::Label* label = coverText(openingText);
  label->setPosition(visibleSize.width / 2, 80);
  // Tag 0 is how menuStartCallback finds the caption to hide it.
  cover->addChild(label, 1, 0);

  start->setPosition(visibleSize.width / 2, visibleSize.height / 2);
  startMenu->addChild(start);
  startMenu->setOpacity(0);
  startMenu->runAction(engine::FadeIn::create(1.0f));

  const float enableDelay = 1.0f;
  engine::log("enableDelay === %f", enableDelay);
  // The delay equals the 1 s fade-in, so the button cannot be pressed before the picture is fully
  // shown.
  start->runAction(engine::Sequence::create(
      delay(enableDelay), callWithNode([this](engine::Node* button) { menuEnableCallback(button); }), nullptr));

  // A replay builds the opening again: one reward layer only.
  removeChildByTag(kRewardLayerTag, true);
  // Built once per opening and kept hidden, to be reused whenever an earned item is shown again
  // from the ending. At 100 it lies above the covers at 99. rewardSprite is replaced in the same
  // step, as the former sprite belonged to the layer just removed.
  engine::Layer* rewardLayer = engine::Layer::create();
  rewardLayer->setVisible(false);
  addChild(rewardLayer, 100, kRewardLayerTag);
  Vec2 centre(visibleSize.width / 2, visibleSize.height / 2);
  rewardLayer->addChild(rotatingLight(centre));
  rewardSprite = engine::Sprite::create();
  rewardSprite->setScale(itemScales().popup * 0.5f);
  rewardSprite->setPosition(centre);
  rewardLayer->addChild(rewardSprite);
}

void GameScene::startNarration() {
  // The button works after 1 s and its fade takes 1 s, so play can begin just as the 2 s narration
  // delay ends. The check keeps the narration from talking over a job that has already started.
  if (isPlayBlocked) playNarration(gamePath + "narr_op.mp3");
}

void GameScene::menuEnableCallback(engine::Node* node) {
  auto* item = dynamic_cast<engine::MenuItem*>(node);
  if (!item) return;
  startItem = item;
  item->setEnabled(true);
}

// A sender that does not sit in a menu on a cover is ignored before any sound or state changes.
void GameScene::menuStartCallback(engine::Ref* sender) {
  auto* start = dynamic_cast<engine::Node*>(sender);
  engine::Node* startMenu = start ? start->getParent() : nullptr;
  engine::Node* cover = startMenu ? startMenu->getParent() : nullptr;
  if (!cover) return;

  playEffect("sound/game_base_5.mp3", false);
  // Disabled at once, so a second press during the fade cannot start the job twice.
  if (auto* menu = dynamic_cast<engine::Menu*>(startMenu)) menu->setEnabled(false);
  if (engine::Node* label = cover->getChildByTag(0)) label->setVisible(false);

  engine::LayerColor* fade = blackLayer();
  fade->setOpacity(0);
  // The fade is a child of the cover, so startGame can remove the whole opening through this
  // layer's parent.
  cover->addChild(fade);
  fade->runAction(engine::Sequence::create(engine::FadeIn::create(1.0f),
                                           callWithNode([this](engine::Node* layer) { startGame(layer); }), nullptr));
  callHost(host::kStopMusic);
}

// If the ending has come up in the meantime, play must not be unblocked beneath it.
void GameScene::startGame(engine::Node* node) {
  if (isEnding) return;
  // Ends the opening's music and narration first; placed after the next line it would silence the
  // play music too.
  stopEffect();
  // The GAME_FIRE job gets no background music from here.
  if (util().gameIndex != GAME_FIRE) music().playBackgroundMusic("sound/play0.mp3", true);
  if (util().isBackSound) music().setBackgroundMusicVolume(kMusicOn);
  // Both flags go down together: the next tick of gameSchedule then finds play open and calls
  // gameBegin.
  isPlayBlocked = false;
  gameStarted = false;
  pauseMenu->setEnabled(true);
  if (node && node->getParent()) node->getParent()->removeFromParentAndCleanup(true);

  // Takes the place of the black cover in the same step, so the play field appears by a 0.5 s fade
  // and not by a jump.
  engine::LayerColor* fromBlack = blackLayer();
  addChild(fromBlack, 99);
  fromBlack->runAction(engine::Sequence::create(
      engine::FadeOut::create(0.5f), callWithNode([this](engine::Node* layer) { removeSprite(layer); }), nullptr));
}

// --- Rewards

void GameScene::showGetItemPopup(engine::SpriteFrame* frame, int itemId) {
  const float popupScale = itemScales().popup;
  // An id of 0 or more awards a new item, which then travels to a slot. A negative id only shows
  // an item again and leaves the row and its counts alone.
  if (itemId >= 0) {
    // Two popups may run at once; each needs a slot of its own when it lands.
    if (earnedCount + awardsInFlight >= itemSlotCount) {
      // With 5 slots, 4 items landed and 1 popup still growing, 4 + 1 reaches 5 and a further item
      // is refused before any sound or popup starts.
      engine::log("GameScene: no free slot for item %d; not awarded", itemId);
      return;
    }
    // Lowered so the card's sound stands out; resumeBackgroundMusic raises it again when the item
    // arrives.
    if (util().isBackSound) music().setBackgroundMusicVolume(kMusicUnderPopup);
    char card[64];
    // Item 3 plays "card_3.mp3" from the job's own folder.
    std::snprintf(card, sizeof card, "card_%d.mp3", itemId);
    playEffect(gamePath + card, false);
    playEffect("sound/game_base_3.mp3", false);

    engine::Layer* popup = engine::Layer::create();
    addChild(popup, 100);
    Vec2 centre(visibleSize.width / 2, visibleSize.height / 2);
    popup->addChild(rotatingLight(centre));
    engine::Sprite* item = engine::Sprite::createWithSpriteFrame(frame);
    item->setPosition(centre);
    item->setScale(0);
    popup->addChild(item);
    // Reserves a slot until setItemAnimation runs about 1 s later and gives the reservation back.
    ++awardsInFlight;
    item->runAction(engine::Sequence::create(
        popIn(popupScale), callWithNode([this, itemId](engine::Node* node) { setItemAnimation(node, itemId); }),
        nullptr));
    return;
  }

  if (util().isBackSound) music().setBackgroundMusicVolume(kMusicUnderPopup);
  engine::log("Util::getInstance()->gameSubject === %d", util().gameSubject);
  playEffect("sound/ui_base_4.mp3", false);
  if (!rewardSprite) return;
  // The one reward sprite is shared, so a second tap cuts the running show short. The stopped
  // sequence takes its endItemAnimation step with it, and only the new one hides the layer, after
  // 1 s of growing and 1 s of rest.
  rewardSprite->stopAllActions();
  rewardSprite->setSpriteFrame(frame);
  rewardSprite->setScale(0);
  if (engine::Node* rewardLayer = rewardSprite->getParent()) rewardLayer->setVisible(true);
  rewardSprite->runAction(engine::Sequence::create(
      popIn(popupScale), delay(1.0f), callWithNode([this](engine::Node* node) { endItemAnimation(node); }), nullptr));
}

void GameScene::setItemAnimation(engine::Node* node, int itemId) {
  // Given back before any check, so a popup that finds no slot does not keep one reserved. The
  // count can already be 0 if a replay reset it while the popup was growing.
  if (awardsInFlight > 0) --awardsInFlight;
  auto* item = dynamic_cast<engine::Sprite*>(node);
  if (!item) return;
  engine::Node* popup = item->getParent();
  // Items fill the row from the left without gaps, so the number earned is also the index of the
  // next free slot.
  const int n = earnedCount;
  engine::Node* slot = n < itemSlotCount ? itemSlotLayer->getChildByTag(n) : nullptr;
  if (!slot) {
    engine::log("GameScene: no slot %d for item %d", n, itemId);
    if (popup) popup->removeFromParentAndCleanup(true);
    return;
  }

  // Once the ending is up, the row along the top lies under its cover: the item joins the
  // ending's row.
  if (isEnding) {
    earnedItemIds[n] = itemId;
    addEndingRowItem(n, item->getSpriteFrame());
    if (popup) popup->removeFromParentAndCleanup(true);
    earnedCount = n + 1;
    resumeBackgroundMusic();
    return;
  }

  // A copy in the slot layer takes over at the popup sprite's position and scale, so the change
  // from one to the other is not seen while the popup goes.
  engine::Sprite* earned = engine::Sprite::createWithSpriteFrame(item->getSpriteFrame());
  earned->setPosition(item->getPosition());
  earned->setScale(item->getScaleX(), item->getScaleY());
  earnedItemIds[n] = itemId;
  itemSlotLayer->addChild(earned, 1, kEarnedItemTag + n);
  // Shrinking and moving run side by side for 1 s with the same easing. The music comes back when
  // the move ends, not when the popup disappears.
  earned->runAction(engine::Spawn::create(
      engine::EaseExponentialIn::create(engine::ScaleTo::create(1.0f, itemScales().slot)),
      engine::Sequence::create(engine::EaseExponentialIn::create(engine::MoveTo::create(1.0f, slot->getPosition())),
                               call([this] { resumeBackgroundMusic(); }), nullptr),
      nullptr));

  // Done after the item's frame, position and scale have been read, because the item leaves
  // together with its popup.
  if (popup) popup->removeFromParentAndCleanup(true);
  // Raised while the item is still in flight, so another popup landing within that second takes
  // the next slot.
  earnedCount = n + 1;
}

// Only hides the layer; it and the sprite stay for the next show.
void GameScene::endItemAnimation(engine::Node* node) {
  if (util().isBackSound) music().setBackgroundMusicVolume(kMusicOn);
  if (node && node->getParent()) node->getParent()->setVisible(false);
}

// Restores the volume only: a track that has been stopped does not start again here.
void GameScene::resumeBackgroundMusic() {
  if (util().isBackSound) music().setBackgroundMusicVolume(kMusicOn);
}

// --- Ending, next job and exit

void GameScene::initEndingScene() {
  if (isEnding) return;  // the ending is built once
  // A finger still down lifts under the cover, where nothing answers it.
  abandonTouches();
  // Reported once per ending. menuExitCallback sends "exit" only while no ending is up, so a
  // finished job is not also counted as left.
  Util::sendAnalastic("game", reportName(), "success");

  // Has to come before the ending's own sounds, which it would otherwise cut off.
  stopAllSound();

  playEffect("sound/game_base_4.mp3", false);
  music().playBackgroundMusic("sound/end.mp3", true);
  runAction(engine::Sequence::create(delay(1.5f), call([this] { endingNarration(); }), nullptr));

  isPlayBlocked = true;
  isEnding = true;
  pauseMenu->setEnabled(false);

  endingLayer = blackLayer();
  endingLayer->setName(kEndingName);
  addChild(endingLayer, 99);
  // The ending's buttons are children of this layer and still get their touches first.
  takeTouchesUnder(endingLayer);
  const Vec2 centre(visibleSize.width / 2, visibleSize.height / 2);

  engine::Sprite* picture = engine::Sprite::create(gamePath + "ed.jpg");
  picture->setPosition(centre);
  picture->setOpacity(0);
  picture->runAction(engine::FadeIn::create(1.0f));
  endingLayer->addChild(picture, 0);
  if (endingFace.faceIndex >= 0) {
    if (engine::Sprite* face = placeFace(endingFace, Util::getFacePath(endingFace.faceIndex), picture)) {
      // Given the same 1 s fade as the picture, so the face does not appear ahead of it.
      face->setOpacity(0);
      face->runAction(engine::FadeIn::create(1.0f));
    }
  }

  engine::Label* label = coverText(endingText);
  label->setAnchorPoint(Vec2(0.5f, 0));
  // The caption is anchored at its lower edge: 20 when there is no slot row, otherwise 120 to
  // clear the row centred at y = 60.
  label->setPosition(visibleSize.width / 2, itemSlotCount == 0 ? 20 : 120);
  endingLayer->addChild(label, 1, kEndingTextTag);

  engine::MenuItem* restartArea =
      engine::MenuItem::create([this](engine::Ref* sender) { menuReStartCallback(sender); });
  // An area without a picture that covers everything but the lowest 100, where the item row is. At
  // a height of 640 it is 540 tall and centred at 370, so it reaches from 100 to 640.
  restartArea->setContentSize(engine::Size(visibleSize.width, visibleSize.height - 100));
  restartArea->setPosition(visibleSize.width / 2, visibleSize.height / 2 + 50);
  restartArea->setEnabled(false);
  // Taps in the first 3 s do not restart, so one left over from play does not skip the ending.
  restartArea->runAction(engine::Sequence::create(
      delay(3.0f), callWithNode([this](engine::Node* area) { menuRestartEnableCallback(area); }), nullptr));
  MyMenuItem* home = MyMenuItem::create("home.png", [this](engine::Ref* sender) { menuConfirmExitCallback(sender); });
  home->setPosition(60, visibleSize.height - 48);
  engine::Menu* restartMenu = engine::Menu::create(restartArea, home, nullptr);
  restartMenu->setPosition(Vec2::ZERO);
  endingLayer->addChild(restartMenu, 2);

  // A menu of its own, so the restart can switch off and hide the items apart from the restart
  // area.
  engine::Menu* itemsMenu = engine::Menu::create();
  itemsMenu->setPosition(Vec2::ZERO);
  endingLayer->addChild(itemsMenu, 3, kEndingItemsTag);
  engine::Layer* endingSlots = engine::Layer::create();
  endingLayer->addChild(endingSlots, 0, kEndingSlotsTag);

  for (int i = 0; i < itemSlotCount; ++i) {
    engine::Sprite* slot = engine::Sprite::createWithSpriteFrameName("item_slot.png");
    slot->setScale(1.4f);
    slot->setPosition(endingRowPlace(i));
    endingSlots->addChild(slot);

    // Items at rest in the top row and those still flying to it carry their tag already and move
    // over now. A popup that is still growing joins later through setItemAnimation.
    auto* earned = itemSlotLayer->getChildByTag<engine::Sprite*>(kEarnedItemTag + i);
    if (!earned) continue;
    addEndingRowItem(i, earned->getSpriteFrame());
    earned->removeFromParentAndCleanup(true);
  }
}

Vec2 GameScene::endingRowPlace(int i) const {
  // Places are 102 apart, and half of that taken off per slot centres the row on x = 512. With 3
  // slots they are at 410, 512 and 614.
  return Vec2(563.0f - 51.0f * static_cast<float>(itemSlotCount) + 102.0f * static_cast<float>(i), 60);
}

void GameScene::addEndingRowItem(int i, engine::SpriteFrame* frame) {
  // Does nothing when no ending is up, so a late call is harmless.
  auto* itemsMenu = endingLayer ? endingLayer->getChildByTag<engine::Menu*>(kEndingItemsTag) : nullptr;
  if (!itemsMenu) return;
  const float scale = itemScales().ending;
  // The button waits this long first and the same time is taken off the closing delay, so the
  // buttons share one cycle length and the wave keeps its shape. Item 2 waits 0.1 s before and 1.9
  // s after its pulse.
  const float step = 0.05f * static_cast<float>(i);
  engine::Sprite* normal = engine::Sprite::createWithSpriteFrame(frame);
  engine::Sprite* selected = engine::Sprite::createWithSpriteFrame(frame);
  auto* button =
      engine::MenuItemSprite::create(normal, selected, [this](engine::Ref* sender) { menuItemClickCallback(sender); });
  // The pressed look is 1.1 times larger; the middle anchor and centred position make it grow
  // evenly round the button instead of out of one corner.
  selected->setScale(1.1f);
  selected->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  selected->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
  button->setScale(scale);
  button->setPosition(endingRowPlace(i));
  // The tag is the place in the row, which menuItemClickCallback turns into a negative id.
  button->setTag(i);
  itemsMenu->addChild(button);

  // One after another along the row, 2.6 s a cycle.
  button->runAction(engine::RepeatForever::create(engine::Sequence::create(
      delay(step), engine::ScaleTo::create(0.3f, 1.3f * scale), engine::ScaleTo::create(0.3f, scale),
      delay(2.0f - step), nullptr)));
}

void GameScene::endingNarration() { playNarration(gamePath + "narr_ed.mp3"); }

void GameScene::menuRestartEnableCallback(engine::Node* node) {
  if (auto* item = dynamic_cast<engine::MenuItem*>(node)) item->setEnabled(true);
}

void GameScene::menuReStartCallback(engine::Ref* sender) {
  engine::log("GameScene - menuReStartCallback");
  // No restart while the leave question is open or the player has agreed to leave.
  if (exitAsked || !endingLayer) return;
  stopEffect();
  playEffect("sound/game_base_5.mp3", false);

  // An item being shown again lies above the ending and would stay visible over the fade, so its
  // show is broken off.
  if (rewardSprite) {
    rewardSprite->stopAllActions();
    if (engine::Node* rewardLayer = rewardSprite->getParent()) rewardLayer->setVisible(false);
  }

  // Disables the menu that holds both the restart area and the home button, so neither answers
  // during the fade.
  auto* area = dynamic_cast<engine::Node*>(sender);
  if (auto* restartMenu = area ? dynamic_cast<engine::Menu*>(area->getParent()) : nullptr)
    restartMenu->setEnabled(false);
  if (auto* itemsMenu = endingLayer->getChildByTag<engine::Menu*>(kEndingItemsTag)) {
    itemsMenu->setEnabled(false);
    itemsMenu->setVisible(false);
  }
  if (engine::Node* slots = endingLayer->getChildByTag(kEndingSlotsTag)) slots->setVisible(false);
  if (engine::Node* label = endingLayer->getChildByTag(kEndingTextTag)) label->setVisible(false);

  engine::LayerColor* fade = blackLayer();
  fade->setOpacity(0);
  endingLayer->addChild(fade, 50);
  // The screen is black for another 0.5 s before the restart, which hides the rebuilding of the
  // opening.
  fade->runAction(engine::Sequence::create(engine::FadeIn::create(1.0f), delay(0.5f),
                                           callWithNode([this](engine::Node* layer) { initAdLayer(layer); }), nullptr));
}

// Only a step between the fade and the restart; the layer it receives is not used.
void GameScene::initAdLayer(engine::Node*) { restartGame(); }

void GameScene::restartGame() {
  // Without auto play this same scene is opened again, with its frames and textures kept. With
  // auto play the scene is emptied and the next job's scene replaces it.
  if (!util().isGameAutoPlay) {
    initOpeningScene(nullptr);
    return;
  }

  // Actions and timers stop before the frames and textures are dropped, so none of them runs on
  // while its pictures are taken away.
  stopEverything();
  engine::HttpClient::destroyInstance();
  frames().removeSpriteFrames();
  engine::TextureCache::getInstance()->removeAllTextures();
  stopAllSound();

  const int subject = util().gameSubject;
  const bool known = subject >= 0 && subject < static_cast<int>(std::size(gamesPerSubject));
  // An unknown subject counts 0 jobs, so the index goes back to 0. For subject 2 with its 10 jobs,
  // index 9 becomes 10 and wraps to 0.
  const int count = known ? gamesPerSubject[subject] : 0;
  util().gameIndex += 1;
  if (util().gameIndex >= count) util().gameIndex = 0;

  engine::Scene* next = jobSceneMaker ? jobSceneMaker(util().gameIndex) : nullptr;
  if (!next) {
    engine::log("GameScene: no scene for job %d; back to the menu", util().gameIndex);
    next = SceneTable::createMenuScene();
  }
  if (next) engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(3.0f, next));
}

void GameScene::menuItemClickCallback(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::MenuItemSprite*>(sender);
  if (!button) return;
  const float scale = itemScales().ending;
  // A button stopped in mid-pulse keeps its size of that moment, so the whole row is set back to
  // its resting scale. The pulsing does not resume afterwards.
  if (engine::Node* itemsMenu = button->getParent()) {
    for (engine::Node* item : itemsMenu->getChildren()) {
      item->stopAllActions();
      item->setScale(scale);
    }
  }
  auto* normal = dynamic_cast<engine::Sprite*>(button->getNormalImage());
  // The complement makes every tag negative, including 0: tag 0 gives -1 and tag 2 gives -3.
  // showGetItemPopup therefore shows the item without awarding it again.
  showGetItemPopup(normal ? normal->getSpriteFrame() : nullptr, ~button->getTag());
}

void GameScene::menuConfirmExitCallback(engine::Ref*) {
  // One question at a time. The flag is cleared in clickedButtonAtIndex when the player decides to
  // stay.
  if (exitAsked) return;
  exitAsked = true;
  playEffect("sound/ui_base_2.mp3", false);
  const engine::Dictionary* strings = stringsDict.get();
  ToastBox* box = ToastBox::create(text(strings, "ask_exit"), text(strings, "no"), text(strings, "yes"), true);
  // The answer comes back through clickedButtonAtIndex, where 1 means leave.
  box->delegate = this;
  addChild(box, 100);
}

void GameScene::clickedButtonAtIndex(ToastBox* box, int buttonTag) {
  if (buttonTag == 1) {
    // isPaused doubles as the mark that leaving has begun, so a second answer does not run
    // exitGame again.
    if (isPaused) return;
    isPaused = true;
    exitGame();
  } else if (box && box->getTag() == kNetworkBoxTag) {
    // Whatever button closes the network box, the job is left.
    isPaused = true;
    exitGame();
  } else {
    exitAsked = false;
  }
}

// Timers and actions stop first, then sound, and the caches are emptied before the menu scene is
// created, so the frames that scene loads are not thrown away again.
void GameScene::exitGame() {
  stopEverything();
  engine::HttpClient::destroyInstance();
  stopEffect();
  frames().removeSpriteFrames();
  engine::TextureCache::getInstance()->removeAllTextures();
  if (engine::Scene* menu = SceneTable::createMenuScene())
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(3.0f, menu));
  // Also silences anything that started sounding since stopEffect above.
  engine::AudioEngine::stopAll();
}

void GameScene::menuExitCallback(engine::Ref* sender) {
  if (!isEnding) Util::sendAnalastic("game", reportName(), "exit");
  // Another tap during the 3 s transition would otherwise run the exit a second time.
  if (auto* item = dynamic_cast<engine::MenuItem*>(sender)) item->setEnabled(false);
  exitGame();
}

// Releasing the targets first also empties pausedTargets, so the later onExit has nothing left to
// resume. cleanup then ends the actions and timers of this node and its children.
void GameScene::stopEverything() {
  resumePausedTargets();
  cleanup();
}

void GameScene::resumePausedTargets() {
  if (pausedTargets.empty()) return;
  engine::Director::getInstance()->getScheduler()->resumeTargets(pausedTargets);
  // Emptied so that a second call returns at once and does not resume targets that somebody else
  // has paused since.
  pausedTargets.clear();
}

// --- Pause panel, sound switch and back key

void GameScene::menuStopCallback(engine::Ref*) {
  if (isPaused) return;
  // While the play still runs: what the job starts as it lets go is paused with the rest.
  abandonTouches();
  playEffect("sound/ui_base_1.mp3", false);
  isPaused = true;
  pauseMenu->setEnabled(false);

  engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, kPauseDimAlpha));
  // Without this the panel and its buttons would take on the dim's partial opacity and look washed
  // out.
  dim->setCascadeOpacityEnabled(false);
  // At 101 it lies above the covers at 99 and the popups at 100.
  addChild(dim, 101);
  takeTouchesUnder(dim);

  engine::Sprite* panel = engine::Sprite::createWithSpriteFrameName("edit_box.png");
  panel->setPosition(visibleSize.width / 2, visibleSize.height / 2);
  dim->addChild(panel);
  const float middle = panel->getContentSize().height / 2;

  MyMenuItem* home = MyMenuItem::create("home.png", [this](engine::Ref* sender) { menuExitCallback(sender); });
  home->setPosition(59.5f, middle);
  // The picture shows the present setting; menuSoundCallback swaps it between the same two frames.
  MyMenuItem* sound = MyMenuItem::create(util().isBackSound ? "edit_1.png" : "edit_1_1.png",
                                         [this](engine::Ref* sender) { menuSoundCallback(sender); });
  sound->setPosition(150.5f, middle - 11.5f);
  sound->setScale(1.3f);
  MyMenuItem* cancel = MyMenuItem::create("cancel.png", [this](engine::Ref* sender) { menuResumeCallback(sender); });
  cancel->setPosition(243.5f, middle);
  // Marks the panel as open. menuResumeCallback does nothing without it and climbs from it to the
  // dim.
  resumeItem = cancel;
  engine::Menu* buttons = engine::Menu::create(home, sound, cancel, nullptr);
  buttons->setPosition(Vec2::ZERO);
  panel->addChild(buttons);

  music().pauseAllEffects();
  music().pauseBackgroundMusic();
  engine::AudioEngine::pauseAll();
  // This stops timers and actions throughout the scheduler, not just in this scene, so the
  // returned set is needed to start them again. It is merged into pausedTargets so that targets
  // still held from before are not forgotten.
  std::set<void*> paused = engine::Director::getInstance()->getScheduler()->pauseAllTargets();
  pausedTargets.insert(paused.begin(), paused.end());

  callHost(host::kPauseMusic);
  // Once more after the host's music: a sound started while it paused is paused too.
  engine::AudioEngine::pauseAll();
}

void GameScene::menuResumeCallback(engine::Ref*) {
  // Only an open panel closes; a confirmed leave also holds isPaused.
  if (!resumeItem) return;
  playEffect("sound/ui_base_2.mp3", false);
  isPaused = false;
  music().resumeAllEffects();
  music().resumeBackgroundMusic();
  engine::AudioEngine::resumeAll();
  pauseMenu->setEnabled(true);

  // Climbs from the cancel button through its menu and the panel to the dim, the order in which
  // menuStopCallback nested them.
  engine::Node* menu = resumeItem->getParent();
  engine::Node* panel = menu ? menu->getParent() : nullptr;
  engine::Node* dim = panel ? panel->getParent() : nullptr;
  // Cleared before the dim goes, since the button is removed with it; from here on the panel
  // counts as closed.
  resumeItem = nullptr;
  if (dim) dim->removeFromParentAndCleanup(true);

  resumePausedTargets();
  callHost(host::kResumeMusic);
  // Once more after the host's music, as the pause did, so both sides come back together.
  engine::AudioEngine::resumeAll();
}

void GameScene::menuSoundCallback(engine::Ref* sender) {
  playEffect("sound/ui_base_1.mp3", false);  // only heard when switching off
  const bool on = !util().isBackSound;
  util().setIsBackground(on);
  auto* button = dynamic_cast<engine::MenuItemImage*>(sender);
  if (!button) return;
  engine::SpriteFrame* look = frames().getSpriteFrameByName(on ? "edit_1.png" : "edit_1_1.png");
  // Both states get the new picture, so a press does not flash the old setting.
  button->setNormalSpriteFrame(look);
  button->setSelectedSpriteFrame(look);
}

void GameScene::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event*) {
  if (keyCode != engine::EventKeyboard::KeyCode::KEY_BACK || !backKeyArmed) return;

  // An open box takes the back key before the ending or the pause panel does. The key acts as
  // button 0: it declines the leave question, but on the network box it leaves the job.
  if (ToastBox* box = util().currentToast) {
    // Holds the box alive while its answer is handled and it is removed from the scene.
    engine::RefPtr<ToastBox> keep(box);
    clickedButtonAtIndex(box, 0);
    box->removeFromParentAndCleanup(true);
    util().currentToast = nullptr;
    return;
  }
  if (isEnding) {
    // The ending has no pause panel, so back asks whether to leave. The check keeps a second box
    // from opening.
    if (!exitAsked) menuConfirmExitCallback(nullptr);
    return;
  }
  if (isPaused) {
    // resumeItem is null when isPaused comes from a confirmed leave, and the call then does
    // nothing.
    menuResumeCallback(resumeItem);
  } else {
    menuStopCallback(nullptr);
  }
}

// --- Slot row

void GameScene::setInitCardLayer() {
  // Removes the earned items and leaves the empty slots, whose tags are the bare indexes.
  for (int i = 0; i < earnedCount; ++i) itemSlotLayer->removeChildByTag(kEarnedItemTag + i, true);
  earnedCount = 0;
}

// Affects the slots but not the items lying in them. A count larger than the row does no harm, as
// indexes without a slot are passed over.
void GameScene::setVisibleCardLayer(bool visible, int count) {
  for (int i = 0; i < count; ++i)
    if (engine::Node* slot = itemSlotLayer->getChildByTag(i)) slot->setVisible(visible);
}

void GameScene::showGetItem(engine::SpriteFrame* frame, int itemId, float duration) {
  // The callback runs only after the duration; the captured reference keeps the frame alive until
  // then, even if the frame cache is emptied.
  engine::RefPtr<engine::SpriteFrame> kept(frame);
  runAction(engine::Sequence::create(
      engine::EaseElasticOut::create(engine::ScaleTo::create(duration, itemScales().popup), 0.3f),
      call([this, kept, itemId] { setItemOtherAnimation(kept.get(), itemId); }), nullptr));
}

// Puts the item straight into its slot with a 1 s fade, without the flight that setItemAnimation
// gives it. With no free slot the item is dropped and the count stays as it was.
void GameScene::setItemOtherAnimation(engine::SpriteFrame* frame, int itemId) {
  const int n = earnedCount;
  engine::Node* slot = n < itemSlotCount ? itemSlotLayer->getChildByTag(n) : nullptr;
  if (!slot) {
    engine::log("GameScene: no slot %d for item %d", n, itemId);
    return;
  }
  engine::Sprite* earned = engine::Sprite::createWithSpriteFrame(frame);
  earned->setPosition(slot->getPosition());
  earned->setScale(itemScales().slot);
  earned->setOpacity(0);
  earnedItemIds[n] = itemId;
  itemSlotLayer->addChild(earned, 1, kEarnedItemTag + n);
  earned->runAction(engine::FadeIn::create(1.0f));
  resumeBackgroundMusic();
  earnedCount = n + 1;
}

void GameScene::setOriginSoundVolum() { music().setBackgroundMusicVolume(0.8f); }

// --- Effects

void GameScene::showEffect(const Vec2& position) {
  engine::Sprite* star = engine::Sprite::create();
  star->setScale(1.2f);
  star->setPosition(position);
  // At 98 the star is drawn above the play field and below the covers at 99.
  addChild(star, 98);
  engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation("effect_anim");
  if (!animation) {
    // The star is already in the scene here, so it has to be taken out again or an empty node
    // would stay behind.
    star->removeFromParentAndCleanup(true);
    return;
  }
  star->runAction(engine::Sequence::create(engine::Animate::create(animation),
                                           callWithNode([this](engine::Node* node) { removeSprite(node); }), nullptr));
}

// Stopped actions leave a sprite at whatever size and angle they had reached, so both are reset
// before the new one starts. A name not listed below therefore just stops the sprite and
// straightens it.
void GameScene::playAniamtion(engine::Sprite* sprite, const std::string& name) {
  if (!sprite) return;
  sprite->stopAllActions();
  sprite->setScale(1);
  sprite->setRotation(0);
  using engine::RepeatForever;
  using engine::Sequence;
  // Builds an endless two-step cycle. The second step has to lead back to the start, as Jump does
  // with 30 up and 30 down, or the sprite would drift.
  auto loop = [](engine::FiniteTimeAction* a, engine::FiniteTimeAction* b) {
    return RepeatForever::create(Sequence::create(a, b, nullptr));
  };
  if (name == "Jump") {
    sprite->runAction(loop(engine::MoveBy::create(0.5f, Vec2(0, 30)), engine::MoveBy::create(0.5f, Vec2(0, -30))));
  } else if (name == "Pulse") {
    sprite->runAction(loop(engine::ScaleTo::create(0.1f, 1.0f, 1.1f), engine::ScaleTo::create(1.0f, 1, 1)));
  } else if (name == "Bounce" || name == "Shake") {
    // Shake is Bounce plus a quick rocking of 10 degrees to either side. The two cycles run side
    // by side because one changes the scale and the other the rotation.
    sprite->runAction(loop(engine::ScaleTo::create(0.5f, 1.2f, 0.8f), engine::ScaleTo::create(0.5f, 1, 1)));
    if (name == "Shake")
      sprite->runAction(loop(engine::RotateTo::create(0.05f, 10), engine::RotateTo::create(0.05f, -10)));
  } else if (name == "Shine") {
    // One full turn takes 5 s and one swell to 1.5 and back takes 4 s.
    sprite->runAction(RepeatForever::create(engine::RotateBy::create(5.0f, 360)));
    sprite->runAction(loop(engine::ScaleTo::create(2.0f, 1.5f), engine::ScaleTo::create(2.0f, 1)));
  }
}

// Gives each descendant a fade of its own, so it does not rely on opacity passing down the tree.
// The given node itself is left as it is, and fading in ends at 255 whatever the opacity was
// before.
void GameScene::fadeAll(engine::Node* node, bool fadeOut, float duration) {
  if (!node) return;
  for (engine::Node* child : node->getChildren()) {
    child->runAction(engine::FadeTo::create(duration, fadeOut ? 0 : 255));
    fadeAll(child, fadeOut, duration);
  }
}

void GameScene::restoreFace() {
  if (!faceSprite) return;
  // Needs the frame that loadFaces registers for face 0, so 0 must have been in its list with a
  // kind other than OffsetsOnly.
  faceSprite->setSpriteFrame("face0");
  faceSprite->setPositionY(faceOffsets[0]);
}

// --- Gauge

void GameScene::initGageInterfaceLayer(const std::string& backFrame, const std::string& barFrame,
                                       const std::string& doneFrame, const std::string& done2Frame,
                                       const Vec2& position) {
  // A second call replaces the former gauge. The new layer is not added to the scene here, and it
  // starts hidden until showGageInterfaceLayer.
  if (gaugeLayer) gaugeLayer->removeFromParentAndCleanup(true);
  gaugeLayer = engine::Layer::create();

  gaugeBack = engine::Sprite::createWithSpriteFrameName(backFrame);
  gaugeBack->setPosition(position);
  gaugeLayer->addChild(gaugeBack);

  gaugeBar = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName(barFrame));
  gaugeBar->setType(engine::ProgressTimer::Type::BAR);
  // The midpoint at the left edge and a change rate along x alone make the bar fill from left to
  // right at full height.
  gaugeBar->setMidpoint(Vec2(0, 0));
  gaugeBar->setBarChangeRate(Vec2(1, 0));
  gaugeBar->setPercentage(0);
  gaugeBar->setAnchorPoint(Vec2(0, 0));
  gaugeBar->setPosition(Vec2::ZERO);
  gaugeBack->addChild(gaugeBar);

  // Both marks share one place, 130 to the left of the gauge's centre.
  const Vec2 mark(position.x - 130, position.y);
  gaugeDone = engine::Sprite::createWithSpriteFrameName(doneFrame);
  gaugeDone->setAnchorPoint(Vec2(0.2f, 0.5f));
  gaugeDone->setPosition(mark);
  gaugeLayer->addChild(gaugeDone);
  gaugeDone2 = engine::Sprite::createWithSpriteFrameName(done2Frame);
  gaugeDone2->setAnchorPoint(Vec2(0.2f, 0.5f));
  gaugeDone2->setPosition(mark);
  gaugeLayer->addChild(gaugeDone2);

  gaugeLayer->setVisible(false);
  // gaugeDone waits hidden for the gauge to fill, while gaugeDone2 shows as soon as the layer
  // does.
  gaugeDone->setVisible(false);
}

void GameScene::showGageInterfaceLayer() {
  if (gaugeLayer) gaugeLayer->setVisible(true);
}

void GameScene::progressGageInterfaceLayer(float fraction) {
  if (!gaugeLayer) return;
  // Takes a fraction of 1: 0.4 fills 40 percent. A call with 1 or more also completes the gauge,
  // and repeating it starts the shine again from rest.
  gaugeBar->setPercentage(fraction * 100);
  if (fraction >= 1) completeGageInterfaceLayer();
}

void GameScene::completeGageInterfaceLayer() {
  if (!gaugeLayer) return;
  gaugeDone->setVisible(true);
  playAniamtion(gaugeDone, "Shine");
}

void GameScene::clearAwayGageInterfaceLayer() {
  if (!gaugeLayer) return;
  // After 2 s the gauge slides out by one screen width in 3 s and then turns transparent at once.
  // The layer itself is kept, so a new gauge comes from initGageInterfaceLayer.
  gaugeLayer->runAction(engine::Sequence::create(delay(2.0f), engine::MoveBy::create(3.0f, Vec2(visibleSize.width, 0)),
                                                 engine::FadeTo::create(0, 0), nullptr));
}

// --- State timer

void GameScene::progressGameStateDone(float dt) {
  // Adds up dt until 6 s are reached, which takes 12 calls of 0.5 s. It then sets stateDone and
  // ignores further calls until that flag is cleared.
  if (stateDone) return;
  stateTime += dt;
  if (stateTime >= 6) {
    stateTime = 0;
    stateDone = true;
  }
}

// --- Tests

bool GameScene::isSpriteTouched(engine::Sprite* sprite, engine::Touch* touch) const {
  if (!sprite || !touch) return false;
  const Vec2 p = sprite->getPosition();
  const engine::Size size = sprite->getContentSize();
  const float sx = sprite->getScaleX(), sy = sprite->getScaleY();
  const Vec2 a = sprite->getAnchorPoint();
  const Vec2 t = touch->getLocation();
  const float oy = touchOffset.y;
  // The box runs from the anchor outwards: 100 wide, scale 2, anchor 0.5 at x = 300 covers 200 to
  // 400, edges included. touchOffset.y shifts it up or down. Rotation is not considered, and the
  // sprite's position is compared directly with the screen touch, so its parent must stand
  // unscaled at the origin.
  return p.x - size.width * sx * a.x <= t.x && t.x <= p.x + size.width * sx * (1 - a.x) &&
         oy + p.y - size.height * sy * a.y <= t.y && t.y <= p.y + size.height * sy * (1 - a.y) + oy;
}

float GameScene::getAngleOffset(const Vec2& from, const Vec2& to) {
  // atan2 counts counter-clockwise from the right, and the factor turns radians into degrees,
  // which are then brought to 0 and above.
  float a = std::atan2(to.y - from.y, to.x - from.x) * 57.29578f;
  if (a < 0) a += 360;
  // Converts to an angle counted clockwise from straight up. A target to the right has a = 0,
  // giving 450 and then 90; one below has 270, giving 180; one straight above has 90 and gives
  // 360, not 0.
  float result = 450 - a;
  if (result > 360) result -= 360;
  return result;
}

bool GameScene::isCollidedAsPositionWithOffset(const Vec2& a, const Vec2& b, float r) {
  return isCollidedAsPositionWithOffset(a, b, r, r);
}

bool GameScene::isCollidedAsPositionWithOffset(const Vec2& a, const Vec2& b, float rx, float ry) {
  // Tests a box, not a circle: points 30 apart in x and 40 in y meet with a reach of 40, though
  // they are 50 apart. A gap equal to the reach still counts.
  return std::fabs(a.x - b.x) <= rx && std::fabs(a.y - b.y) <= ry;
}

// --- Leaving

void GameScene::tempExitGame() { exitGame(); }

void GameScene::onHttpRequestCompleted(engine::HttpClient*, engine::HttpResponse* response) {
  // The reply must be exactly one byte. The size test also makes reading the first byte below
  // valid.
  if (!response || !response->isSucceed() || response->getResponseData().size() != 1) {
    showNetworkFailure();
    return;
  }
  if (response->getResponseData()[0] == '1') {
    networkOk = true;
  } else {
    // Set before leaving, so gameSchedule does not begin the job and a late answer from a box does
    // not leave a second time.
    isPaused = true;
    exitGame();
  }
}

void GameScene::showNetworkFailure() {
  const engine::Dictionary* strings = stringsDict.get();
  ToastBox* box = ToastBox::create(text(strings, "failed_network"), text(strings, "confirm"), nullptr, true);
  box->delegate = this;
  // The tag is how clickedButtonAtIndex tells this box from the leave question, where the same
  // button means stay.
  addChild(box, 100, kNetworkBoxTag);
}
