// What the menu builds from the start-up answer, and its header.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/ToastBox.h"
#include "app_menu/MenuTest.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "online/CommonPopup.h"
#include "online/EventAppPopup.h"
#include "online/OptionPopup.h"

namespace {

using engine::Vec2;
using menutest::MenuTest;

constexpr const char* kInitPath = "/rpc/mobile/other/main/init/v2";
constexpr const char* kNetworkText = "Something went wrong.\nPlease try again.";
constexpr const char* kMaintenanceText = "The app is current under\nmaintenance.";
constexpr const char* kUpdateText = "Update the app to the latest version.";

// What the player ends up seeing. NetworkError also stands for answers that arrive but cannot be
// used, such as a body that is not JSON or a picture that fails to load.
enum class Outcome { NetworkError, Maintenance, UpdateBox, Menu };

struct AnswerCase {
  // Becomes the last part of the test's name, so it must be unique in the list and free of spaces
  // and dashes, unlike the scenario.
  const char* name;
  const char* scenario;
  // False makes both connection checks of the host say no; the scenario is then set but never
  // asked for.
  bool network;
  Outcome outcome;
};

class AnswerHandlerTest : public MenuTest, public ::testing::WithParamInterface<AnswerCase> {
 protected:
  // The one child of the menu that is a CommonPopup, or null.
  CommonPopup* commonPopup(MainScene* menu) {
    CommonPopup* found = nullptr;
    int count = 0;
    for (engine::Node* child : menu->getChildren()) {
      if (auto* popup = dynamic_cast<CommonPopup*>(child)) {
        found = popup;
        ++count;
      }
    }
    // Two popups give null just as none does, so the maintenance case fails on a doubled popup
    // instead of checking whichever came last.
    return count == 1 ? found : nullptr;
  }
};

TEST_P(AnswerHandlerTest, ShowsItsPopupOrBoxAndBuildsOnlyWhatMayRunBehindIt) {
  const AnswerCase& c = GetParam();
  // Both have to say no: a Wi-Fi check that fails alone falls back on the network check, and the
  // request would still go out.
  if (!c.network) {
    host.answer("isWifiConnectedJNI", false);
    host.answer("isNetWorkConnectedJNI", false);
  }
  // Chosen before the menu opens, because opening it is what sends the request.
  ASSERT_TRUE(service.setScenario(c.scenario));
  MainScene* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // While the request runs the spinner is up; without a network nothing is asked.
  EXPECT_EQ(menu->getChildByTag(MainScene::kLoadingTag) != nullptr, c.network);
  ASSERT_TRUE(waitForAnswer(menu));
  // Lets the popup finish appearing before it is inspected and tapped.
  advance(menutest::kPopIn);
  EXPECT_EQ(bodiesTo(kInitPath).size(), c.network ? 1u : 0u);

  // The header button, the job menu and the event popup must agree: all present for a usable
  // answer, all absent behind a popup that ends the game.
  const bool built = c.outcome == Outcome::Menu;
  EXPECT_EQ(item(menu->getHeaderMenu(), MainScene::kMoreAppTag) != nullptr, built);
  EXPECT_EQ(menu->getJobMenu() != nullptr, built);
  EXPECT_EQ(menu->getChildByTag(MainScene::kEventPopupTag) != nullptr, built) << "the events wait behind it";

  engine::Node* shown = nullptr;
  // Tag of the item that closes the popup; each case that reaches the tap below sets it.
  int closeTag = 0;
  switch (c.outcome) {
    case Outcome::NetworkError:
      shown = menu->getChildByTag(MainScene::kNetworkErrorTag);
      ASSERT_NE(dynamic_cast<CommonPopup*>(shown), nullptr);
      EXPECT_EQ(shown->getLocalZOrder(), MainScene::kNetworkErrorZ);
      EXPECT_TRUE(hasLabel(shown, kNetworkText));
      closeTag = CommonPopup::kButtonTag;
      break;
    case Outcome::Maintenance:
      shown = commonPopup(menu);
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(shown->getLocalZOrder(), MainScene::kPopupZ);
      EXPECT_TRUE(hasLabel(shown, kMaintenanceText));
      // Maintenance must not pass for a network error, although both are shown as a CommonPopup.
      EXPECT_EQ(menu->getChildByTag(MainScene::kNetworkErrorTag), nullptr);
      closeTag = CommonPopup::kButtonTag;
      break;
    case Outcome::UpdateBox:
      shown = menu->getChildByTag(MainScene::kUpdateBoxTag);
      ASSERT_NE(dynamic_cast<ToastBox*>(shown), nullptr);
      EXPECT_EQ(shown->getLocalZOrder(), MainScene::kPopupZ);
      EXPECT_TRUE(hasLabel(shown, kUpdateText));
      EXPECT_TRUE(hasLabel(shown, "Ok"));
      // ToastBox buttons are tagged from 0, so a missing tag 1 means there is no second button
      // beside "Ok".
      EXPECT_EQ(item(shown, 1), nullptr) << "one button";
      // The back key does nothing while it is up, not even the quit question.
      pressBack();
      tick();
      EXPECT_EQ(menu->getChildByTag(MainScene::kQuitTag), nullptr);
      // Compared by pointer with the box found before the key press: it has to be the same box,
      // not just some box under that tag.
      EXPECT_EQ(menu->getChildByTag(MainScene::kUpdateBoxTag), shown);
      closeTag = 0;
      break;
    case Outcome::Menu:
      EXPECT_EQ(commonPopup(menu), nullptr);
      EXPECT_EQ(menu->getChildByTag(MainScene::kUpdateBoxTag), nullptr);
      EXPECT_EQ(exitCalls(), 0);
      // There is nothing to close here, so the tap and the exit check after the switch are
      // skipped.
      return;
  }

  // Closing it ends the game; the update box opens the store first.
  EXPECT_EQ(exitCalls(), 0);
  // The count was still 0 just before, so the single exit must come from this tap.
  tapItem(shown, closeTag);
  EXPECT_EQ(exitCalls(), 1);
  EXPECT_EQ(host.countOf("forceUpdateAppJNI"), c.outcome == Outcome::UpdateBox ? 1 : 0);
}

// "NoNetwork" and "Normal" use the same scenario and differ in the network flag alone, which pins
// the difference on the connection check. The function at the end turns each case's name into the
// test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerHandlerTest,
    ::testing::Values(AnswerCase{"NoNetwork", "normal", false, Outcome::NetworkError},
                      AnswerCase{"FailedAnswer", "status-500", true, Outcome::NetworkError},
                      AnswerCase{"DroppedConnection", "drop", true, Outcome::NetworkError},
                      AnswerCase{"TooShortAnswer", "empty-object", true, Outcome::NetworkError},
                      AnswerCase{"AnswerThatIsNotJson", "not-json", true, Outcome::NetworkError},
                      AnswerCase{"PictureThatCannotBeFetched", "picture-fails", true, Outcome::NetworkError},
                      AnswerCase{"Maintenance", "maintenance", true, Outcome::Maintenance},
                      AnswerCase{"UpdateRequired", "update", true, Outcome::UpdateBox},
                      AnswerCase{"Normal", "normal", true, Outcome::Menu}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(MenuTest, OnlyTheWifiCheckAnsweringNoStillAsks) {
  // A host without the Wi-Fi method, or one that says no, falls back on the network check.
  host.drop("isWifiConnectedJNI");
  // The network check still answers true from the host's defaults, so the fallback lets the
  // request through.
  MainScene* menu = openAnsweredMenu("quiet");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(bodiesTo(kInitPath).size(), 1u);
  EXPECT_NE(menu->getJobMenu(), nullptr);
}

TEST_F(MenuTest, AnAnswerAfterTheMenuIsGoneChangesNothing) {
  ASSERT_TRUE(service.setScenario("slow"));
  // Holds the answer back long enough for the scene to be replaced first; without the delay it
  // could reach a live menu and the test would prove nothing.
  service.setSlowDelay(0.3);
  openMenu();
  runScene(engine::Scene::create());
  tick();
  // Makes sure the request really went out, otherwise the quiet period below would pass without
  // any answer on its way.
  ASSERT_TRUE(service.waitForRequests(1, 5.0));
  // The answer and its pictures land on a scene without a menu.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Nothing signals that an answer was ignored, so the loop runs for the full two seconds of real
  // time and ticks whenever work for the main thread is pending. Leaving at the first item could
  // miss the pictures that follow the answer.
  while (std::chrono::steady_clock::now() < until) {
    if (engine::MainThreadQueue::getInstance().waitForPending(0.05)) tick(0);
  }
  EXPECT_EQ(exitCalls(), 0);
  EXPECT_TRUE(findAll<CommonPopup>().empty());
  EXPECT_TRUE(findAll<EventAppPopup>().empty());
}

// --- Header

struct HeaderButton {
  int tag;
  Vec2 position;
  float shownWidth;  // 0: the picture's own width
};

// The window is 614 high. With the anchor in the middle of the top edge, y 595 puts the top of a
// button 19 below the window's top, whatever the picture's height.
TEST_F(MenuTest, HeaderButtonsSitAtTheTopScaledToTheirWidth) {
  MainScene* menu = openAnsweredMenu("quiet");
  ASSERT_NE(menu, nullptr);
  engine::Menu* header = menu->getHeaderMenu();
  // header_more.png is 100 wide (shown 112), header_youtube.png 120 wide (shown 105).
  const HeaderButton buttons[] = {{0, Vec2(102, 595), 112}, {1, Vec2(216, 595), 105}, {3, Vec2(967, 605), 0}};
  for (const HeaderButton& b : buttons) {
    SCOPED_TRACE(b.tag);
    engine::MenuItem* button = item(header, b.tag);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getPosition(), b.position);
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 1.0f));
    float width = button->getContentSize().width;
    ASSERT_GT(width, 0);
    // Scale times own width must give the shown width: 100 * 1.12 = 112 and 120 * 0.875 = 105. For
    // a shown width of 0 the right side is the width itself, so the scale has to be 1.
    EXPECT_FLOAT_EQ(width * button->getScaleX(), b.shownWidth > 0 ? b.shownWidth : width);
  }
  // Stays false both when no sprite is at that position and when the one there has another z
  // order.
  bool adMark = false;
  for (engine::Node* child : menu->getChildren()) {
    if (dynamic_cast<engine::Sprite*>(child) && child->getPosition() == Vec2(145, 545)) adMark = child->getLocalZOrder() == 2;
  }
  EXPECT_TRUE(adMark) << "image/main/button_ad.png at (145, H - 69), z 2";
  // Continuous play is on for this process; the stored switch is left alone.
  EXPECT_TRUE(util()->isGameAutoPlay);
  // The default passed is false, so a key that was never written passes as well as one stored as
  // off.
  EXPECT_FALSE(store().getBoolForKey("isGameAutoPlay", false));
}

TEST_F(MenuTest, AHeaderPictureThatCannotBeShownKeepsItsScale) {
  // Already in the writable folder, so it is not fetched, but it is no picture: width 0.
  std::ofstream(writableDir() + "header_more.png", std::ios::binary) << "not a picture";
  MainScene* menu = openAnsweredMenu("quiet");
  ASSERT_NE(menu, nullptr);
  engine::MenuItem* button = item(menu->getHeaderMenu(), MainScene::kMoreAppTag);
  ASSERT_NE(button, nullptr);
  // Dividing the shown width of 112 by this 0 would give an infinite scale, which is why the next
  // checks want a finite scale of exactly 1.
  EXPECT_EQ(button->getContentSize().width, 0);
  EXPECT_TRUE(std::isfinite(button->getScaleX()));
  EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
  ASSERT_NE(menu->getJobMenu(), nullptr);
  // One bad picture must not stop the rest: the ten job buttons are still built.
  EXPECT_EQ(menu->getJobMenu()->getChildrenCount(), 10u);
}

TEST_F(MenuTest, EachMenuReportsOneShowOfThePromotedApp) {
  // The whole body is compared as text, so the order of the fields counts too; "language" comes
  // last, outside the alphabetical order of the others.
  const std::string show =
      "banner=0&country=english&home=1&list=0&os=android&package=com.example.jobsgame&popup=0"
      "&popup_package=org.demo.more&language=english";
  MainScene* menu = openAnsweredMenu("quiet");
  ASSERT_NE(menu, nullptr);
  // A second call on the same menu must not send a second report.
  menu->setHeader();  // once per menu
  // Waits for one report more than is expected. A surplus one gets up to a second to arrive and be
  // caught; when all is well the wait simply runs out.
  waitForBodies("/rpc/mobile/advertise/show", 2, 1.0);
  EXPECT_EQ(bodiesTo("/rpc/mobile/advertise/show"), std::vector<std::string>{show});

  // Back from a job, a new menu asks again and reports again.
  openAnsweredMenu("quiet");
  // The same trick again: two reports are right by now, so it waits for a third.
  waitForBodies("/rpc/mobile/advertise/show", 3, 1.0);
  EXPECT_EQ(bodiesTo(kInitPath).size(), 2u);
  EXPECT_EQ(bodiesTo("/rpc/mobile/advertise/show"), (std::vector<std::string>{show, show}));
}

TEST_F(MenuTest, HeaderButtonsOpenTheStoreTheChannelAndTheOptions) {
  MainScene* menu = openAnsweredMenu("quiet");
  ASSERT_NE(menu, nullptr);
  engine::Menu* header = menu->getHeaderMenu();
  // Drops what the start-up sent, so the requests seen from here on come from the taps.
  service.clearRequests();

  tapItem(header, MainScene::kMoreAppTag);
  // Must be an ASSERT, as the next line indexes the first call and would read past an empty list.
  ASSERT_EQ(host.callsOf("moveAppStoreJNI").size(), 1u);
  EXPECT_EQ(std::get<std::string>(host.callsOf("moveAppStoreJNI")[0].argument), "org.demo.more");
  // The report travels apart from the host call, so it has to be waited for, while the host call
  // is checked right after the tap.
  waitForBodies("/rpc/mobile/advertise/click", 1);
  EXPECT_EQ(bodiesTo("/rpc/mobile/advertise/click"),
            std::vector<std::string>{"banner=0&click_package=org.demo.more&country=english&home=1&list=0&os=android"
                                     "&package=com.example.jobsgame&popup=0&language=english"});

  tapItem(header, MainScene::kYoutubeTag);
  ASSERT_EQ(host.callsOf("moveYoutubeJni").size(), 1u);
  EXPECT_EQ(std::get<std::string>(host.callsOf("moveYoutubeJni")[0].argument), service.baseUrl() + "/page/channel");

  // Ensures the sound found below was played by this tap.
  clearSounds();
  tapItem(header, MainScene::kOptionsButtonTag);
  EXPECT_TRUE(played("sound/ui_base_2.mp3"));
  auto* options = dynamic_cast<OptionPopup*>(menu->getChildByTag(MainScene::kOptionsTag));
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->getLocalZOrder(), MainScene::kPopupZ);
  // The privacy entry opens the page and leaves the options open.
  tapItem(options, OptionPopup::kPrivacyTag);
  ASSERT_EQ(host.callsOf("showWebViewJNI").size(), 1u);
  EXPECT_EQ(std::get<std::string>(host.callsOf("showWebViewJNI")[0].argument),
            "http://127.0.0.1:" + std::to_string(service.port()) + "/policy/en/privacy/");
  // The same pointer as before, so the options were not closed and opened anew.
  EXPECT_EQ(menu->getChildByTag(MainScene::kOptionsTag), options);
  EXPECT_TRUE(logged("Button Index : 2"));
}

TEST_F(MenuTest, TheLanguageQuestionOnlyCloses) {
  MainScene* menu = openAnsweredMenu("quiet");
  ASSERT_NE(menu, nullptr);
  // The language entry of the larger option layouts.
  menu->onOptionSelected(OptionPopup::kLanguageTag);
  advance(menutest::kPopIn);
  engine::Node* question = menu->getChildByTag(MainScene::kLanguageQuestionTag);
  ASSERT_NE(dynamic_cast<ToastBox*>(question), nullptr);
  EXPECT_EQ(question->getLocalZOrder(), MainScene::kLanguageQuestionZ);
  EXPECT_TRUE(hasLabel(question, "Do you want to change the language?"));
  EXPECT_TRUE(played("sound/ui_base_1.mp3"));
  // Tag 1 is the button that ends the game in the quit question, which is also a ToastBox. Here it
  // must close the box and nothing more, hence the checks for no exit and no page.
  tapItem(question, 1);
  EXPECT_EQ(menu->getChildByTag(MainScene::kLanguageQuestionTag), nullptr);
  EXPECT_EQ(exitCalls(), 0);
  EXPECT_EQ(host.countOf("showWebViewJNI"), 0);
}

TEST_F(MenuTest, WhileTheQuestionPictureIsUpHeaderTapsAreIgnored) {
  MainScene* menu = openAnsweredMenu("quiet");
  ASSERT_NE(menu, nullptr);
  menu->showQuestionPopUp();
  engine::MenuItem* picture = item(menu->getHeaderMenu(), MainScene::kQuestionTag);
  ASSERT_NE(picture, nullptr);
  // Half of the window's height of 614 is 307, so the picture sits at mid-height.
  EXPECT_EQ(picture->getPosition(), Vec2(512, 307));
  // Calls the handler itself instead of tapping, so the check inside the handler is tested and not
  // merely whether the picture covers the button.
  menu->callbackHeaderButtons(item(menu->getHeaderMenu(), MainScene::kMoreAppTag));
  EXPECT_EQ(host.countOf("moveAppStoreJNI"), 0);
  // Its own tap takes it away, and the header answers again.
  tap(picture);
  EXPECT_EQ(item(menu->getHeaderMenu(), MainScene::kQuestionTag), nullptr);
  tapItem(menu->getHeaderMenu(), MainScene::kMoreAppTag);
  // A count of 1 also shows that the ignored tap was dropped, not kept for later.
  EXPECT_EQ(host.countOf("moveAppStoreJNI"), 1);
}

}  // namespace
