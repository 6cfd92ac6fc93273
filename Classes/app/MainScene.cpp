/*
 * Shows the main menu: a scrolling background with animated characters first, then the header and
 * job buttons once the server has answered. init builds the scenery and ends in requestInfo;
 * onInitResult then picks between an error, a maintenance notice, an update demand and the full
 * menu. A chosen job passes from gameCallBack through finishFullAds to goGame, which replaces the
 * scene. Configuration, server data and the chosen job travel through the Util singleton, so
 * gameInfo has to be filled before the menu is created.
 */
#include "app/MainScene.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

#include "common/EffectSound.h"
#include "common/GameStrings.h"
#include "common/HostBridge.h"
#include "common/MyMenuItem.h"
#include "common/ScaleMenuItem.h"
#include "app/SceneFactory.h"
#include "common/Util.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "host/Methods.h"
#include "online/AdAppPopup.h"
#include "online/CommonPopup.h"
#include "online/CommonRPC.h"
#include "online/EventAppPopup.h"
#include "online/OptionPopup.h"

namespace {

// The middle frame comes twice so the cycle runs 1, 2, 3, 2 and returns to 1 without a jump; one
// round takes 4 x 0.2 = 0.8 s.
constexpr const char* kLoadingFrames[] = {"load_1.png", "load_2.png", "load_3.png", "load_2.png"};
constexpr float kLoadingFrameSeconds = 0.2f;
constexpr const char* kLoadingAnimation = "load_anim";
constexpr int kLoadingBlockers = 8;  // full-screen menus that take every touch
constexpr int kDimOpacity = 100;

constexpr float kScrollSeconds = 10.0f;
// Width of one background copy as the tap test folds the second onto the first.
constexpr float kCopyWidth = 2048.0f;
// tapSkeleton finds twins with this distance, so it has to equal the number of job skeletons
// makeBg puts on one copy. LogoScene supplies four.
constexpr int kJobSpinesPerCopy = 4;

// A skeleton's tag is its state: a busy one ignores taps until its tap animation has completed.
constexpr int kIdleTag = 0;
constexpr int kBusyTag = 1;
// Idle and tap animations use separate tracks so that the completion listener can tell from the
// track number which of them ended.
constexpr int kIdleTrack = 0;
constexpr int kTapTrack = 1;

// Header buttons: anchored at their middle top, y below the window's top.
constexpr float kMoreAppPos[] = {102, 19};
constexpr float kYoutubePos[] = {216, 19};
constexpr float kOptionsPos[] = {967, 9};
constexpr float kAdMarkPos[] = {145, 69};
constexpr int kAdMarkZ = 2;
constexpr float kSmallPictureWidth = 112;  // shown this wide up to this width
constexpr float kWidePictureWidth = 105;   // and this wide beyond it

// Job buttons: x by column, y below the window's top by row; two rows of five.
constexpr float kJobButtonX[] = {122, 316, 511, 707, 902};
constexpr float kJobButtonRowY[] = {386, 512};
constexpr int kJobsPerRow = std::size(kJobButtonX);
static_assert(kJobsPerRow * std::size(kJobButtonRowY) == kGameCount,
              "MainScene.cpp kJobButtonRowY: a menu button place per job");
constexpr int kJobMenuZ = 2;

constexpr float kGameStartDelay = 1.0f;
constexpr float kGameFadeSeconds = 3.0f;
constexpr float kResumeDelay = 0.3f;
constexpr int kStoryMenuKind = 5;

constexpr const char* kPrivacyPathKorean = "/policy/kr/privacy/";
constexpr const char* kPrivacyPathEnglish = "/policy/en/privacy/";

// LogoScene stores 0 here at each start, so the English wording is used unless the entry is set to
// 1 afterwards.
bool isKorean() { return engine::KeyValueStore::getInstance().getIntegerForKey("is_korean", 0) == 1; }

// The exit status is 0: the runner's exit hook ends with it.
void endGame() { engine::Director::getInstance()->end(); }

// The static is built at first use, so a creator can be installed before this menu exists. It
// starts empty, and goGame then falls back to createGameScene.
MainScene::GameSceneCreator& gameSceneCreator() {
  static MainScene::GameSceneCreator creator;
  return creator;
}

// Plain function form of onResume, as needed by the resume hook that init installs; onResume
// ignores both arguments.
void resumeMenu(MainScene* menu) { menu->onResume(menu, nullptr); }

}  // namespace

void MainScene::setGameSceneCreator(GameSceneCreator creator) { gameSceneCreator() = std::move(creator); }

engine::Scene* MainScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (MainScene* layer = engine::createNode<MainScene>()) scene->addChild(layer);
  return scene;
}

// Dropping self first makes the weak pointers held by pending network answers expire. mainScene is
// cleared just when it still points here, because a newer menu may have been initialised, and have
// registered itself, before this one is destroyed.
MainScene::~MainScene() {
  self.reset();
  skeletons.clear();
  if (mainScene == this) mainScene = nullptr;
}

// Needs no menu object, so AppDelegate::openStory can prepare the player without one. The name is
// overwritten on each call, while the record with id -1 is appended to those already in idxVector.
void MainScene::initPlayer() {
  Util* util = Util::getInstance();
  util->playerName = "Kapo";
  auto record = std::make_unique<IndexData>();
  record->id = -1;
  util->idxVector.push_back(std::move(record));
}

// The order matters: makeBg comes last because it ends in requestInfo, which copies self, shows
// the cached loading animation and may put up a popup at once. It also needs contentLayer as the
// parent of the background.
bool MainScene::init() {
  if (!engine::Layer::init()) return false;
  Util* util = Util::getInstance();
  initPlayer();
  speedSoundOn = true;
  mainScene = this;
  setMainSceneResumeHook(&resumeMenu);
  // Owns just a cell holding the pointer, not the menu itself. Callbacks that may outlive the menu
  // keep a weak pointer to this cell and can so tell whether the menu still exists.
  self = std::make_shared<MainScene*>(this);

  auto* touches = engine::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
  auto* keys = engine::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
    onKeyReleased(code, event);
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

  touchEnabled = true;
  loadStrings();

  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  // The sheets are registered before the loading frames are looked up by name below. With
  // LogoScene's configuration the first pair is data_main.plist and data_main.png.
  for (const std::string& sheet : {util->gameInfo.atlasName, std::string("img_box"), std::string("img_icon")}) {
    frames->addSpriteFramesWithFile(sheet + ".plist", sheet + ".png");
  }

  std::vector<engine::SpriteFrame*> loading;
  for (const char* name : kLoadingFrames) loading.push_back(frames->getSpriteFrameByName(name));
  // The huge loop count keeps the spinner turning for as long as the overlay stands, so
  // showLoading can run the animation without a repeating action around it.
  engine::Animation* spinner = engine::Animation::createWithSpriteFrames(loading, kLoadingFrameSeconds, UINT_MAX);
  engine::AnimationCache::getInstance()->addAnimation(spinner, kLoadingAnimation);

  // Music plays even with sound off, silent then.
  engine::SimpleAudioEngine& music = engine::SimpleAudioEngine::getInstance();
  music.setBackgroundMusicVolume(util->isBackSound ? 0.7f : 0.0f);
  music.playBackgroundMusic("back.mp3", true);

  // Carries the background and the job menu. Their z values rank them within this layer alone: the
  // job menu at 2 still draws below the title, which sits at 1 on the menu itself.
  contentLayer = engine::Layer::create();
  addChild(contentLayer, 0);

  makeBg();
  return true;
}

// Menu kind 5 has its own string table, named from the language suffix; the other kinds share the
// table named by GameStrings. text relies on the dictionary loaded here.
void MainScene::loadStrings() {
  Util* util = Util::getInstance();
  std::string file = util->gameInfo.menuKind == 5 ? "strings_theme" + util->langSuffix + ".xml"
                                                   : GameStrings::fileName(util->langSuffix);
  stringsDict = GameStrings::load(file);
}

void MainScene::makeBg() {
  const GAME_INFO& info = Util::getInstance()->gameInfo;
  float h = engine::Director::getInstance()->getWinSize().height;

  // Created empty, since its buttons need data from the server; setHeader fills it later.
  headerMenu = engine::Menu::create();
  headerMenu->setAnchorPoint(engine::Vec2::ZERO);
  headerMenu->setPosition(engine::Vec2::ZERO);
  addChild(headerMenu, 3);

  engine::ParallaxNode* background = engine::ParallaxNode::create();
  engine::Sprite* copies[2] = {engine::Sprite::create(info.backImage), engine::Sprite::create(info.backImage)};
  // This width is both the offset of the second copy and the distance of one scroll round, which
  // is what makes the loop seamless.
  float w = copies[0]->getContentSize().width;
  for (int i = 0; i < 2; ++i) {
    copies[i]->setAnchorPoint(engine::Vec2::ZERO);
    if (!info.backOverlay.empty()) {
      engine::Sprite* overlay = engine::Sprite::create(info.backOverlay);
      overlay->setAnchorPoint(engine::Vec2(0, 0.5f));
      overlay->setPosition(0, h - 116);
      copies[i]->addChild(overlay);
    }
    background->addChild(copies[i], 0, engine::Vec2(1, 1), engine::Vec2(w * static_cast<float>(i), 0));
  }
  background->setPosition(engine::Vec2::ZERO);
  contentLayer->addChild(background);
  // After 10 s the second copy stands exactly where the first one began, so the jump back to zero
  // in no time cannot be seen. This holds because both copies carry the same overlay and the same
  // skeletons at the same places.
  background->runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::MoveTo::create(kScrollSeconds, engine::Vec2(-w, 0)),
                               engine::MoveTo::create(0, engine::Vec2::ZERO), nullptr)));

  std::string mainJson = info.mainSpine.empty() ? "all.json" : info.mainSpine + ".json";
  std::string mainAtlas = info.mainSpine.empty() ? "all.atlas" : info.mainSpine + ".atlas";
  // The main character must be the first entry: onTouchBegan skips index 0, and the twin
  // arithmetic counts job skeletons from 1.
  skeletons.emplace_back(addMenuSkeleton(mainJson, mainAtlas, info.mainSpinePos, this, 3));
  // Fills the list copy by copy: with four jobs, 1 to 4 belong to the first copy and 5 to 8 to the
  // second. Each skeleton is a child of its copy and so scrolls with it. The shorter of the name
  // and position lists sets the number.
  for (engine::Sprite* copy : copies) {
    for (size_t i = 0; i < info.jobSpines.size() && i < info.jobSpinePos.size(); ++i) {
      const std::string& name = info.jobSpines[i];
      skeletons.emplace_back(addMenuSkeleton(name + ".json", name + ".atlas", info.jobSpinePos[i], copy, 1));
    }
  }

  engine::Sprite* title = engine::Sprite::create(info.titleImage);
  title->setPosition(512, h - 428);
  addChild(title, 1);

  requestInfo();
}

engine::SkeletonAnimation* MainScene::addMenuSkeleton(const std::string& json, const std::string& atlas,
                                                      const engine::Vec2& position, engine::Node* parent, int z) {
  // The skeleton files are expected to hold two animations: "1", looped here as the idle, and "2",
  // which tapSkeleton plays once.
  engine::SkeletonAnimation* skeleton = engine::SkeletonAnimation::createWithJsonFile(json, atlas, 1);
  skeleton->setTag(kIdleTag);
  skeleton->setPosition(position);
  parent->addChild(skeleton, z);
  skeleton->setAnimation(kIdleTrack, "1", true);
  // Back to idling once the tap animation has played; the skeleton owns its listener.
  skeleton->setCompleteListener([skeleton](int trackIndex, int) {
    // A looping animation also reports completion at the end of each round; without this test the
    // idle would be reset and restarted every time.
    if (trackIndex != kTapTrack) return;
    skeleton->setTag(kIdleTag);
    // Restores whatever "2" changed and "1" does not animate. The tap track is then cleared so
    // that its last pose cannot lie over the idle on the lower track.
    skeleton->setToSetupPose();
    skeleton->clearTracks();
    skeleton->setAnimation(kIdleTrack, "1", true);
  });
  return skeleton;
}

// The overlay goes up before the request starts, because onInitResult takes it down; the other way
// round, an immediate answer would leave it standing. Without a connection no request is made.
void MainScene::requestInfo() {
  if (!checkInternet()) {
    showNetworkError();
    return;
  }
  showLoading();
  // The client outlives menus; an answer for a menu that is gone finds nothing.
  std::weak_ptr<MainScene*> menu = self;
  CommonRPC::getInstance()->startNetwork([menu](bool ok) {
    if (auto alive = menu.lock()) (*alive)->onInitResult(ok);
  });
}

bool MainScene::checkInternet() {
  Util* util = Util::getInstance();
  // Either kind of connection is enough.
  return util->isWifiConnected() || util->isNetWorkConnected();
}

void MainScene::showNetworkError() {
  // The callback ignores the button number, so whichever answer is given ends the game.
  CommonPopup* popup = CommonPopup::create(POPUP_NETWORK_ERROR, [](int) { endGame(); });
  if (popup == nullptr) return;
  popup->setAnchorPoint(engine::Vec2::ZERO);
  popup->setPosition(engine::Vec2::ZERO);
  addChild(popup, kNetworkErrorZ, kNetworkErrorTag);
}

// Just the value 1 counts as running; any other number brings up the maintenance popup in
// onInitResult.
bool MainScene::checkActive() { return Util::getInstance()->serviceActive == 1; }

bool MainScene::checkUpdate() {
  Util* util = Util::getInstance();
  // Equal versions pass: an installed 7 needs an update when version_code is 8, but not when it is
  // 7.
  return util->getVersionCode() < util->version_code;
}

// The checks run from the most basic to the most specific, and each failure returns early. The
// header and job buttons are therefore built only after a good answer, an active service and a
// current version, so no job can be chosen before that.
void MainScene::onInitResult(bool ok) {
  hideLoading();
  if (!ok) {
    showNetworkError();
    return;
  }
  if (!checkActive()) {
    CommonPopup* popup = CommonPopup::create(POPUP_MAINTENANCE, [](int) { endGame(); });
    if (popup == nullptr) return;
    popup->setAnchorPoint(engine::Vec2::ZERO);
    popup->setPosition(engine::Vec2::ZERO);
    addChild(popup, kPopupZ);
    return;
  }
  if (checkUpdate()) {
    // Stops the back key from dismissing the update box, since onKeyReleased returns at once while
    // this is set.
    backKeyBlocked = true;
    bool korean = isKorean();
    ToastBox* box = ToastBox::create([](ToastBox*, int) { Util::getInstance()->updateApp(); },
                                     korean ? "최신 버전으로 업데이트가 필요해요." : "Update the app to the latest version.",
                                     korean ? "확인" : "Ok", nullptr, true);
    if (box) addChild(box, kPopupZ, kUpdateBoxTag);
    return;
  }
  setHeader();
  showEventPopUp();
}

// --- Header and job buttons

ScaleMenuItem* MainScene::addHeaderButton(const std::string& picture, int tag, const engine::Vec2& position) {
  ScaleMenuItem* button = ScaleMenuItem::create(picture, [this](engine::Ref* sender) { callbackHeaderButtons(sender); });
  // Scaling works around the anchor, so the top edge stays at its place when setHeader resizes a
  // button to fit.
  button->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
  button->setPosition(position);
  button->setTag(tag);
  headerMenu->addChild(button);
  return button;
}

void MainScene::setHeader() {
  // The presence of the more-app button marks the header as built. A repeated call returns here
  // and so adds no second set of buttons, no second ad mark and no second "show" report.
  if (headerMenu == nullptr || headerMenu->getChildByTag(kMoreAppTag) != nullptr) return;
  Util* util = Util::getInstance();
  const float h = engine::Director::getInstance()->getWinSize().height;
  // The two server-named pictures are looked for in the writable folder, unlike the options
  // button, whose picture has a fixed path.
  const std::string folder = engine::FileUtils::getInstance().getWritablePath();

  const std::string pictures[] = {Util::getImageName(util->moreInfoIcon), Util::getImageName(util->youtubeImg)};
  // The arrays for pictures, positions and tags are parallel; index 0 is the more-app button and 1
  // the YouTube button.
  const float* positions[] = {kMoreAppPos, kYoutubePos};
  const int tags[] = {kMoreAppTag, kYoutubeTag};
  for (int i = 0; i < 2; ++i) {
    // No name, no file to look for: the button has no look.
    std::string file = pictures[i].empty() ? std::string() : folder + pictures[i];
    ScaleMenuItem* button = addHeaderButton(file, tags[i], engine::Vec2(positions[i][0], h - positions[i][1]));
    // Sizes vary, so the scale is derived from the width: 56 gives 112 / 56 = 2, 112 gives 1, and
    // 210 lies beyond the limit and gives 105 / 210 = 0.5.
    float w = button->getContentSize().width;
    // A picture of no width keeps its scale.
    if (w > 0) button->setScale((w <= kSmallPictureWidth ? kSmallPictureWidth : kWidePictureWidth) / w);
  }
  addHeaderButton("image/main/button_setup.png", kOptionsButtonTag, engine::Vec2(kOptionsPos[0], h - kOptionsPos[1]));

  engine::Sprite* adMark = engine::Sprite::create("image/main/button_ad.png");
  adMark->setPosition(kAdMarkPos[0], h - kAdMarkPos[1]);
  addChild(adMark, kAdMarkZ);

  reportMoreApp("show");
  makeMenu();
}

void MainScene::reportMoreApp(const char* action) {
  // "show" is sent once per built header, "click" on each tap of the more-app button; both name
  // the promoted package.
  Util* util = Util::getInstance();
  CommonRPC::getInstance()->setUserAction(action, util->getPackageID(), Util::getOS(), Util::getLanguage(), 1, 0, 0, 0,
                                          util->moreInfoPackage);
}

void MainScene::makeMenu() {
  Util* util = Util::getInstance();
  const float h = engine::Director::getInstance()->getWinSize().height;
  // An earlier job menu is removed first, so calling this again replaces the buttons rather than
  // stacking them.
  if (jobMenu != nullptr) jobMenu->removeFromParent();
  jobMenu = engine::Menu::create();
  jobMenu->setAnchorPoint(engine::Vec2::ZERO);
  jobMenu->setPosition(engine::Vec2::ZERO);
  contentLayer->addChild(jobMenu, kJobMenuZ);

  // The cap keeps the row index inside kJobButtonRowY, which has places for exactly kGameCount
  // buttons.
  const int count = std::min(util->gameInfo.gameCount, kGameCount);
  const std::string& prefix = util->gameInfo.buttonPrefix;
  for (int i = 0; i < count; ++i) {
    char frame[128];
    // The first two jobs use a plain number and the later ones add "-1": with the prefix "job_g_",
    // i = 1 gives job_g_2.png and i = 2 gives job_g_3-1.png.
    if (i < 2) {
      std::snprintf(frame, sizeof frame, "%s%d.png", prefix.c_str(), i + 1);
    } else {
      std::snprintf(frame, sizeof frame, "%s%d-%d.png", prefix.c_str(), i + 1, 1);
    }
    MyMenuItem* button = MyMenuItem::create(frame, [this](engine::Ref* sender) { gameCallBack(sender); });
    // The tag is the job number counted from 0, which gameCallBack stores as the choice.
    button->setTag(i);
    // Fills row by row: i = 7 gives column 7 % 5 = 2 and row 7 / 5 = 1, hence x 511 and, in a
    // window 614 high, y 614 - 512 = 102.
    button->setPosition(kJobButtonX[i % kJobsPerRow], h - kJobButtonRowY[i / kJobsPerRow]);
    jobMenu->addChild(button);
  }
  // From now on a job's ending goes on to the next job; the stored switch stays.
  util->isGameAutoPlay = true;
}

void MainScene::callbackHeaderButtons(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  // The question picture lives in the same menu as these buttons, so they stay tappable around it;
  // the flag makes them do nothing until it is closed.
  if (button == nullptr || questionShown) return;
  sound::playEffect("sound/ui_base_2.mp3");
  Util* util = Util::getInstance();
  switch (button->getTag()) {
    case kMoreAppTag:
      util->move_app(util->moreInfoPackage);
      reportMoreApp("click");
      break;
    case kYoutubeTag:
      hostbridge::callVoid(host::kMoveYoutube, util->youtubeLink);
      break;
    case kOptionsButtonTag:
      // The tag given to the popup below is what lets the back key find and close it.
      if (OptionPopup* popup = OptionPopup::create(CATEGORY_TWO, [this](int index) { onOptionSelected(index); })) {
        popup->setAnchorPoint(engine::Vec2::ZERO);
        popup->setPosition(engine::Vec2::ZERO);
        addChild(popup, kPopupZ, kOptionsTag);
      }
      break;
    case kQuestionButtonTag:
      showQuestionPopUp();
      break;
    default:
      break;
  }
}

void MainScene::onOptionSelected(int index) {
  engine::log("%s [%d] %s , Button Index : %d", __FILE__, __LINE__, __func__, index);
  // Other indexes are logged and otherwise ignored.
  if (index == OptionPopup::kLanguageTag) {
    changeLanguage();
  } else if (index == OptionPopup::kPrivacyTag) {
    showWebView();
  }
}

void MainScene::showWebView() {
  // The language comes from Util here, not from the "is_korean" entry that isKorean reads, so the
  // two choices are independent of each other.
  const char* path = Util::getLanguage() == "korean" ? kPrivacyPathKorean : kPrivacyPathEnglish;
  Util::getInstance()->openNativeWebView("http://" + CommonRPC::getPolicyHost() + path);
}

void MainScene::changeLanguage() {
  sound::playEffect("sound/ui_base_1.mp3");
  // Both answers only close the question.
  ToastBox* box = ToastBox::create([](ToastBox*, int) {}, text("lang_change").c_str(), text("no").c_str(),
                                   text("yes").c_str(), true);
  if (box) addChild(box, kLanguageQuestionZ, kLanguageQuestionTag);
}

std::string MainScene::text(const std::string& key) const {
  // The conditional yields a temporary string, and binding it to the const reference keeps it
  // alive until the function returns. A missing dictionary is treated like an empty value.
  const std::string& value = stringsDict ? stringsDict->valueForKey(key) : std::string();
  if (!value.empty()) return value;
  engine::log("MainScene: no text for \"%s\"", key.c_str());
  // The key itself stands in for a missing text, so a popup shows a word such as "finish" and not
  // a blank label.
  return key;
}

// --- Into a job

void MainScene::gameCallBack(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (button == nullptr) return;
  // No second choice can follow.
  setAllTouchEnabled(false);
  Util* util = Util::getInstance();
  // Both indexes are set because finishFullAds reads storyIndex for a story menu and gameIndex for
  // the others, while goGame always reads gameIndex.
  util->gameIndex = button->getTag();
  util->storyIndex = button->getTag();
  finishFullAds();
}

void MainScene::finishFullAds() {
  // From here speedMoveAnimation stays silent and cannot sound over the title.
  speedSoundOn = false;
  Util* util = Util::getInstance();
  char file[128];
  if (util->gameInfo.menuKind == kStoryMenuKind) {
    engine::log("in thumb");
    // The buffer serves twice: first as the base name of the thumbnail sheet, then, once that is
    // loaded, as the path of the spoken title.
    std::snprintf(file, sizeof file, "story%d_%d_en/story_thumb", util->storySet, util->storyIndex);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(file) + ".plist",
                                                                    std::string(file) + ".png");
    engine::TextureCache::getInstance()->addImage("dark_back.png");
    sound::playEffect("sound/ui_base_4.mp3");
    std::snprintf(file, sizeof file, "story%d_%d_en/title.mp3", util->storySet, util->storyIndex);
    sound::playEffect(file);
  } else {
    engine::log("thema --- x");
    // With gameSubject 2 and the fourth button, whose tag is 3, the path is game2_3_en/title.mp3.
    std::snprintf(file, sizeof file, "game%d_%d_en/title.mp3", util->gameSubject, util->gameIndex);
    sound::playEffect(file);
  }
  // The scene change waits a second so that the title can be heard; the 3 s fade follows in
  // goGame.
  runAction(engine::Sequence::create(engine::DelayTime::create(kGameStartDelay),
                                     engine::CallFunc::create([this] { goGame(); }), nullptr));
}

void MainScene::goGame() {
  int game = Util::getInstance()->gameIndex;
  // gameIndex is shared state, so it is checked again before a scene is built from it.
  if (game < 0 || game >= kGameCount) return;
  const GameSceneCreator& creator = gameSceneCreator();
  // An installed creator takes over completely: if it returns null, createGameScene is not tried.
  engine::Scene* scene = creator ? creator(game) : createGameScene(game);
  if (scene == nullptr) {
    engine::log("MainScene: job %d has no scene", game);
    return;
  }
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kGameFadeSeconds, scene));
}

// --- The menu's smaller operations

void MainScene::auto_call(engine::Ref* sender) {
  sound::playEffect("sound/game_base_5.mp3");
  Util* util = Util::getInstance();
  // Unlike makeMenu, which sets the flag for the running game alone, this switch is also written
  // to the store.
  util->isGameAutoPlay = !util->isGameAutoPlay;
  engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
  store.setBoolForKey("isGameAutoPlay", util->isGameAutoPlay);
  store.flush();
  auto* button = dynamic_cast<engine::MenuItemSprite*>(sender);
  if (button == nullptr) return;
  // The button rests for a second so that quick repeated taps cannot flip the setting back and
  // forth. Its picture is opaque when auto play is on and about half transparent when off.
  button->setEnabled(false);
  if (engine::Node* look = button->getNormalImage()) look->setOpacity(util->isGameAutoPlay ? 255 : 125);
  // The button holds itself in its own action, so the call finds it whatever happens.
  button->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                             engine::CallFunc::create([button] { button->setEnabled(true); }),
                                             nullptr));
}

void MainScene::week_call(engine::Ref*) {
  sound::playEffect("sound/game_base_5.mp3");
  // Removes an overlay that is still open, so that weekLayer refers to the single one on screen.
  if (weekLayer != nullptr) weekLayer->removeFromParent();
  weekLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 120), 1024, 614);
  contentLayer->addChild(weekLayer, 999);
  engine::Layer* panel = engine::Layer::create();
  panel->setContentSize(engine::Size(1024, 614));
  panel->setScale(0.7f);
  // The panel grows from 0.7 to full size in 0.3 s, slightly overshooting before it settles.
  panel->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1.0f)));
  weekLayer->addChild(panel);
  engine::MenuItemImage* picture = engine::MenuItemImage::create("change.jpg", "change.jpg", [this](engine::Ref*) {
    sound::playEffect("sound/ui_base_2.mp3");
    if (weekLayer != nullptr) weekLayer->removeFromParent();
    // Cleared together with the removal; otherwise the next call would use a pointer to a layer
    // that is gone.
    weekLayer = nullptr;
  });
  picture->setPosition(512, 307);
  engine::Menu* menu = engine::Menu::create(picture, nullptr);
  menu->setPosition(engine::Vec2::ZERO);
  panel->addChild(menu, 999);
}

void MainScene::showQuestionPopUp() {
  // Set along with the picture and cleared wherever the picture is removed, in the callback and in
  // onKeyReleased. If the two got out of step, the header buttons would stay dead.
  questionShown = true;
  ScaleMenuItem* picture =
      ScaleMenuItem::create("change.jpg", [this](engine::Ref* sender) { callbackQuestionPopup(sender); });
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  picture->setPosition(win.width / 2, win.height / 2);
  picture->setTag(kQuestionTag);
  // The picture joins the header menu because a menu item gets its taps from the menu that holds
  // it.
  headerMenu->addChild(picture);
}

void MainScene::callbackQuestionPopup(engine::Ref*) {
  // Does nothing when the picture has already been taken away, for instance by the back key.
  if (headerMenu->getChildByTag(kQuestionTag) == nullptr) return;
  questionShown = false;
  headerMenu->removeChildByTag(kQuestionTag);
}

// --- Popups, the back key and quitting

void MainScene::dropFrontEvent() {
  // The event list works as a queue whose front is the one being shown. An empty list is left
  // alone, since onResume calls this without knowing whether an event remains.
  std::vector<EventInfo>& events = Util::getInstance()->events;
  if (!events.empty()) events.erase(events.begin());
}

// Works through the events one popup at a time: closing one drops the front entry and calls this
// again. With two events, two popups follow each other and then the advertisement gets its turn.
// Each round shortens the list, so the chain ends.
void MainScene::showEventPopUp() {
  if (Util::getInstance()->events.empty()) {
    showAppAdPoUp();
    return;
  }
  EventAppPopup* popup = EventAppPopup::create([this] {
    dropFrontEvent();
    showEventPopUp();
  });
  if (popup == nullptr) return;
  popup->setAnchorPoint(engine::Vec2::ZERO);
  popup->setPosition(engine::Vec2::ZERO);
  addChild(popup, kPopupZ, kEventPopupTag);
}

void MainScene::showAppAdPoUp() {
  Util* util = Util::getInstance();
  // The advertisement needs both an expired waiting time and something to show.
  if (!util->isTimeToShowPopup() || util->popups.empty()) return;
  AdAppPopup* popup = AdAppPopup::create();
  if (popup == nullptr) return;
  popup->setAnchorPoint(engine::Vec2::ZERO);
  popup->setPosition(engine::Vec2::ZERO);
  addChild(popup, kPopupZ, kAdPopupTag);
}

void MainScene::onResume(engine::Node*, void*) {
  // After 0.3 s the front event counts as dealt with, and the queue goes on with the next one or
  // with the advertisement.
  runAction(engine::Sequence::create(engine::DelayTime::create(kResumeDelay), engine::CallFunc::create([this] {
                                       dropFrontEvent();
                                       showEventPopUp();
                                     }),
                                     nullptr));
}

void MainScene::make_finish_popup() {
  ToastBox* box = ToastBox::create(
      [](ToastBox*, int button) {
        // Just button number 1 ends the game; another answer leaves the menu as it was.
        if (button == 1) endGame();
      },
      text("finish").c_str(), text("no").c_str(), text("yes").c_str(), true);
  if (box == nullptr) return;
  box->setName(kQuitName);
  // The tag lets a second press of the back key close this question instead of opening another.
  addChild(box, kQuitZ, kQuitTag);
}

// Looks for an idle job character under the finger. Each path returns false, so the touch is
// examined but not claimed by this listener.
bool MainScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!touchEnabled) return false;
  for (size_t i = 0; i < skeletons.size(); ++i) {
    engine::SkeletonAnimation* skeleton = skeletons[i].get();
    skeleton->update(0);  // the box follows the pose of this frame
    // The main skeleton only idles.
    if (i == 0) continue;
    // A job skeleton's parent is its background copy, and that copy's parent is the scrolling node
    // whose coordinates are needed.
    engine::Node* background = skeleton->getParent() ? skeleton->getParent()->getParent() : nullptr;
    if (background == nullptr) continue;
    engine::Vec2 point = background->convertToNodeSpace(touch->getLocation());
    // Folds the second copy onto the first, because a skeleton's box is given in its own copy's
    // coordinates. With the background at -1500, a touch at x 800 is 2300 in its space and becomes
    // 252. The picture has to be 2048 wide for this to agree with the scroll.
    if (point.x >= kCopyWidth) point.x -= kCopyWidth;
    if (skeleton->getTag() == kIdleTag && skeleton->getBoundingBox().containsPoint(point)) {
      // The search ends with the first hit, so one touch starts one character and its twin.
      tapSkeleton(i);
      break;
    }
  }
  return false;
}

// The tapped character and its twin on the other background copy play "2" together.
void MainScene::tapSkeleton(size_t index) {
  // Maps each job skeleton to the one at the same place on the other copy: 2 gives 6 and 6 gives
  // 2; 4 gives 8 and 5 gives 1. Playing both keeps the copies alike when the scroll jumps back.
  size_t twin = index > kJobSpinesPerCopy ? index - kJobSpinesPerCopy : index + kJobSpinesPerCopy;
  for (size_t i : {index, twin}) {
    // A twin index beyond the list is skipped.
    if (i >= skeletons.size()) continue;
    engine::SkeletonAnimation* skeleton = skeletons[i].get();
    // Marked busy before the animation starts; the listener set in addMenuSkeleton makes it idle
    // again at the end.
    skeleton->setTag(kBusyTag);
    skeleton->setToSetupPose();
    skeleton->clearTracks();
    skeleton->setAnimation(kTapTrack, "2", false);
  }
  // Twins share one voice: index 6 becomes 2, and LogoScene's prefix gives sound/spine_2.mp3.
  int number = static_cast<int>(index <= kJobSpinesPerCopy ? index : index - kJobSpinesPerCopy);
  char voice[128];
  std::snprintf(voice, sizeof voice, "%s%d.mp3", Util::getInstance()->gameInfo.spineSoundPrefix.c_str(), number);
  sound::playEffect(voice);
}

// The first thing found is closed; with nothing open the quit question comes.
void MainScene::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event*) {
  if (keyCode != engine::EventKeyboard::KeyCode::KEY_BACK || backKeyBlocked) return;
  if (headerMenu != nullptr && headerMenu->getChildByTag(kQuestionTag) != nullptr) {
    questionShown = false;
    headerMenu->removeChildByTag(kQuestionTag);
    return;
  }
  if (engine::Node* event = getChildByTag(kEventPopupTag)) {
    // Without the snooze the popup's own buttons store.
    event->removeFromParent();
    // Taking the popup away here replaces its closing callback, so the same two steps follow to
    // move the queue on.
    dropFrontEvent();
    showEventPopUp();
    return;
  }
  // One press closes one thing, in this order; a popup further down the list waits for the next
  // press.
  for (int tag : {kAdPopupTag, kOptionsTag, kUpdateBoxTag, kQuitTag}) {
    if (engine::Node* open = getChildByTag(tag)) {
      open->removeFromParent();
      return;
    }
  }
  make_finish_popup();
}

void MainScene::showLoading() {
  engine::LayerColor* overlay = engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity));
  overlay->setCascadeOpacityEnabled(false);  // the spinner is not dimmed
  overlay->setAnchorPoint(engine::Vec2::ZERO);
  overlay->setPosition(engine::Vec2::ZERO);
  // The blockers take the overlay's own size so that they cover all of it.
  const engine::Size size = overlay->getContentSize();
  for (int i = 0; i < kLoadingBlockers; ++i) {
    engine::MenuItem* blocker = engine::MenuItem::create();
    blocker->setContentSize(size);
    blocker->setAnchorPoint(engine::Vec2::ZERO);
    blocker->setPosition(engine::Vec2::ZERO);
    engine::Menu* menu = engine::Menu::create(blocker, nullptr);
    menu->setPosition(engine::Vec2::ZERO);
    overlay->addChild(menu);
  }
  // Starts without a picture and gets its look from the animation's frames. If the animation is
  // not cached, the dimming and the blockers still work.
  engine::Sprite* spinner = engine::Sprite::create();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  spinner->setPosition(win.width / 2, win.height / 2);
  if (engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(kLoadingAnimation)) {
    spinner->runAction(engine::Animate::create(animation));
  }
  overlay->addChild(spinner);
  addChild(overlay, kLoadingZ, kLoadingTag);
}

void MainScene::hideLoading() {
  // May be called when no overlay is up.
  if (getChildByTag(kLoadingTag) != nullptr) removeChildByTag(kLoadingTag);
}

void MainScene::setAllTouchEnabled(bool on) {
  // Either menu may still be missing, as the job menu is until the server has answered.
  if (headerMenu) headerMenu->setEnabled(on);
  if (jobMenu) jobMenu->setEnabled(on);
  // The menus' own switches do not reach the skeletons, whose taps onTouchBegan handles; this flag
  // stops those.
  touchEnabled = on;
}

// The menu as built has no speed node; without one only the sound and the repeat are left,
// so nothing is done at all.
void MainScene::speedMoveAnimation() {
  if (speedNode == nullptr) return;
  if (speedSoundOn) sound::playEffect("sound/snd_speed.mp3");
  // Each run starts left of the window and covers 1700 units in 3 s; after a pause of 10 s the
  // callback starts the next one.
  speedNode->setPositionX(-200);
  speedNode->runAction(engine::Sequence::create(
      engine::MoveTo::create(3.0f, engine::Vec2(1500, speedNode->getPositionY())), engine::DelayTime::create(10.0f),
      engine::CallFunc::create([this] { speedMoveAnimation(); }), nullptr));
}
