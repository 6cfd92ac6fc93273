// The firefighter as a child reaches it: the menu's first job button, the opening, a
// whole play and the ending.
#include <chrono>
#include <string>

#include "app/MainScene.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "fire/FireTest.h"
#include "online/CommonRPC.h"
#include "tools/demo-service/DemoService.h"

namespace {

class FromMenuTest : public FireTest {
 protected:
  void SetUp() override {
    FireTest::SetUp();
    host.answer("isWifiConnectedJNI", true);
    host.answer("isNetWorkConnectedJNI", true);
    CommonRPC::getInstance()->imageQueue.clear();
    service.setServerTime(1.0e12);
    ASSERT_TRUE(service.setScenario("quiet"));
    ASSERT_TRUE(service.start());
    const std::string address = "127.0.0.1:" + std::to_string(service.port());
    CommonRPC::setServiceHost(address);
    CommonRPC::setPolicyHost(address);
  }
  void TearDown() override {
    FireTest::TearDown();
    CommonRPC::getInstance()->setCallback(nullptr);
    CommonRPC::getInstance()->imageQueue.clear();
    service.stop();
  }

  // The menu, with the service's answer taken in and its job buttons up.
  MainScene* openMenu() {
    runScene(MainScene::createScene());
    auto menus = findAll<MainScene>();
    if (menus.size() != 1) return nullptr;
    auto& queue = engine::MainThreadQueue::getInstance();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (menus[0]->getChildByTag(MainScene::kLoadingTag) != nullptr) {
      if (std::chrono::steady_clock::now() > deadline) return nullptr;
      if (queue.waitForPending(0.05)) director()->tick(0);
    }
    advance(0.5f);
    return menus[0];
  }

  demo::DemoService service;
};

TEST_F(FromMenuTest, TheFirstJobButtonOpensTheFirefighterPlayedThroughToItsEnding) {
  MainScene* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->getJobMenu(), nullptr);
  engine::MenuItem* first = nullptr;
  for (auto* item : findAll<engine::MenuItem>(menu->getJobMenu()))
    if (item->getTag() == GAME_FIRE) first = item;
  ASSERT_NE(first, nullptr) << "no button for the firefighter";
  tap(first);
  EXPECT_TRUE(played("game2_0_en/title.mp3"));
  advance(1.0f + 3.0f + 0.1f);  // the title, then the fade
  ASSERT_NE(game(), nullptr) << "the firefighter's scene";

  startPlay();
  ASSERT_TRUE(fireIn(0) || fireIn(1) || fireIn(2) || fireIn(3)) << "the play began";
  Play play = playToEnding(240);
  EXPECT_EQ(play.rescues.size(), 10u);
  ASSERT_GT(play.endingAt, 0) << "no ending";
  advance(1.6f);
  EXPECT_TRUE(played("game2_0_en/narr_ed.mp3")) << "the ending's narration";
  EXPECT_TRUE(device()->playing(engine::AudioChannel::Music).size() == 1 &&
              device()->playing(engine::AudioChannel::Music)[0].find("sound/end.mp3") != std::string::npos);
}

}  // namespace
