#pragma once
// The main menu against the demo service on a free loopback port, with a test host.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "common/HostBridge.h"
#include "app/LogoScene.h"
#include "app/MainScene.h"
#include "common/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "host/TestHost.h"
#include "online/CommonRPC.h"
#include "app/SceneFactory.h"
#include "support/GameReset.h"
#include "support/GameTest.h"
#include "tools/demo-service/DemoService.h"

namespace menutest {

// The service's clock during these tests, in milliseconds.
constexpr double kServerTime = 1.0e12;
constexpr float kPopIn = 0.4f;  // a popup has grown to its size

class MenuTest : public engine_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine_test::startGameAfresh();
    // Left by an earlier test's start-up, whose service is gone.
    CommonRPC::getInstance()->imageQueue.clear();
    host.install();
    service.setServerTime(kServerTime);
    ASSERT_TRUE(service.start());
    const std::string address = "127.0.0.1:" + std::to_string(service.port());
    CommonRPC::setServiceHost(address);
    CommonRPC::setPolicyHost(address);
    LogoScene::initGameType();
  }

  void TearDown() override {
    GameTest::TearDown();
    MainScene::setGameSceneCreator(nullptr);
    CommonRPC::getInstance()->setCallback(nullptr);
    CommonRPC::getInstance()->imageQueue.clear();
    host.uninstall();
    service.stop();
    engine_test::dropGameState();
  }

  static engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }
  Util* util() { return Util::getInstance(); }

  // Builds the menu and puts it on screen; the request, if any, is on its way.
  MainScene* openMenu() {
    runScene(MainScene::createScene());
    auto menus = findAll<MainScene>();
    return menus.size() == 1 ? menus[0] : nullptr;
  }

  // Runs the answers as they come in, without moving the game's clock, until the
  // menu's loading overlay is gone.
  bool waitForAnswer(MainScene* menu, double seconds = 60) {
    auto& queue = engine::MainThreadQueue::getInstance();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (menu->getChildByTag(MainScene::kLoadingTag) != nullptr) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (queue.waitForPending(0.05)) director()->tick(0);
    }
    return true;
  }

  // The menu of a scenario, answered; the popups have popped in.
  MainScene* openAnsweredMenu(const std::string& scenario) {
    EXPECT_TRUE(service.setScenario(scenario));
    MainScene* menu = openMenu();
    if (menu == nullptr) return nullptr;
    EXPECT_TRUE(waitForAnswer(menu)) << "no answer from the service";
    advance(kPopIn);
    return menu;
  }

  // A button by tag among the items under root (the root itself not counted).
  engine::MenuItem* item(engine::Node* root, int tag) const {
    for (engine::MenuItem* found : findAll<engine::MenuItem>(root)) {
      if (found != root && found->getTag() == tag) return found;
    }
    return nullptr;
  }

  // Taps a popup's button and lets what follows pop in.
  void tapItem(engine::Node* root, int tag) {
    engine::MenuItem* button = item(root, tag);
    ASSERT_NE(button, nullptr) << "no button " << tag;
    tap(button);
    advance(kPopIn);
  }

  bool hasLabel(engine::Node* root, const std::string& text) const {
    for (engine::Label* label : findAll<engine::Label>(root)) {
      if (label->getString() == text) return true;
    }
    return false;
  }

  // The requests the service saw on one path, by body.
  std::vector<std::string> bodiesTo(const std::string& path) const {
    std::vector<std::string> bodies;
    for (const demo::LoggedRequest& r : service.requests()) {
      if (r.target == path) bodies.push_back(r.body);
    }
    return bodies;
  }

  // Reports are sent without waiting: waits until `count` bodies reached the path.
  void waitForBodies(const std::string& path, size_t count, double seconds = 5) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (bodiesTo(path).size() < count && std::chrono::steady_clock::now() < deadline) {
      service.waitForRequests(service.requests().size() + 1, 0.05);
    }
  }

  host::TestHost host;
  demo::DemoService service;
};

}  // namespace menutest
