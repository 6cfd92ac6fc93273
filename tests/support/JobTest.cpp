/*
 * Plays one game from a test, starting from a reset state and ending with its singletons put back.
 * SetUp resets that shared state and stores the game's number; a test then gets its scene either
 * straight from the scene table or by way of the real menu, which is fed by a demo service on the
 * local machine. Once a scene is up, startPlay taps past the opening, and the remaining helpers
 * wait on a condition, search the recorded sounds or look up nodes in the running scene.
 */
#include "support/JobTest.h"
#include "support/GameReset.h"

#include <chrono>

#include "app/LogoScene.h"
#include "app/MainScene.h"
#include "app/SceneFactory.h"
#include "common/GameRandom.h"
#include "common/SceneTable.h"
#include "common/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "framework/GameScene.h"
#include "online/CommonRPC.h"
#include "tools/demo-service/DemoService.h"

namespace engine_test {

namespace {

// The character before the match must be a slash, so "a.mp3" matches "sound/a.mp3" but not
// "sound/ba.mp3". The strict size test keeps the index of that slash from going below zero.
bool endsWithFile(const std::string& played, const std::string& file) {
  if (played == file) return true;
  return played.size() > file.size() && played.compare(played.size() - file.size(), file.size(), file) == 0 &&
         played[played.size() - file.size() - 1] == '/';
}

}  // namespace

JobTest::JobTest(int game) : _game(game) {}

// Defined here because the header only forward-declares DemoService, and unique_ptr needs the full
// type to delete it.
JobTest::~JobTest() = default;

void JobTest::SetUp() {
  GameTest::SetUp();
  startGameAfresh();
  host.answer("isWifiConnectedJNI", false);
  host.answer("isNetWorkConnectedJNI", false);
  host.install();
  LogoScene::initGameType();
  Util::getInstance()->gameIndex = _game;
  Util::getInstance()->isGameAutoPlay = true;
  GameRandom::restartShuffles();
}

void JobTest::TearDown() {
  GameTest::TearDown();
  // Only openFromMenu makes a service, so tests that use openJob skip this. CommonRPC is shared
  // between tests, so its callback and queued images are dropped before the service goes.
  if (_service) {
    CommonRPC::getInstance()->setCallback(nullptr);
    CommonRPC::getInstance()->imageQueue.clear();
    _service->stop();
    _service.reset();
  }
  host.uninstall();
  dropGameState();
}

engine::Scene* JobTest::openJob() {
  engine::Scene* scene = SceneTable::createGameScene(_game);
  return scene ? runScene(scene) : nullptr;
}

bool JobTest::openFromMenu() {
  host.answer("isWifiConnectedJNI", true);
  host.answer("isNetWorkConnectedJNI", true);
  _service = std::make_unique<demo::DemoService>();
  _service->setServerTime(1.0e12);
  if (!_service->setScenario("quiet") || !_service->start()) return false;
  const std::string address = "127.0.0.1:" + std::to_string(_service->port());
  CommonRPC::getInstance()->imageQueue.clear();
  CommonRPC::setServiceHost(address);
  CommonRPC::setPolicyHost(address);

  runScene(MainScene::createScene());
  MainScene* menu = job<MainScene>();
  if (!menu) return false;
  auto& queue = engine::MainThreadQueue::getInstance();
  // The deadline is on the real clock because the answers come over a socket; tick(0) handles them
  // without moving game time on.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (menu->getChildByTag(MainScene::kLoadingTag) != nullptr) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (queue.waitForPending(0.05)) director()->tick(0);
  }
  advance(0.5f);
  if (!menu->getJobMenu()) return false;
  engine::MenuItem* button = nullptr;
  for (auto* item : findAll<engine::MenuItem>(menu->getJobMenu()))
    if (item->getTag() == _game) button = item;
  if (!button) return false;
  tap(button);
  advance(1.0f + 3.0f + 0.1f);  // the title, then the fade
  return job<GameScene>() != nullptr;
}

void JobTest::startPlay() {
  advance(1.2f);
  tap(kCentreX, kCentreY);
  advance(1.2f);
}

// The condition is tested before each tick and once more at the end, so it is looked at even when
// `limit` is 0.
bool JobTest::waitFor(const std::function<bool()>& condition, float limit) {
  for (double end = elapsed() + limit; elapsed() < end; tick())
    if (condition()) return true;
  return condition();
}

int JobTest::timesPlayed(const std::string& file) const {
  int n = 0;
  for (const std::string& played : soundFiles()) n += endsWithFile(played, file) ? 1 : 0;
  return n;
}

bool JobTest::soundPlayingNow(const std::string& file) const {
  engine::RecordingAudioDevice* recording = device();
  if (!recording) return false;
  for (const auto& voice : recording->voices())
    if (!voice.paused && endsWithFile(voice.file, file)) return true;
  return false;
}

bool JobTest::shows(const engine::Sprite* sprite, const std::string& frame) {
  engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
  return sprite && f && sprite->isFrameDisplayed(f);
}

std::string JobTest::shownFrame(const engine::Sprite* sprite, const std::vector<std::string>& candidates) {
  for (const std::string& name : candidates)
    if (shows(sprite, name)) return name;
  return std::string();
}

engine::Sprite* JobTest::slotRowItem(int k) const {
  engine::Node* row = findByName(GameScene::kSlotRowName);
  // A child of another type gives nullptr too, through the dynamic_cast.
  return row ? dynamic_cast<engine::Sprite*>(row->getChildByTag(GameScene::kEarnedItemTag + k)) : nullptr;
}

engine::Node* JobTest::endingRowItem(int k) const {
  engine::Node* ending = findByName(GameScene::kEndingName);
  engine::Node* items = ending ? ending->getChildByTag(GameScene::kEndingItemsTag) : nullptr;
  return items ? items->getChildByTag(k) : nullptr;
}

}  // namespace engine_test
