// The back key on the menu, and quitting.
#include <functional>
#include <string>
#include <vector>

#include "common/ToastBox.h"
#include "app_menu/MenuTest.h"
#include "engine/platform/KeyValueStore.h"
#include "online/AdAppPopup.h"
#include "online/EventAppPopup.h"

namespace {

using menutest::MenuTest;

class BackKeyTest : public MenuTest {
 protected:
  // Tag 108 lives in the header menu, every other tag on the menu itself.
  engine::Node* open(MainScene* menu, int tag) {
    // Searching the menu's own children for the question picture would always find nothing, and a
    // check that it has closed would pass without proof.
    return tag == MainScene::kQuestionTag ? menu->getHeaderMenu()->getChildByTag(tag) : menu->getChildByTag(tag);
  }

  void back() {
    pressBack();
    // Gives a popup opened by the press time to appear before the next press or check.
    advance(menutest::kPopIn);
  }
};

struct BackCase {
  const char* name;
  const char* scenario;
  // Runs once the menu has its answer, so popups that the scenario itself brings up are already
  // there.
  std::function<void(MainScene*)> openThings;
  // Tags in the order the presses must close them, which need not be the reverse of the order in
  // which they were opened.
  std::vector<int> closedInOrder;
};

class BackOrderTest : public BackKeyTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackOrderTest, EachPressClosesTheFirstInTheFixedOrderThenAsksToQuit) {
  const BackCase& c = GetParam();
  MainScene* menu = openAnsweredMenu(c.scenario);
  ASSERT_NE(menu, nullptr);
  c.openThings(menu);
  advance(menutest::kPopIn);
  // Each pass also guards the one before. With {options, quit}, the first press must close the
  // options; had it closed the quit question too, the second pass would stop at its "not open"
  // check. An empty list skips the loop.
  for (int tag : c.closedInOrder) {
    SCOPED_TRACE(tag);
    ASSERT_NE(open(menu, tag), nullptr) << "not open before the press";
    back();
    EXPECT_EQ(open(menu, tag), nullptr) << "still open after the press";
  }
  EXPECT_FALSE(menu->isQuestionShown());
  // The press that closes the last popup must not ask to quit as well; that takes the separate
  // press below.
  EXPECT_EQ(menu->getChildByTag(MainScene::kQuitTag), nullptr);
  back();
  EXPECT_NE(menu->getChildByTag(MainScene::kQuitTag), nullptr) << "nothing left open: the quit question";
  EXPECT_EQ(exitCalls(), 0);
}

void tapOptions(MainScene* menu) {
  // Hands the button straight to the handler, so a popup lying over the header plays no part.
  menu->callbackHeaderButtons(menu->getHeaderMenu()->getChildByTag(MainScene::kOptionsButtonTag));
}

INSTANTIATE_TEST_SUITE_P(
    Order, BackOrderTest,
    ::testing::Values(
        BackCase{"BareMenu", "quiet", [](MainScene*) {}, {}},
        BackCase{"OptionsBeforeQuitQuestion", "quiet",
                 [](MainScene* m) {
                   // Opened first yet closed last, which shows that the order is fixed and does
                   // not follow the order of opening.
                   m->make_finish_popup();
                   tapOptions(m);
                 },
                 {MainScene::kOptionsTag, MainScene::kQuitTag}},
        BackCase{"QuestionPictureFirst", "quiet",
                 [](MainScene* m) {
                   // The options must come first, because header taps are ignored while the
                   // question picture is up.
                   tapOptions(m);
                   m->showQuestionPopUp();
                 },
                 {MainScene::kQuestionTag, MainScene::kOptionsTag}},
        BackCase{"PromotionBeforeOptions", "no-events", [](MainScene* m) { tapOptions(m); },
                 {MainScene::kAdPopupTag, MainScene::kOptionsTag}},
        BackCase{"LanguageQuestionBeforeQuitQuestion", "quiet",
                 [](MainScene* m) {
                   m->make_finish_popup();
                   // Opens the language question without going through the options popup, which
                   // would otherwise need a press of its own.
                   m->onOptionSelected(0);
                 },
                 {MainScene::kLanguageQuestionTag, MainScene::kQuitTag}}),
    [](const ::testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

TEST_F(BackKeyTest, AnEventClosedByTheBackKeyIsNotSnoozedAndTheNextFollows) {
  MainScene* menu = openAnsweredMenu("normal");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(util()->events.size(), 2u);
  // Built now, while the event is still at the front; the first press removes it from the list.
  const std::string snooze = EventAppPopup::snoozeKey("1", util()->events[0].fix_date);
  // Held, so the next popup cannot land in its freed memory and look like the same one.
  engine::RefPtr<engine::Node> first(menu->getChildByTag(MainScene::kEventPopupTag));
  ASSERT_NE(first, nullptr);

  back();
  // A missing key returns the default, so -1 means that nothing was written.
  EXPECT_EQ(store().getFloatForKey(snooze, -1), -1) << "nothing stored";
  engine::Node* second = menu->getChildByTag(MainScene::kEventPopupTag);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first.get());
  // The closed event has left the list, so two become one and "star_week" moves up to index 0.
  ASSERT_EQ(util()->events.size(), 1u);
  EXPECT_EQ(util()->events[0].event_name, "star_week");

  back();
  EXPECT_EQ(menu->getChildByTag(MainScene::kEventPopupTag), nullptr);
  // With the last event gone, the same press brings up the promotion.
  EXPECT_NE(dynamic_cast<AdAppPopup*>(menu->getChildByTag(MainScene::kAdPopupTag)), nullptr);
  back();
  EXPECT_EQ(menu->getChildByTag(MainScene::kAdPopupTag), nullptr);
  // The third press closes the promotion without also asking to quit.
  EXPECT_EQ(menu->getChildByTag(MainScene::kQuitTag), nullptr);
}

TEST_F(BackKeyTest, OnlyTheReleaseOfTheBackKeyCounts) {
  MainScene* menu = openAnsweredMenu("quiet");
  ASSERT_NE(menu, nullptr);
  // A press of the back key and a full press and release of another key come first; none of the
  // three may open the question.
  director()->handleKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
  director()->handleKey(engine::EventKeyboard::KeyCode::KEY_MENU, true);
  director()->handleKey(engine::EventKeyboard::KeyCode::KEY_MENU, false);
  EXPECT_EQ(menu->getChildByTag(MainScene::kQuitTag), nullptr);
  director()->handleKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
  EXPECT_NE(menu->getChildByTag(MainScene::kQuitTag), nullptr);
}

TEST_F(BackKeyTest, TheQuitQuestionsNoKeepsTheMenuAndYesEndsTheGame) {
  // A null scene keeps the menu running after the job button is tapped, so the quit question can
  // be opened a second time.
  MainScene::setGameSceneCreator([](int) -> engine::Scene* { return nullptr; });
  MainScene* menu = openAnsweredMenu("quiet");
  ASSERT_NE(menu, nullptr);
  back();
  auto* question = dynamic_cast<ToastBox*>(menu->getChildByTag(MainScene::kQuitTag));
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->getName(), "toast");
  EXPECT_EQ(question->getLocalZOrder(), MainScene::kQuitZ);
  EXPECT_TRUE(hasLabel(question, "Do you want to quit?"));
  EXPECT_TRUE(hasLabel(question, "No"));
  EXPECT_TRUE(hasLabel(question, "Yes"));

  tapItem(question, 0);
  EXPECT_EQ(menu->getChildByTag(MainScene::kQuitTag), nullptr);
  EXPECT_EQ(exitCalls(), 0);
  // Still usable: a job button answers.
  tap(item(menu->getJobMenu(), 3));
  EXPECT_EQ(util()->gameIndex, 3);

  back();
  // Looked up again because the first box was removed; its old pointer must not be used.
  question = dynamic_cast<ToastBox*>(menu->getChildByTag(MainScene::kQuitTag));
  ASSERT_NE(question, nullptr);
  tapItem(question, 1);
  EXPECT_EQ(exitCalls(), 1);
}

}  // namespace
