/*
 * Checks the option popup, where a category picks the panel and the set of tagged entry buttons on
 * it. The fixture's show opens a scene, adds the popup under tag 100 and collects in entries the
 * numbers that the callback receives. Tests then compare the built panel with a table, or tap and
 * check what was called and whether the panel is still there.
 */
#include <string>
#include <vector>

#include "engine/scene/Menu.h"
#include "online/OptionPopup.h"
#include "online_popups/PopupTest.h"

namespace {

using engine::Label;
using engine::Node;
using engine::Vec2;

const std::string kFolder = "common/img/popup/option/";

class OptionPopupTest : public PopupTest {
 protected:
  OptionPopup* show(E_CATEGORY category) {
    // A new scene for each call keeps out a panel that the round before left open, as the privacy
    // entry does.
    openScene();
    OptionPopup* popup = OptionPopup::create(category, [this](int entry) { entries.push_back(entry); });
    runningScene()->addChild(popup, 180, 100);
    tick();
    return popup;
  }

  std::vector<int> entries;
};

TEST_F(OptionPopupTest, EachLayoutShowsItsEntriesOnItsPanel) {
  struct Entry {
    int tag;
    float x;
    const char* icon;
    const char* label;
  };
  struct Case {
    E_CATEGORY category;
    bool korean;
    const char* panel;
    float panelWidth;
    std::vector<Entry> entries;
  };
  // The language entry carries the icon of the other language: the "kr" one while the texts are
  // English, the "en" one while they are Korean. An entry keeps its tag in each layout, so the
  // tags have gaps where a layout lacks an entry.
  const Case cases[] = {
      {CATEGORY_TWO, false, "popup_back_4.png", 702, {{2, 351, "icon_setup_privacy.png", "Privacy Policy"}}},
      {CATEGORY_TWO, true, "popup_back_4.png", 702, {{2, 351, "icon_setup_privacy.png", "개인정보방침"}}},
      {CATEGORY_THREE,
       false,
       "popup_back_5.png",
       668,
       {{0, 133, "icon_setup_language_kr.png", "Language"}, {2, 535, "icon_setup_privacy.png", "Privacy Policy"}}},
      {CATEGORY_FOUR,
       true,
       "popup_back_6.png",
       874,
       {{0, 137, "icon_setup_language_en.png", "언어"},
        {2, 537, "icon_setup_privacy.png", "개인정보방침"},
        {3, 737, "icon_setup_review.png", "앱 리뷰"}}},
      {CATEGORY_FOUR,
       false,
       "popup_back_6.png",
       874,
       {{0, 137, "icon_setup_language_kr.png", "Language"},
        {2, 537, "icon_setup_privacy.png", "Privacy Policy"},
        {3, 737, "icon_setup_review.png", "Rate us"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.panel) + (c.korean ? " korean" : " english"));
    setKorean(c.korean);
    OptionPopup* popup = show(c.category);
    Node* panel = findByTag(OptionPopup::kPanelTag, popup);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(endsWith(pictureOf(panel), kFolder + c.panel));
    // The close button's place is worked out from this width further down, so a wrong one ends the
    // test here.
    ASSERT_EQ(panel->getContentSize().width, c.panelWidth);
    EXPECT_EQ(panel->getPosition(), Vec2(512, 307));
    const float ph = panel->getContentSize().height;

    std::vector<engine::Menu*> menus = findAll<engine::Menu>(panel);
    ASSERT_EQ(menus.size(), 1u);
    engine::Menu* buttons = menus[0];
    // The exact count also catches an entry that does not belong to the layout, which the lookups
    // by tag below would miss.
    ASSERT_EQ(buttons->getChildrenCount(), c.entries.size() + 1);  // and the close button
    Node* close = buttons->getChildByTag(OptionPopup::kCloseTag);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(endsWith(pictureOf(close->getChildren().at(0)), kFolder + "button_close.png"));
    // 14 in from the panel's top right corner: on the panel 702 wide, x is 688.
    EXPECT_EQ(close->getPosition(), Vec2(c.panelWidth - 14, ph - 14));

    std::vector<std::string> icons;
    // The icons are the panel's children at z-order 2. They are gathered in child order, which has
    // to match the order of the table's entries.
    for (Node* child : panel->getChildren())
      if (child->getLocalZOrder() == 2) icons.push_back(pictureOf(child));
    ASSERT_EQ(icons.size(), c.entries.size());
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const Entry& e = c.entries[i];
      SCOPED_TRACE(e.label);
      EXPECT_TRUE(endsWith(icons[i], kFolder + e.icon)) << icons[i];
      Node* button = buttons->getChildByTag(e.tag);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->getPosition(), Vec2(e.x, 99));
      std::vector<Label*> labels = labelsOf(button);
      ASSERT_EQ(labels.size(), 1u);
      EXPECT_EQ(labels[0]->getString(), e.label);
      EXPECT_EQ(labels[0]->getTTFConfig().fontSize, 22);
      EXPECT_EQ(labels[0]->getTextColor(), engine::Color4B(72, 42, 20, 255));
    }
    for (Node* child : panel->getChildren())
      if (child->getLocalZOrder() == 2) {
        EXPECT_EQ(child->getPositionY(), 203);
      }
  }
}

TEST_F(OptionPopupTest, EntriesCallBackAndOnlyThePrivacyEntryLeavesThePanelOpen) {
  struct Case {
    int tag;
    std::vector<int> calls;
    bool staysOpen;
  };
  // The language, privacy and review entries pass 0, 2 and 3 to the callback, and the close button
  // calls nothing.
  const Case cases[] = {
      {OptionPopup::kLanguageTag, {0}, false},
      {OptionPopup::kPrivacyTag, {2}, true},
      {OptionPopup::kReviewTag, {3}, false},
      {OptionPopup::kCloseTag, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    entries.clear();
    clearSounds();
    // This layout holds all three entries, so the one panel serves each case.
    OptionPopup* popup = show(CATEGORY_FOUR);
    tap(buttonOn(findByTag(OptionPopup::kPanelTag, popup), c.tag));
    tick();
    EXPECT_EQ(entries, c.calls);
    EXPECT_EQ(findByTag(100) != nullptr, c.staysOpen);
    EXPECT_TRUE(played("sound/ui_base_2.mp3"));
  }
}

TEST_F(OptionPopupTest, TheOpenPanelTakesEveryOtherTap) {
  OptionPopup* popup = show(CATEGORY_TWO);
  // The panel is 702 wide around x 512, so its left edge lies at 161: the point at x 160 falls
  // just outside it, while (512, 307) is its middle. None of the points may set off an entry or
  // close the popup.
  for (Vec2 point : {Vec2(5, 5), Vec2(512, 307), Vec2(1000, 600), Vec2(160, 200)}) tap(point);
  tick();
  EXPECT_TRUE(entries.empty());
  EXPECT_TRUE(popup->isRunning());
}

TEST_F(OptionPopupTest, WithTheSoundOffNoButtonClicks) {
  util()->isBackSound = false;
  OptionPopup* popup = show(CATEGORY_TWO);
  tap(buttonOn(findByTag(OptionPopup::kPanelTag, popup), OptionPopup::kPrivacyTag));
  tick();
  // The entry still calls back; the setting silences only the click.
  EXPECT_EQ(entries, std::vector<int>{2});
  EXPECT_TRUE(soundFiles().empty());
}

TEST_F(OptionPopupTest, ACategoryOutsideTheTableBuildsNothing) {
  // An unknown category still gives a node, only without children, so show can add it to the scene
  // as usual.
  OptionPopup* popup = show(static_cast<E_CATEGORY>(7));
  EXPECT_EQ(popup->getChildrenCount(), 0u);
}

}  // namespace
