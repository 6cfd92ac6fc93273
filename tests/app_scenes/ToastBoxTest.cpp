/*
 * Checks the message box with one or two buttons: how large it gets, where its texts and buttons
 * stand, who hears of a tap and when the box goes away. Creating a box already makes it Util's
 * currentToast, before it is in a scene. A tap clears that pointer, then calls the callback, or
 * the delegate if there is no callback, and then the box leaves. Tests add the box to an empty
 * scene, run a frame and tap a button by its tag, 0 for the first and 1 for the second. Font work
 * is counted too, so that a huge message cannot make the layout slow.
 */
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "common/ToastBox.h"
#include "engine/base/AutoreleasePool.h"
#include "app_scenes/AppScenesTest.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "support/Bounded.h"

namespace {

using engine::Size;
using engine::Vec2;

constexpr float kButtonWidth = 180;  // image/toast/button.png of the demo pack
const char* kLongMessage =
    "This message is long enough that it runs past the widest line a box may hold, so it wraps onto more lines";

class ToastBoxTest : public AppScenesTest {
 protected:
  void SetUp() override {
    AppScenesTest::SetUp();
    runScene(engine::Scene::create());
  }

  // Puts the box on the running scene and runs a frame. The tag 105 is the same for all boxes
  // shown here, so keep the returned pointer when several are open.
  ToastBox* show(ToastBox* box, int z = 100) {
    runningScene()->addChild(box, z, 105);
    tick();
    return box;
  }

  // The buttons by tag, with nullptr in the place of one the box does not have.
  static std::vector<engine::MenuItemSprite*> buttonsOf(ToastBox* box) {
    std::vector<engine::MenuItemSprite*> out(2, nullptr);
    for (engine::Node* child : box->getPanel()->getChildren()) {
      auto* menu = dynamic_cast<engine::Menu*>(child);
      if (menu == nullptr) continue;
      for (engine::Node* item : menu->getChildren()) {
        auto* button = dynamic_cast<engine::MenuItemSprite*>(item);
        // The range check on the tag keeps the index inside the two places.
        if (button && button->getTag() >= 0 && button->getTag() < 2) out[button->getTag()] = button;
      }
    }
    return out;
  }

  // Looks only at the panel's direct children, so a button's text, which hangs on the button's
  // look, is not taken for the message.
  static engine::Label* labelOnPanel(ToastBox* box, const std::string& text) {
    for (engine::Node* child : box->getPanel()->getChildren()) {
      auto* label = dynamic_cast<engine::Label*>(child);
      if (label && label->getString() == text) return label;
    }
    return nullptr;
  }

  // The text on one look of a button, or nullptr; each look carries its own label.
  static engine::Label* labelOf(engine::Node* look) {
    for (engine::Node* child : look->getChildren())
      if (auto* label = dynamic_cast<engine::Label*>(child)) return label;
    return nullptr;
  }

  bool onScreen(ToastBox* box) const { return box->getParent() == runningScene(); }
};

struct PanelCase {
  Size message;
  bool title;
  bool twoButtons;
  Size panel;
};

TEST_F(ToastBoxTest, PanelGrowsPastItsMinimumWithTheMessageAndTheTitle) {
  // The width is the message's plus 60, but at least 450, or 512 with two buttons; the height is
  // the message's plus 131, and 50 more with a title. So 600 x 90 with two buttons gives 660 x
  // 221, and 200 x 30 with a title gives 450 x 211.
  const PanelCase cases[] = {
      {{200, 30}, false, false, {450, 161}}, {{200, 30}, false, true, {512, 161}},
      {{500, 30}, false, false, {560, 161}}, {{500, 30}, false, true, {560, 161}},
      {{600, 90}, false, true, {660, 221}},  {{200, 30}, true, false, {450, 211}},
      {{0, 0}, false, false, {450, 131}},
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.message.width << " x " << c.message.height << " title " << c.title
                                    << " two " << c.twoButtons);
    EXPECT_EQ(ToastBox::panelSize(c.message, c.title, c.twoButtons), c.panel);
  }
}

TEST_F(ToastBoxTest, ButtonLabelShrinksToTwentyPointsNarrowerThanItsButton) {
  struct Case {
    float labelWidth;
    int size;
  };
  // The text may take 180 - 20 = 160 points. At 200 the size becomes 23 * 160 / 200 = 18.4, cut to
  // 18; at 320 it is 11.5, cut to 11. Up to 160, and for an empty text of width 0, it stays 23.
  const Case cases[] = {{0, 23}, {100, 23}, {160, 23}, {200, 18}, {320, 11}, {1600, 2}};
  for (const Case& c : cases) EXPECT_EQ(ToastBox::buttonLabelSize(kButtonWidth, c.labelWidth), c.size) << c.labelWidth;
}

TEST_F(ToastBoxTest, OneButtonBoxSitsInTheMiddleWithItsButtonCentred) {
  ToastBox* box = show(ToastBox::create([](ToastBox*, int) {}, "Quit?", "Ok", "", false));
  engine::Scale9Sprite* panel = box->getPanel();
  engine::Label* message = labelOnPanel(box, "Quit?");
  ASSERT_NE(message, nullptr);
  const Size m = message->getContentSize();
  // Compared with the measured height, so the test does not depend on the font's line height.
  EXPECT_EQ(panel->getContentSize(), Size(450, m.height + 131));
  EXPECT_EQ(panel->getPosition(), Vec2(512, 307));
  EXPECT_EQ(panel->getScale(), 1.0f);
  // For a message 30 high the panel is 161 and the middle of the text is at 161 - 15 - 30 = 116,
  // which leaves 30 points above it.
  EXPECT_EQ(message->getPosition(), Vec2(225, std::floor(m.height + 131 - m.height * 0.5f - 30)));
  auto buttons = buttonsOf(box);
  ASSERT_NE(buttons[0], nullptr);
  // An empty second text means no second button, and the first moves to the middle, 450 / 2.
  EXPECT_EQ(buttons[1], nullptr);
  EXPECT_EQ(buttons[0]->getPosition(), Vec2(225, 50));
}

TEST_F(ToastBoxTest, TwoButtonsStandFiftyPointsEitherSideOfTheMiddle) {
  ToastBox* box = show(ToastBox::create([](ToastBox*, int) {}, "Quit?", "No", "Yes", false));
  EXPECT_EQ(box->getPanel()->getContentSize().width, 512);
  auto buttons = buttonsOf(box);
  ASSERT_NE(buttons[0], nullptr);
  ASSERT_NE(buttons[1], nullptr);
  // Half a button and 50 points: 90 + 50 = 140 from the middle, so the centres are at 116 and 396.
  EXPECT_EQ(buttons[0]->getPosition(), Vec2(256 - (kButtonWidth / 2 + 50), 50));
  EXPECT_EQ(buttons[1]->getPosition(), Vec2(256 + kButtonWidth / 2 + 50, 50));
  // The first pressed look grows about its centre, the second from its corner.
  engine::Node* pressed0 = buttons[0]->getSelectedImage();
  engine::Node* pressed1 = buttons[1]->getSelectedImage();
  EXPECT_FLOAT_EQ(pressed0->getScale(), 1.05f);
  // Growing 180 points by 5 percent adds 9, so the look moves 4.5 to the left to stay centred.
  EXPECT_NEAR(pressed0->getPositionX(), -0.025f * kButtonWidth, 1e-3);
  EXPECT_FLOAT_EQ(pressed1->getScale(), 1.05f);
  EXPECT_EQ(pressed1->getPosition(), Vec2::ZERO);
}

TEST_F(ToastBoxTest, LongMessageWrapsAtSixHundredPoints) {
  ToastBox* box = show(ToastBox::create([](ToastBox*, int) {}, kLongMessage, "No", "Yes", false));
  engine::Label* message = labelOnPanel(box, kLongMessage);
  ASSERT_NE(message, nullptr);
  EXPECT_GT(message->getStringNumLines(), 1);
  EXPECT_LE(message->getContentSize().width, 600);
  EXPECT_GT(message->getContentSize().width, 450);
  // 30 points of margin on each side of the widest wrapped line.
  EXPECT_EQ(box->getPanel()->getContentSize().width, message->getContentSize().width + 60);
}

TEST_F(ToastBoxTest, PanelIsAsTallAsEveryLineOfTheMessage) {
  struct Case {
    const char* what;
    std::string message;
    int lines;
  } cases[] = {
      // More lines than the screen holds: the panel still counts them all.
      {"forty short lines", [] {
         std::string m = "Quit?";
         // The first line stands before the loop, which adds 39 more.
         for (int i = 1; i < 40; ++i) m += "\nQuit?";
         return m;
       }(), 40},
      // Wider than 600 only through its second word: wrapped, the spaces go.
      {"a word, 64 KB of spaces and a word", "Quit" + std::string(64 * 1024, ' ') + "Quit", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Started before the box is made and read after its first frame, so the work of both is
    // counted.
    const bounded::FontWatch font;
    const auto start = std::chrono::steady_clock::now();
    ToastBox* box = show(ToastBox::create([](ToastBox*, int) {}, c.message.c_str(), "No", "Yes", false));
    EXPECT_LT(bounded::secondsOf(start), bounded::kFenceSeconds);
    // The message is wrapped in a few measures a line (with its buttons' texts beside it),
    // and its blanks are never set.
    const engine::FontWork work = font.done();
    const auto size = static_cast<long long>(c.message.size());
    // The limits grow in step with the message: the long one has 65544 bytes, so 528448 may be
    // measured. The fixed 4096 leaves room for the buttons' texts, which matters for the short
    // message.
    EXPECT_LT(work.bytesMeasured, 8 * size + 4096);
    EXPECT_LT(work.advances, 4 * size + 4096);
    // This limit does not grow with the message, so setting the 64 KB of spaces would break it at
    // once.
    EXPECT_LT(work.bytesSet, 4096);
    engine::Label* message = labelOnPanel(box, c.message);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getStringNumLines(), c.lines);
    EXPECT_FLOAT_EQ(message->getContentSize().height, c.lines * message->getLineHeight());
    EXPECT_EQ(box->getPanel()->getContentSize().height, message->getContentSize().height + 131);
    // Gone before the next round, so the boxes do not pile up.
    box->removeFromParent();
  }
}

TEST_F(ToastBoxTest, TitleSitsAboveTheMessageInATallerPanel) {
  ToastBox* box = show(ToastBox::create([](ToastBox*, int) {}, "Update", "Update the app.", "Ok", "", false));
  engine::Label* title = labelOnPanel(box, "Update");
  engine::Label* message = labelOnPanel(box, "Update the app.");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(message, nullptr);
  const Size panel = box->getPanel()->getContentSize();
  const float mh = message->getContentSize().height, th = title->getContentSize().height;
  // 131 without a title, and 50 more for it.
  EXPECT_EQ(panel.height, mh + 181);
  EXPECT_EQ(title->getPosition(), Vec2(panel.width / 2, panel.height - (th + 40)));
  float y = std::floor(panel.height - mh * 0.5f - 30);
  // The title pushes the message down by one and a half times its own height, and the result is
  // rounded down a second time. With both texts 30 high: the panel is 211, y is 166 and the
  // message ends at 121.
  EXPECT_EQ(message->getPositionY(), std::floor(y - th * 1.5f));
  EXPECT_EQ(message->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
  EXPECT_EQ(title->getLocalZOrder(), 2);
}

TEST_F(ToastBoxTest, LongButtonTextShrinksOnBothLooks) {
  const char* longText = "Yes, let us go on with the next one";
  ToastBox* box = show(ToastBox::create([](ToastBox*, int) {}, "Go on?", "No", longText, false));
  auto buttons = buttonsOf(box);
  ASSERT_NE(buttons[1], nullptr);
  // A press swaps one look for the other, so both have to carry the smaller text.
  for (engine::Node* look : {buttons[1]->getNormalImage(), buttons[1]->getSelectedImage()}) {
    engine::Label* label = labelOf(look);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), longText);
    EXPECT_LT(label->getTTFConfig().fontSize, 23);
    // Widths do not shrink in exact step with whole font sizes, hence 2 points of slack over the
    // 160.
    EXPECT_LE(label->getContentSize().width, kButtonWidth - 20 + 2);
    EXPECT_EQ(label->getPosition(), Vec2(kButtonWidth / 2, look->getContentSize().height / 2));
  }
  engine::Label* shortLabel = labelOf(buttons[0]->getNormalImage());
  ASSERT_NE(shortLabel, nullptr);
  // Each button is sized for its own text; the long neighbour does not shrink this one.
  EXPECT_EQ(shortLabel->getTTFConfig().fontSize, 23);
}

TEST_F(ToastBoxTest, CallbackGetsTheBoxAndTheButtonThenTheBoxCloses) {
  for (int pressed : {0, 1}) {
    SCOPED_TRACE(pressed);
    // Without this the second round would pass on the sound of the first.
    clearSounds();
    ToastBox* seen = nullptr;
    int tag = -1;
    ToastBox* box = show(ToastBox::create([&](ToastBox* b, int t) { seen = b, tag = t; }, "Quit?", "No", "Yes", true));
    // Lets the panel finish popping in, so the button is at its final size and place when tapped.
    advance(0.4f);
    tap(buttonsOf(box)[pressed]);
    EXPECT_EQ(seen, box);
    EXPECT_EQ(tag, pressed);
    EXPECT_TRUE(played("sound/ui_base_2.mp3"));
    EXPECT_TRUE(findAll<ToastBox>().empty());
  }
}

// Notes each call in order; it must outlive the boxes that point to it.
struct Recorder : ToastBoxDelegate {
  void clickedButtonAtIndex(ToastBox* box, int tag) override { calls.emplace_back(box, tag); }
  std::vector<std::pair<ToastBox*, int>> calls;
};

TEST_F(ToastBoxTest, DelegateAnswersOnlyWhenThereIsNoCallback) {
  Recorder recorder;
  ToastBox* plain = show(ToastBox::create("Quit?", "No", "Yes", false));
  plain->delegate = &recorder;
  tap(buttonsOf(plain)[1]);
  ASSERT_EQ(recorder.calls.size(), 1u);
  // The box has closed by now, so the pointer is only compared and not followed.
  EXPECT_EQ(recorder.calls[0], std::make_pair(plain, 1));

  int callbacks = 0;
  ToastBox* both = show(ToastBox::create([&](ToastBox*, int) { ++callbacks; }, "Quit?", "No", "Yes", false));
  both->delegate = &recorder;
  tap(buttonsOf(both)[0]);
  EXPECT_EQ(callbacks, 1);
  // Still the one call from the first box: the callback took the second tap alone.
  EXPECT_EQ(recorder.calls.size(), 1u);

  // With nobody to tell, a tap must still close the box.
  ToastBox* nobody = show(ToastBox::create("Quit?", "No", "Yes", false));
  tap(buttonsOf(nobody)[0]);
  EXPECT_TRUE(findAll<ToastBox>().empty());
}

TEST_F(ToastBoxTest, ClickIsSilentWithSoundOff) {
  Util::getInstance()->isBackSound = false;
  ToastBox* box = show(ToastBox::create([](ToastBox*, int) {}, "Quit?", "No", "Yes", false));
  tap(buttonsOf(box)[0]);
  EXPECT_FALSE(played("sound/ui_base_2.mp3"));
  EXPECT_TRUE(findAll<ToastBox>().empty());
}

TEST_F(ToastBoxTest, AnimatedPanelPopsInAndSaysSoOnce) {
  std::vector<bool> shown;
  // The lambda's bool parameter picks the form of create that reports the showing, not the taps.
  ToastBox* box = ToastBox::create([&](bool s) { shown.push_back(s); }, "Hello", "Ok", "", true);
  // The small size is set on creation, so the first frame does not flash the panel at full size.
  EXPECT_FLOAT_EQ(box->getPanel()->getScale(), 0.7f);
  show(box);
  advance(0.3f);
  EXPECT_FLOAT_EQ(box->getPanel()->getScale(), 1.0f);
  EXPECT_EQ(shown, std::vector<bool>{true});
  advance(1.0f);
  // More time brings no second report.
  EXPECT_EQ(shown.size(), 1u);

  // Without animation the panel is at full size from the start and the callback is not called.
  std::vector<bool> never;
  ToastBox* still = show(ToastBox::create([&](bool s) { never.push_back(s); }, "Hello", "Ok", "", false));
  EXPECT_EQ(still->getPanel()->getScale(), 1.0f);
  advance(1.0f);
  EXPECT_TRUE(never.empty());
}

TEST_F(ToastBoxTest, DimmedScreenTakesEveryTapOutsideTheBox) {
  int behind = 0;
  auto* item = engine::MenuItem::create([&](engine::Ref*) { ++behind; });
  item->setContentSize(Size(100, 100));
  item->setPosition(60, 60);
  engine::Menu* menu = engine::Menu::create(item, nullptr);
  menu->setPosition(Vec2::ZERO);
  // Far below the box, which show adds at 100.
  runningScene()->addChild(menu, 1);

  ToastBox* box = show(ToastBox::create([](ToastBox*, int) {}, "Quit?", "No", "Yes", false));
  tap(60, 60);
  EXPECT_EQ(behind, 0);
  EXPECT_TRUE(onScreen(box));
  tap(buttonsOf(box)[0]);
  // The same point as before: with the box gone the tap arrives, so it was the box that took the
  // first one.
  tap(60, 60);
  EXPECT_EQ(behind, 1);
}

TEST_F(ToastBoxTest, CurrentBoxIsClearedBeforeTheCallbackSoTheCallbackMayOpenAnother) {
  bool clearedBefore = false;
  ToastBox* second = nullptr;
  ToastBox* first = show(ToastBox::create(
      [&](ToastBox*, int) {
        // Read inside the callback, the only moment that shows which came first. Clearing
        // afterwards would wipe out the second box, which makes itself current when created.
        clearedBefore = Util::getInstance()->currentToast == nullptr;
        second = ToastBox::create([](ToastBox*, int) {}, "Sure?", "No", "Yes", false);
        runningScene()->addChild(second, 100);
      },
      "Quit?", "No", "Yes", false));
  EXPECT_EQ(Util::getInstance()->currentToast, first);
  tap(buttonsOf(first)[1]);
  tick();
  EXPECT_TRUE(clearedBefore);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Util::getInstance()->currentToast, second);
  // The first box is gone and its closing has not taken the second one along.
  EXPECT_EQ(findAll<ToastBox>(), std::vector<ToastBox*>{second});
}

TEST_F(ToastBoxTest, CallbackMayRemoveItsOwnBox) {
  bool called = false;
  ToastBox* box = show(ToastBox::create(
      [&](ToastBox* b, int) {
        called = true;
        // Drops the scene's hold on the box and then the pool's, while the box is still in the
        // middle of answering the tap. Whatever it does after the callback must therefore not
        // count on either of them.
        b->removeFromParent();
        engine::AutoreleasePool::getInstance().clear();
      },
      "Quit?", "No", "Yes", false));
  tap(buttonsOf(box)[0]);
  tick();
  EXPECT_TRUE(called);
  EXPECT_TRUE(findAll<ToastBox>().empty());
  EXPECT_EQ(Util::getInstance()->currentToast, nullptr);
}

TEST_F(ToastBoxTest, RemovingABoxForgetsItOnlyWhileItIsTheCurrentOne) {
  ToastBox* first = show(ToastBox::create([](ToastBox*, int) {}, "One", "Ok", "", false));
  first->removeFromParent();
  tick();
  EXPECT_EQ(Util::getInstance()->currentToast, nullptr);

  ToastBox* older = show(ToastBox::create([](ToastBox*, int) {}, "Two", "Ok", "", false));
  ToastBox* newer = show(ToastBox::create([](ToastBox*, int) {}, "Three", "Ok", "", false));
  // The older box leaves while the newer is current, so it must compare before clearing the
  // pointer.
  older->removeFromParent();
  tick();
  EXPECT_EQ(Util::getInstance()->currentToast, newer);

  runScene(engine::Scene::create());  // the box leaves with its scene
  tick();
  EXPECT_EQ(Util::getInstance()->currentToast, nullptr);

  // Made and never shown: gone with the frame's pool.
  ToastBox::create([](ToastBox*, int) {}, "Four", "Ok", "", false);
  // Set by create alone. The pointer does not keep the box alive, so it has to be cleared when the
  // box goes with the next tick.
  EXPECT_NE(Util::getInstance()->currentToast, nullptr);
  tick();
  EXPECT_EQ(Util::getInstance()->currentToast, nullptr);
}

}  // namespace
