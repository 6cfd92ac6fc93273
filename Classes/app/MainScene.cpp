#include "app/MainScene.h"

#include <climits>
#include <cstdio>
#include <memory>

#include "app/GameStrings.h"
#include "app/HostBridge.h"
#include "app/Util.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kLoadingFrames[] = {"load_1.png", "load_2.png", "load_3.png", "load_2.png"};
constexpr float kLoadingFrameSeconds = 0.2f;
constexpr const char* kLoadingAnimation = "load_anim";
constexpr int kLoadingBlockers = 8;  // full-screen menus that take every touch
constexpr int kDimOpacity = 100;

constexpr float kScrollSeconds = 10.0f;
// Width of one background copy as the tap test folds the second onto the first.
constexpr float kCopyWidth = 2048.0f;
constexpr int kJobSpinesPerCopy = 4;

constexpr int kIdleTag = 0;
constexpr int kBusyTag = 1;
constexpr int kIdleTrack = 0;
constexpr int kTapTrack = 1;

void playEffect(const std::string& file) {
  if (Util::getInstance()->isBackSound) engine::AudioEngine::play2d(file);
}

}  // namespace

engine::Scene* MainScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (MainScene* layer = engine::createNode<MainScene>()) scene->addChild(layer);
  return scene;
}

MainScene::~MainScene() {
  skeletons.clear();
  if (mainScene == this) mainScene = nullptr;
}

bool MainScene::init() {
  if (!engine::Layer::init()) return false;
  Util* util = Util::getInstance();
  util->playerName = "Kapo";
  speedSoundOn = true;
  mainScene = this;

  auto record = std::make_unique<IndexData>();
  record->id = -1;
  util->idxVector.push_back(std::move(record));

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
  for (const std::string& sheet : {util->gameInfo.atlasName, std::string("img_box"), std::string("img_icon")}) {
    frames->addSpriteFramesWithFile(sheet + ".plist", sheet + ".png");
  }

  std::vector<engine::SpriteFrame*> loading;
  for (const char* name : kLoadingFrames) loading.push_back(frames->getSpriteFrameByName(name));
  engine::Animation* spinner = engine::Animation::createWithSpriteFrames(loading, kLoadingFrameSeconds, UINT_MAX);
  engine::AnimationCache::getInstance()->addAnimation(spinner, kLoadingAnimation);

  // Music plays even with sound off, silent then.
  engine::SimpleAudioEngine& music = engine::SimpleAudioEngine::getInstance();
  music.setBackgroundMusicVolume(util->isBackSound ? 0.7f : 0.0f);
  music.playBackgroundMusic("back.mp3", true);

  contentLayer = engine::Layer::create();
  addChild(contentLayer, 0);

  makeBg();
  return true;
}

void MainScene::loadStrings() {
  Util* util = Util::getInstance();
  std::string file = util->gameInfo.menuKind == 5 ? "strings_theme" + util->langSuffix + ".xml"
                                                   : GameStrings::fileName(util->langSuffix);
  stringsDict = GameStrings::load(file);
}

void MainScene::makeBg() {
  const GAME_INFO& info = Util::getInstance()->gameInfo;
  float h = engine::Director::getInstance()->getWinSize().height;

  headerMenu = engine::Menu::create();
  headerMenu->setAnchorPoint(engine::Vec2::ZERO);
  headerMenu->setPosition(engine::Vec2::ZERO);
  addChild(headerMenu, 3);

  engine::ParallaxNode* background = engine::ParallaxNode::create();
  engine::Sprite* copies[2] = {engine::Sprite::create(info.backImage), engine::Sprite::create(info.backImage)};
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
  background->runAction(engine::RepeatForever::create(
      engine::Sequence::create(engine::MoveTo::create(kScrollSeconds, engine::Vec2(-w, 0)),
                               engine::MoveTo::create(0, engine::Vec2::ZERO), nullptr)));

  std::string mainJson = info.mainSpine.empty() ? "all.json" : info.mainSpine + ".json";
  std::string mainAtlas = info.mainSpine.empty() ? "all.atlas" : info.mainSpine + ".atlas";
  skeletons.emplace_back(addMenuSkeleton(mainJson, mainAtlas, info.mainSpinePos, this, 3));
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
  engine::SkeletonAnimation* skeleton = engine::SkeletonAnimation::createWithJsonFile(json, atlas, 1);
  skeleton->setTag(kIdleTag);
  skeleton->setPosition(position);
  parent->addChild(skeleton, z);
  skeleton->setAnimation(kIdleTrack, "1", true);
  // Back to idling once the tap animation has played; the skeleton owns its listener.
  skeleton->setCompleteListener([skeleton](int trackIndex, int) {
    if (trackIndex != kTapTrack) return;
    skeleton->setTag(kIdleTag);
    skeleton->setToSetupPose();
    skeleton->clearTracks();
    skeleton->setAnimation(kIdleTrack, "1", true);
  });
  return skeleton;
}

void MainScene::requestInfo() {
  // The start-up request and its answer come with the service client's part of the menu.
}

bool MainScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!touchEnabled) return false;
  for (size_t i = 0; i < skeletons.size(); ++i) {
    engine::SkeletonAnimation* skeleton = skeletons[i].get();
    skeleton->update(0);  // the box follows the pose of this frame
    // The main skeleton only idles.
    if (i == 0) continue;
    engine::Node* background = skeleton->getParent() ? skeleton->getParent()->getParent() : nullptr;
    if (background == nullptr) continue;
    engine::Vec2 point = background->convertToNodeSpace(touch->getLocation());
    if (point.x >= kCopyWidth) point.x -= kCopyWidth;
    if (skeleton->getTag() == kIdleTag && skeleton->getBoundingBox().containsPoint(point)) {
      tapSkeleton(i);
      break;
    }
  }
  return false;
}

// The tapped character and its twin on the other background copy play "2" together.
void MainScene::tapSkeleton(size_t index) {
  size_t twin = index > kJobSpinesPerCopy ? index - kJobSpinesPerCopy : index + kJobSpinesPerCopy;
  for (size_t i : {index, twin}) {
    if (i >= skeletons.size()) continue;
    engine::SkeletonAnimation* skeleton = skeletons[i].get();
    skeleton->setTag(kBusyTag);
    skeleton->setToSetupPose();
    skeleton->clearTracks();
    skeleton->setAnimation(kTapTrack, "2", false);
  }
  int number = static_cast<int>(index <= kJobSpinesPerCopy ? index : index - kJobSpinesPerCopy);
  char sound[128];
  std::snprintf(sound, sizeof sound, "%s%d.mp3", Util::getInstance()->gameInfo.spineSoundPrefix.c_str(), number);
  playEffect(sound);
}

void MainScene::onKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) {
  // The back key closes the menu's popups; it lands with them.
}

void MainScene::showLoading() {
  engine::LayerColor* overlay = engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity));
  overlay->setAnchorPoint(engine::Vec2::ZERO);
  overlay->setPosition(engine::Vec2::ZERO);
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
  if (getChildByTag(kLoadingTag) != nullptr) removeChildByTag(kLoadingTag);
}

void MainScene::setAllTouchEnabled(bool on) {
  if (headerMenu) headerMenu->setEnabled(on);
  if (jobMenu) jobMenu->setEnabled(on);
  touchEnabled = on;
}

// The menu as built has no speed node; without one only the sound and the repeat are left,
// so nothing is done at all.
void MainScene::speedMoveAnimation() {
  if (speedNode == nullptr) return;
  if (speedSoundOn) playEffect("sound/snd_speed.mp3");
  speedNode->setPositionX(-200);
  speedNode->runAction(engine::Sequence::create(
      engine::MoveTo::create(3.0f, engine::Vec2(1500, speedNode->getPositionY())), engine::DelayTime::create(10.0f),
      engine::CallFunc::create([this] { speedMoveAnimation(); }), nullptr));
}
