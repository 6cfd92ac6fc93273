#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "common/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "host/TestHost.h"
#include "online/CommonRPC.h"
#include "app/SceneFactory.h"
#include "support/GameReset.h"
#include "support/GameTest.h"
#include "tools/demo-service/DemoService.h"

// A fresh start with a test host and the demo service on loopback; the service client
// reports to it and the policy pages live on a host of their own.
class PopupTest : public engine_test::GameTest {
 protected:
  static constexpr const char* kPolicyHost = "policy.example.test";
  static constexpr const char* kPackage = "com.example.jobsgame";  // the test host's answer

  void SetUp() override {
    GameTest::SetUp();
    engine_test::startGameAfresh();
    testHost.install();
    ASSERT_TRUE(service.start());
    const std::string address = "127.0.0.1:" + std::to_string(service.port());
    CommonRPC::setServiceHost(address);
    CommonRPC::setContentHost(address);
    CommonRPC::setPolicyHost(kPolicyHost);
  }

  void TearDown() override {
    GameTest::TearDown();
    engine_test::dropGameState();
    testHost.uninstall();
  }

  static engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }
  static Util* util() { return Util::getInstance(); }

  static void setKorean(bool korean) {
    store().setIntegerForKey("is_korean", korean ? 1 : 0);
    store().flush();
  }

  // Frames pass (and answers arrive) until done(), a minute of real time at most: a fence
  // against a hang, wide for a busy machine.
  bool waitFor(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      engine::MainThreadQueue::getInstance().waitForPending(0.01);
      tick();
    }
    return true;
  }

  // The start-up request of the menu, answered by the service with its pictures fetched.
  bool startUp() {
    bool answered = false, ok = false;
    CommonRPC::getInstance()->startNetwork([&](bool result) {
      answered = true;
      ok = result;
    });
    EXPECT_TRUE(waitFor([&] { return answered; })) << "no answer to the start-up request";
    return ok;
  }

  // The reports the service received since the last clearRequests, waiting until there
  // are `count` of them (and briefly for any more).
  std::vector<demo::LoggedRequest> reports(size_t count) {
    EXPECT_TRUE(service.waitForRequests(count, 10.0)) << "expected " << count << " requests";
    service.waitForRequests(count + 1, 0.2);
    return service.requests();
  }

  // The form of a promotion report, as the service receives it (language "english").
  static std::string promotionForm(const std::string& action, const std::string& promoted) {
    return "banner=0&" + std::string(action == "click" ? "click_package=" + promoted + "&" : "") +
           "country=english&home=0&list=0&os=android&package=" + kPackage + "&popup=1" +
           (action == "show" ? "&popup_package=" + promoted : "") + "&language=english";
  }

  static std::string eventForm(const std::string& type, const std::string& name) {
    return std::string("country=english&event_name=") + name + "&os=android&package=" + kPackage + "&type=" +
           type + "&language=english";
  }

  // A plain scene for a popup to go on, as the menu's layer would hold it.
  engine::Scene* openScene() { return runScene(engine::Scene::create()); }

  // Direct children labels of a node, in order.
  static std::vector<engine::Label*> labelsOf(engine::Node* node) {
    std::vector<engine::Label*> out;
    if (!node) return out;
    for (engine::Node* child : node->getChildren())
      if (auto* label = dynamic_cast<engine::Label*>(child)) out.push_back(label);
    return out;
  }

  // The button with this tag in the menu on a popup's panel or picture (the pictures
  // inside buttons carry small tags of their own).
  static engine::Node* buttonOn(engine::Node* panel, int tag) {
    if (!panel) return nullptr;
    for (engine::Node* child : panel->getChildren())
      if (auto* menu = dynamic_cast<engine::Menu*>(child))
        if (engine::Node* button = menu->getChildByTag(tag)) return button;
    return nullptr;
  }

  // The picture a sprite shows, "" when it shows none.
  static std::string pictureOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    if (!sprite || !sprite->getTexture()) return "";
    return sprite->getTexture()->getPath();
  }

  static bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

  host::TestHost testHost;
  demo::DemoService service;
};
