/*
 * Fills the shared menu configuration and runs the splash up to the next scene. init puts the
 * configuration into Util before the picture is built, so the main menu reached through leave
 * finds its pictures, skeletons and file prefixes in place. A timed sequence on the layer then
 * plays the title and swaps the scene.
 */
#include "app/LogoScene.h"

#include <cstdio>
#include <iterator>
#include <utility>

#include "app/MainScene.h"
#include "app/SceneFactory.h"
#include "common/EffectSound.h"
#include "common/Util.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {
// The job skeletons on one background copy, y from the window's top, by skeleton.
constexpr float kJobSpinePos[][2] = {{216, 94}, {732, 112}, {1298, 98}, {1755, 119}};
// Runs parallel to kJobSpinePos: entry i names the skeleton placed at position i, so both arrays
// must grow together.
constexpr char kJobSpineLetters[] = {'a', 'b', 'c', 'd'};
}  // namespace

engine::Scene* LogoScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (LogoScene* layer = engine::createNode<LogoScene>()) scene->addChild(layer);
  return scene;
}

bool LogoScene::init() {
  if (!engine::Layer::init()) return false;
  initGameType();
  makeBg();
  return true;
}

void LogoScene::initGameType() {
  engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
  store.setIntegerForKey("is_korean", 0);
  store.flush();

  // The offsets are measured from the window's top while y grows upwards; in a window 614 high,
  // 177 becomes y 437.
  float h = engine::Director::getInstance()->getWinSize().height;
  // Assigned whole, so a second fill never doubles the lists.
  GAME_INFO info;
  info.gameCount = kGameCount;
  info.backImage = "job_back.jpg";
  info.backOverlay = "";
  info.mainSpinePos = engine::Vec2(140, h - 177);
  for (size_t i = 0; i < std::size(kJobSpinePos); ++i) {
    info.jobSpinePos.emplace_back(kJobSpinePos[i][0], h - kJobSpinePos[i][1]);
    char name[16];
    std::snprintf(name, sizeof name, "job_%c", kJobSpineLetters[i]);
    info.jobSpines.emplace_back(name);
  }
  info.mainSpine = "job_e";
  info.titleImage = "job_f.png";
  info.buttonPrefix = "job_g_";
  info.spineSoundPrefix = "sound/spine_";
  info.menuKind = 2;
  info.atlasName = "data_main";

  Util* util = Util::getInstance();
  util->gameInfo = std::move(info);
  util->gameSubject = 2;
  util->heroIdx = 0;
}

void LogoScene::makeBg() {
  engine::Sprite* picture = engine::Sprite::create("main.jpg");
  picture->setAnchorPoint(engine::Vec2::ZERO);
  picture->setPosition(engine::Vec2::ZERO);
  picture->setOpacity(0);
  addChild(picture);
  picture->runAction(engine::FadeIn::create(1.0f));

  // The first second matches the fade, so the title sounds once the picture is fully visible.
  runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { playTitle(); }),
                                     engine::DelayTime::create(1.5f), engine::CallFunc::create([this] { leave(); }),
                                     nullptr));
}

void LogoScene::playTitle() {
  sound::playEffect("title.mp3", false, 1.0f);
}

void LogoScene::leave() {
  // A store without this entry reads as false, which sends a first run to the consent scene.
  bool accepted = engine::KeyValueStore::getInstance().getBoolForKey("isCheckPrivacy", false);
  engine::Scene* next = accepted ? MainScene::createScene() : createPrivacyScene();
  engine::Director::getInstance()->replaceScene(next);
}
