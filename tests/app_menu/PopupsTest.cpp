// The service's popups after the header: the events one after another, then one promotion.
#include <string>
#include <vector>

#include "app_menu/MenuTest.h"
#include "online/AdAppPopup.h"
#include "online/CommonRPC.h"
#include "online/EventAppPopup.h"

namespace {

using menutest::MenuTest;

constexpr const char* kEventPath = "/rpc/mobile/advertise/event";
constexpr const char* kShowPath = "/rpc/mobile/advertise/show";

std::string eventShow(const std::string& name) {
  return "country=english&event_name=" + name + "&os=android&package=com.example.jobsgame&type=show&language=english";
}

const std::string kPromotionShow =
    "banner=0&country=english&home=0&list=0&os=android&package=com.example.jobsgame&popup=1"
    "&popup_package=org.demo.promo.paint&language=english";

// Lookups and stored state shared by the popup tests. A test stores what it needs first, then
// opens an answered menu, then taps its way through the popups.
class PopupsTest : public MenuTest {
 protected:
  // Gives nullptr both when no child has the tag and when the child is of another type, so one
  // null check covers both.
  EventAppPopup* eventPopup(MainScene* menu) {
    return dynamic_cast<EventAppPopup*>(menu->getChildByTag(MainScene::kEventPopupTag));
  }
  AdAppPopup* promotion(MainScene* menu) {
    return dynamic_cast<AdAppPopup*>(menu->getChildByTag(MainScene::kAdPopupTag));
  }
  // Counts by type over the whole scene instead of by tag, so a second popup with the same tag
  // would be counted too.
  int popupsOnMenu() { return static_cast<int>(findAll<EventAppPopup>().size() + findAll<AdAppPopup>().size()); }

  // The stored promotion rotation as a promotion shown `hoursAgo` ago left it.
  void promotionShownHoursAgo(float hoursAgo) {
    // Has to run before the menu is opened. The times are floats: near 1.0e12 neighbouring floats
    // lie 65536 ms apart, about a minute, so use whole hours well away from the 24 h limit and not
    // values a few seconds short of it.
    store().setIntegerForKey("popup_index", 0);
    store().setFloatForKey("popup_setting_time", static_cast<float>(1612345678000.0));
    store().setFloatForKey("interval_popup_time", static_cast<float>(menutest::kServerTime - hoursAgo * 3600000.0));
    store().flush();
  }
};

TEST_F(PopupsTest, EventsComeOneAfterAnotherThenOnePromotion) {
  MainScene* menu = openAnsweredMenu("normal");
  ASSERT_NE(menu, nullptr);
  // This wait gives up without failing after 5 s; the comparison of the bodies below is what
  // reports a missing one.
  waitForBodies(kEventPath, 1);

  EventAppPopup* first = eventPopup(menu);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getLocalZOrder(), MainScene::kPopupZ);
  EXPECT_EQ(promotion(menu), nullptr);
  // The event on screen still counts: it stays at the front of the list until its popup goes.
  ASSERT_EQ(util()->events.size(), 2u);
  EXPECT_EQ(bodiesTo(kEventPath), std::vector<std::string>{eventShow("spring_party")});
  // The key is made before the close, because closing drops the front event and events[0] would
  // then be star_week.
  const std::string snooze = EventAppPopup::snoozeKey("1", util()->events[0].fix_date);

  // Its close button snoozes it and brings the next.
  tapItem(first, EventAppPopup::kCloseTag);
  // One day, 86400000 ms, counted from the service's clock. Both sides are rounded to float in the
  // same way.
  EXPECT_FLOAT_EQ(store().getFloatForKey(snooze, 0), static_cast<float>(menutest::kServerTime + 86400000.0));
  EventAppPopup* second = eventPopup(menu);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  ASSERT_EQ(util()->events.size(), 1u);
  EXPECT_EQ(util()->events[0].event_name, "star_week");
  EXPECT_EQ(popupsOnMenu(), 1);
  waitForBodies(kEventPath, 2);
  EXPECT_EQ(bodiesTo(kEventPath), (std::vector<std::string>{eventShow("spring_party"), eventShow("star_week")}));
  EXPECT_EQ(bodiesTo(kShowPath).size(), 1u) << "only the header's show so far";

  // After the last event, the promotion that is due.
  tapItem(second, EventAppPopup::kCloseTag);
  EXPECT_TRUE(util()->events.empty());
  EXPECT_EQ(eventPopup(menu), nullptr);
  AdAppPopup* promo = promotion(menu);
  ASSERT_NE(promo, nullptr);
  EXPECT_EQ(promo->getLocalZOrder(), MainScene::kPopupZ);
  // The header's own show is entry 0 on this path, so the promotion's is entry 1.
  waitForBodies(kShowPath, 2);
  ASSERT_EQ(bodiesTo(kShowPath).size(), 2u);
  EXPECT_EQ(bodiesTo(kShowPath)[1], kPromotionShow);

  // One promotion only.
  tapItem(promo, AdAppPopup::kCloseTag);
  advance(1.0f);
  EXPECT_EQ(popupsOnMenu(), 0);
}

TEST_F(PopupsTest, AnAnswerOfThousandsOfEventsShowsNoMoreThanTheListsCeiling) {
  MainScene* menu = openAnsweredMenu("many-events");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(util()->events.size(), CommonRPC::kMaxListEntries);
  unsigned closed = 0;
  // Looked up afresh each round, since a close takes the popup away and puts another in its place.
  while (EventAppPopup* popup = eventPopup(menu)) {
    // An ASSERT inside tapItem leaves only tapItem, not this loop. Without this bound a popup that
    // refuses to close would keep the test running for good.
    ASSERT_LT(closed, 2 * CommonRPC::kMaxListEntries) << "a popup still covers the menu";
    tapItem(popup, EventAppPopup::kCloseTag);
    ++closed;
  }
  EXPECT_EQ(closed, CommonRPC::kMaxListEntries);
  EXPECT_EQ(popupsOnMenu(), 0);
}

struct PromotionCase {
  const char* name;
  float shownHoursAgo;  // the period is 24 h
  bool shown;
};

class PromotionTimingTest : public PopupsTest, public ::testing::WithParamInterface<PromotionCase> {};

TEST_P(PromotionTimingTest, WithoutEventsThePromotionComesOnlyWhenItsTimeHasCome) {
  // The rotation must be in the store before the menu opens and decides: 1 h ago is short of the
  // 24 h period, 25 h is past it.
  promotionShownHoursAgo(GetParam().shownHoursAgo);
  MainScene* menu = openAnsweredMenu("no-events");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(eventPopup(menu), nullptr);
  EXPECT_EQ(promotion(menu) != nullptr, GetParam().shown);
  EXPECT_EQ(popupsOnMenu(), GetParam().shown ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Timing, PromotionTimingTest,
                         ::testing::Values(PromotionCase{"NotYet", 1, false}, PromotionCase{"Due", 25, true}),
                         [](const ::testing::TestParamInfo<PromotionCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(PopupsTest, BackFromAnEventPageTheNextPopupFollowsAfterAMoment) {
  MainScene* menu = openAnsweredMenu("normal");
  ASSERT_NE(menu, nullptr);
  tapItem(eventPopup(menu), EventAppPopup::kEventTag);
  ASSERT_EQ(host.callsOf("moveWebView").size(), 1u);
  EXPECT_EQ(std::get<std::string>(host.callsOf("moveWebView")[0].argument), service.baseUrl() + "/page/event_1");
  // The page is open: nothing follows until the host says the user is back.
  advance(1.0f);
  EXPECT_EQ(popupsOnMenu(), 0);
  // Opening the page takes the popup away but keeps its event; the event is dropped only on the
  // way back, which leaves star_week.
  ASSERT_EQ(util()->events.size(), 2u);

  nativeOnResumeCallback();
  // Nothing at 0.25 s and a popup by 0.35 s: the pause after the return must end between the two.
  advance(0.25f);
  EXPECT_EQ(popupsOnMenu(), 0);
  advance(0.1f);
  ASSERT_NE(eventPopup(menu), nullptr);
  ASSERT_EQ(util()->events.size(), 1u);
  EXPECT_EQ(util()->events[0].event_name, "star_week");
}

TEST_F(PopupsTest, BackWithNoEventLeftDropsNothingAndOnlyChecksThePromotion) {
  // A promotion shown an hour ago is not due, so the popup count has to stay 0 whatever the two
  // returns trigger.
  promotionShownHoursAgo(1);
  MainScene* menu = openAnsweredMenu("no-events");
  ASSERT_NE(menu, nullptr);
  nativeOnResumeCallback();
  nativeOnResumeCallback();
  advance(0.5f);
  EXPECT_TRUE(util()->events.empty());
  EXPECT_EQ(popupsOnMenu(), 0);
  EXPECT_EQ(exitCalls(), 0);
}

TEST_F(PopupsTest, TheDimmedScreenOfAPopupTakesTapsMeantForTheMenu) {
  MainScene* menu = openAnsweredMenu("normal");
  ASSERT_NE(menu, nullptr);
  // Stands in for the real job scenes, so a tap that got through would build none. The creator is
  // static and outlives the menu; MenuTest::TearDown sets it back to nullptr.
  MainScene::setGameSceneCreator([](int) -> engine::Scene* { return nullptr; });
  tap(item(menu->getJobMenu(), 0));
  EXPECT_TRUE(menu->getJobMenu()->isEnabled());
  EXPECT_EQ(host.countOf("moveAppStoreJNI"), 0);
  tap(item(menu->getHeaderMenu(), MainScene::kMoreAppTag));
  EXPECT_EQ(host.countOf("moveAppStoreJNI"), 0);
}

}  // namespace
