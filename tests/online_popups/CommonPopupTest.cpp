/*
 * Checks the message popup with one button. The kind picks the panel, icon and texts, the language
 * picks the wording, and the window's width sets the font sizes. The fixture's show adds the popup
 * to the running scene under tag 190 and collects in closed what the callback receives, so a test
 * can tap and then compare that list. Other tests check that taps beside the button reach nothing
 * underneath, that the click follows the sound setting, and that an unknown kind builds nothing.
 */
#include <string>
#include <vector>

#include "common/ScaleMenuItem.h"
#include "engine/app/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "online/CommonPopup.h"
#include "online_popups/PopupTest.h"

namespace {

using engine::Label;
using engine::Node;

class CommonPopupTest : public PopupTest {
 protected:
  // Needs a running scene, so tests call openScene first.
  CommonPopup* show(E_POPUP kind) {
    CommonPopup* popup = CommonPopup::create(kind, [this](int button) { closed.push_back(button); });
    runningScene()->addChild(popup, 190, 190);
    tick();
    return popup;
  }

  // Gets one entry per callback, so it shows both how often the popup called back and with which
  // number.
  std::vector<int> closed;
};

TEST_F(CommonPopupTest, EachKindShowsItsTextsAtTheSizesOfTheWindowAndLanguage) {
  struct Case {
    E_POPUP kind;
    bool korean;
    float width;  // of the window
    const char* icon;
    float iconY;
    const char* message;
    float messageY;
    float messageSize;
    const char* second;  // "" for none
    float secondSize;
    const char* button;
    float buttonSize;
  };
  const char* network = "common/img/popup/network/";
  // Message and button sizes are 26 and 23 at width 1024, and 36 and 32 at 1136 and 1280. The
  // exception kind shares its icon and panel folder with the maintenance kind and differs in the
  // message and its height.
  const Case cases[] = {
      {POPUP_NETWORK_ERROR, true, 1024, "icon_wifi.png", 285, "네트워크 연결이 불안정해요.\n앱을 재실행해 주세요.", 173,
       26, "", 0, "확인", 23},
      {POPUP_NETWORK_ERROR, false, 1024, "icon_wifi.png", 285, "Something went wrong.\nPlease try again.", 173, 26,
       "", 0, "확인", 23},
      {POPUP_NETWORK_ERROR, false, 1280, "icon_wifi.png", 285, "Something went wrong.\nPlease try again.", 173, 36,
       "", 0, "확인", 32},
      {POPUP_MAINTENANCE, true, 1024, "icon_maintenance.png", 291, "서비스 점검 중이에요.", 187, 26,
       "(점검 일시 : 2021/02/03))", 22, "확인", 23},
      {POPUP_MAINTENANCE, false, 1024, "icon_maintenance.png", 291, "The app is current under\nmaintenance.", 187, 26,
       "(점검 일시 : 2021/02/03))", 22, "OK", 23},
      {POPUP_MAINTENANCE, false, 1136, "icon_maintenance.png", 291, "The app is current under\nmaintenance.", 187, 36,
       "(점검 일시 : 2021/02/03))", 32, "OK", 32},
      {POPUP_RPC_EXCEPTION, true, 1024, "icon_maintenance.png", 291, "에러가 발생했어요.\n앱을 재실행해 주세요.", 116, 26,
       "", 0, "확인", 23},
      {POPUP_RPC_EXCEPTION, false, 1280, "icon_maintenance.png", 291, "Something went wrong.\nPlease try again.", 116,
       36, "", 0, "OK", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.korean ? " korean " : " english ") + std::to_string(c.width));
    setKorean(c.korean);
    // Set before the scene and the popup are built, because the panel's place and the font sizes
    // depend on it: a width of 1280 puts the panel at x 640.
    director()->setDesignResolutionSize(c.width, 614);
    openScene();
    CommonPopup* popup = show(c.kind);

    Node* panel = findByTag(CommonPopup::kPanelTag, popup);
    ASSERT_NE(panel, nullptr);
    const std::string folder = c.kind == POPUP_NETWORK_ERROR ? network : "common/img/popup/maintenance/";
    EXPECT_TRUE(endsWith(pictureOf(panel), folder + "popup_back_3.png")) << pictureOf(panel);
    EXPECT_EQ(panel->getPosition(), engine::Vec2(c.width / 2, 307));
    // The panel's children are placed in its own coordinates, so their expected x is half the
    // panel's width, not half the window's.
    const float pw = panel->getContentSize().width;

    std::vector<Label*> labels = labelsOf(panel);
    // An empty second text starts with the terminating zero, so such a case expects the message
    // label alone. Where there are two, the message comes first.
    ASSERT_EQ(labels.size(), c.second[0] ? 2u : 1u);
    EXPECT_EQ(labels[0]->getString(), c.message);
    EXPECT_EQ(labels[0]->getTTFConfig().fontSize, c.messageSize);
    EXPECT_EQ(labels[0]->getTTFConfig().fontFilePath, "common/font/lamuni.ttf");
    EXPECT_EQ(labels[0]->getTextColor(), engine::Color4B(73, 42, 21, 255));
    EXPECT_EQ(labels[0]->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(labels[0]->getPosition(), engine::Vec2(pw / 2, c.messageY));
    if (c.second[0]) {
      EXPECT_EQ(labels[1]->getString(), c.second);
      EXPECT_EQ(labels[1]->getTTFConfig().fontSize, c.secondSize);
      EXPECT_EQ(labels[1]->getPosition(), engine::Vec2(pw / 2, 150));
    }

    Node* icon = nullptr;
    // Found by the picture it shows, so a wrong icon turns up as a missing one and the failure
    // names the expected file.
    for (Node* child : panel->getChildren())
      if (endsWith(pictureOf(child), folder + c.icon)) icon = child;
    ASSERT_NE(icon, nullptr) << "no " << c.icon;
    EXPECT_EQ(icon->getPosition(), engine::Vec2(pw / 2, c.iconY));

    Node* button = buttonOn(panel, CommonPopup::kButtonTag);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getPosition(), engine::Vec2(pw / 2, 73));
    std::vector<Label*> buttonLabels = labelsOf(button);
    ASSERT_EQ(buttonLabels.size(), 1u);
    EXPECT_EQ(buttonLabels[0]->getString(), c.button);
    EXPECT_EQ(buttonLabels[0]->getTTFConfig().fontSize, c.buttonSize);
    EXPECT_EQ(buttonLabels[0]->getTextColor(), engine::Color4B(255, 255, 255, 255));
    EXPECT_TRUE(isShown(buttonLabels[0]));
  }
}

TEST_F(CommonPopupTest, ThePanelKeepsItsFullSizeThroughThePopIn) {
  openScene();
  CommonPopup* popup = show(POPUP_MAINTENANCE);
  Node* panel = findByTag(CommonPopup::kPanelTag, popup);
  ASSERT_NE(panel, nullptr);
  // The scale is checked on each of 24 frames, not just at the end, since a panel that grew to
  // full size would also end at 1.
  for (int frame = 0; frame < 24; ++frame) {
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);
    tick();
  }
}

TEST_F(CommonPopupTest, TheDimLayerCoversTheWindowAndSwallowsEveryTapOutsideTheButton) {
  openScene();
  // Something a child could tap under the popup.
  int underneath = 0;
  // Counts the taps that get through. Anchored at the bottom left in a menu at the origin, it
  // covers the whole 1024 by 614 window, and its z-order of 1 keeps it below the popup's 190.
  engine::MenuItem* below = engine::MenuItem::create([&](engine::Ref*) { ++underneath; });
  below->setContentSize(engine::Size(1024, 614));
  below->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
  engine::Menu* belowMenu = engine::Menu::createWithItem(below);
  belowMenu->setPosition(0, 0);
  runningScene()->addChild(belowMenu, 1);

  CommonPopup* popup = show(POPUP_NETWORK_ERROR);
  // The dim layer must stay the popup's first child, as it is fetched by position here. The
  // panel's menu is found beneath it too.
  auto* dim = dynamic_cast<engine::LayerColor*>(popup->getChildren().at(0));
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->getTag(), 0);
  EXPECT_EQ(dim->getOpacity(), 100);
  EXPECT_EQ(dim->getColor(), engine::Color3B(0, 0, 0));
  EXPECT_EQ(dim->getContentSize(), engine::Size(1024, 614));
  EXPECT_EQ(findAll<engine::Menu>(dim).size(), 8u + 1u);  // the blockers and the panel's buttons

  for (engine::Vec2 point : {engine::Vec2(10, 10), engine::Vec2(1010, 600), engine::Vec2(512, 450),
                             engine::Vec2(300, 307)}) {
    tap(point);
    tick();
  }
  EXPECT_EQ(underneath, 0);
  EXPECT_TRUE(closed.empty());
  EXPECT_TRUE(popup->isRunning());

  tap(findByTag(CommonPopup::kButtonTag, popup));
  tick();
  // The single entry shows that the four taps before did not call back and that the button did so
  // once, with 0.
  EXPECT_EQ(closed, std::vector<int>{0});
  EXPECT_EQ(findByTag(190), nullptr);
  tap(10, 10);
  EXPECT_EQ(underneath, 1) << "with the popup gone, taps reach the scene again";
}

TEST_F(CommonPopupTest, TheButtonClicksOnlyWhileTheSoundIsOn) {
  for (bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "sound on" : "sound off");
    util()->isBackSound = sound;
    // Emptied for each round, so that the sound and the callback seen below come from this round's
    // tap alone. The callback is expected with the sound off as well.
    clearSounds();
    closed.clear();
    openScene();
    CommonPopup* popup = show(POPUP_RPC_EXCEPTION);
    tap(findByTag(CommonPopup::kButtonTag, popup));
    tick();
    EXPECT_EQ(played("sound/ui_base_2.mp3"), sound);
    EXPECT_EQ(closed, std::vector<int>{0});
  }
}

TEST_F(CommonPopupTest, WithoutACallbackTheButtonStillCloses) {
  openScene();
  // Built by hand, because show always passes a callback.
  CommonPopup* popup = CommonPopup::create(POPUP_MAINTENANCE, nullptr);
  runningScene()->addChild(popup, 180, 7);
  tick();
  tap(findByTag(CommonPopup::kButtonTag, popup));
  tick();
  EXPECT_EQ(findByTag(7), nullptr);
}

TEST_F(CommonPopupTest, AKindOutsideTheTableBuildsNothing) {
  openScene();
  // For a value outside the handled kinds create still returns a node, only without children, so
  // show can add it to the scene and a tap in the middle finds no button.
  CommonPopup* popup = show(static_cast<E_POPUP>(3));
  EXPECT_EQ(popup->getChildrenCount(), 0u);
  tap(512, 307);
  EXPECT_TRUE(closed.empty());
}

}  // namespace
