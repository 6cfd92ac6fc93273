/*
 * Checks the event popup, which shows the front entry of util()->events and reports the showing.
 * Tests fill that list through startUpWithEvents or by hand, add the popup under tag 107 and tap
 * its close or event button. Both buttons store a snooze time under the event's key, the close
 * button only when there is a callback, and later start-ups leave the event out until that time
 * has passed. The popup does not take its event off the list; moving on to the next one is the
 * callback's work.
 */
#include <string>
#include <vector>

#include "online/EventAppPopup.h"
#include "online_popups/PopupTest.h"

namespace {

using engine::Label;
using engine::Node;
using engine::Vec2;

class EventAppPopupTest : public PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    setKorean(false);
  }

  // The service's two events at service time 1 000 000, pictures fetched.
  void startUpWithEvents() {
    service.setServerTime(1000000);
    ASSERT_TRUE(startUp());
    ASSERT_EQ(util()->events.size(), 2u);
    // Drops what start-up itself sent, so that reports counts only the popup's own requests.
    service.clearRequests();
  }

  EventAppPopup* show() {
    if (!runningScene()) openScene();
    EventAppPopup* popup = EventAppPopup::create([this] { ++closeCalls; });
    if (popup) runningScene()->addChild(popup, 180, 107);
    tick();
    return popup;
  }

  static Node* picture(EventAppPopup* popup) { return popup->getChildByTag(0)->getChildByTag(1); }
  static Node* button(EventAppPopup* popup, int tag) { return buttonOn(picture(popup), tag); }

  // Reads the front event, so call it after start-up and while the list still has entries; front()
  // on an empty vector is undefined.
  std::string frontSnoozeKey() const {
    const EventInfo& e = Util::getInstance()->events.front();
    return EventAppPopup::snoozeKey(e.tbl_key, e.fix_date);
  }

  std::vector<std::string> listedEvents() const {
    std::vector<std::string> names;
    for (const EventInfo& e : Util::getInstance()->events) names.push_back(e.event_name);
    return names;
  }

  // Made-up event for tests that vary only the button label or the picture address. No file by its
  // picture's name is in the writable folder, so nothing is drawn for it.
  static EventInfo event(const std::string& label) {
    EventInfo info;
    info.tbl_key = "9";
    info.event_name = "made_up";
    info.img_url = "http://127.0.0.1/img/nothing_here.png";
    info.btn_text = label;
    info.event_link = "http://127.0.0.1/page/nothing";
    info.interval = 1000;
    return info;
  }

  int closeCalls = 0;
};

TEST_F(EventAppPopupTest, ThePopupShowsTheFrontEventAndReportsTheShowing) {
  startUpWithEvents();
  EventAppPopup* popup = show();
  ASSERT_NE(popup, nullptr);
  Node* pic = picture(popup);
  EXPECT_EQ(pictureOf(pic), writableDir() + "event_1.png");
  EXPECT_EQ(pic->getPosition(), Vec2(512, 307));
  EXPECT_LT(pic->getScale(), 0.5f);
  advance(0.3f);
  EXPECT_FLOAT_EQ(pic->getScale(), 1.0f);
  EXPECT_TRUE(labelsOf(pic).empty()) << "no caption";

  EXPECT_EQ(button(popup, EventAppPopup::kCloseTag)->getPosition(), Vec2(540, 380));
  Node* go = button(popup, EventAppPopup::kEventTag);
  EXPECT_EQ(go->getPosition(), Vec2(280, -5));
  std::vector<Label*> label = labelsOf(go);
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(label[0]->getString(), "Join");
  EXPECT_EQ(label[0]->getTTFConfig().fontSize, 23);
  EXPECT_EQ(label[0]->getTextColor(), engine::Color4B(72, 42, 20, 255));

  auto log = reports(1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].target, "/rpc/mobile/advertise/event");
  EXPECT_EQ(log[0].body, eventForm("show", "spring_party"));
}

TEST_F(EventAppPopupTest, ClosingSnoozesTheEventUntilItsIntervalHasPassed) {
  startUpWithEvents();
  const std::string key = frontSnoozeKey();
  EventAppPopup* popup = show();
  reports(1);
  service.clearRequests();
  tap(button(popup, EventAppPopup::kCloseTag));
  tick();
  EXPECT_EQ(closeCalls, 1);
  EXPECT_EQ(findByTag(107), nullptr);
  // The stored time lies 86400000 past the start-up time of 1000000. The sum is 1365625 times 64,
  // which a float holds exactly, so EXPECT_EQ is enough.
  EXPECT_EQ(store().getFloatForKey(key, 0), 87400000.0f);
  EXPECT_TRUE(played("sound/ui_base_2.mp3"));
  EXPECT_TRUE(testHost.callsOf("moveWebView").empty());
  EXPECT_FALSE(service.waitForRequests(1, 0.3)) << "closing sends no report";

  // Later start-ups leave it out until the service's clock has passed the stored time.
  const struct {
    double time;
    std::vector<std::string> listed;
  } later[] = {
      {87000000, {"star_week"}},
      {88000000, {"spring_party", "star_week"}},
  };
  // 87000000 is still before the stored 87400000, so spring_party is left out; 88000000 is past
  // it, so the event is back at the front.
  for (const auto& answer : later) {
    SCOPED_TRACE(answer.time);
    service.setServerTime(answer.time);
    ASSERT_TRUE(startUp());
    EXPECT_EQ(listedEvents(), answer.listed);
  }
}

TEST_F(EventAppPopupTest, TheEventButtonSnoozesOpensThePageReportsAndClosesWithoutTheCallback) {
  startUpWithEvents();
  // The key and the link are read before the tap, so the checks do not depend on what the tap does
  // to the list.
  const std::string key = frontSnoozeKey();
  const std::string link = util()->events.front().event_link;
  EventAppPopup* popup = show();
  // Waits for the showing's report before the log is cleared; arriving later, it would be counted
  // as the click's.
  reports(1);
  service.clearRequests();
  tap(button(popup, EventAppPopup::kEventTag));
  tick();
  EXPECT_EQ(closeCalls, 0) << "the menu goes on when the host reports the return";
  EXPECT_EQ(findByTag(107), nullptr);
  EXPECT_EQ(store().getFloatForKey(key, 0), 87400000.0f);
  auto calls = testHost.callsOf("moveWebView");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::get<std::string>(calls[0].argument), link);
  auto log = reports(1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].body, eventForm("click", "spring_party"));
}

TEST_F(EventAppPopupTest, AHostWithoutTheWebViewStillReportsAndCloses) {
  startUpWithEvents();
  // Takes the web view call away from the host. The report and the closing must not depend on it.
  testHost.drop("moveWebView");
  EventAppPopup* popup = show();
  reports(1);
  service.clearRequests();
  tap(button(popup, EventAppPopup::kEventTag));
  tick();
  EXPECT_EQ(findByTag(107), nullptr);
  auto log = reports(1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].body, eventForm("click", "spring_party"));
}

TEST_F(EventAppPopupTest, WithoutACallbackTheCloseButtonClosesWithoutSnoozing) {
  startUpWithEvents();
  const std::string key = frontSnoozeKey();
  openScene();
  EventAppPopup* popup = EventAppPopup::create(nullptr);
  ASSERT_NE(popup, nullptr);
  runningScene()->addChild(popup, 180, 107);
  tick();
  tap(button(popup, EventAppPopup::kCloseTag));
  tick();
  EXPECT_EQ(findByTag(107), nullptr);
  // The default of -1 comes back, so nothing was stored under the key: without a callback the
  // close button skips the snooze.
  EXPECT_EQ(store().getFloatForKey(key, -1), -1.0f);
}

TEST_F(EventAppPopupTest, WithNoEventTheCallbackRunsOnceAndNothingIsShown) {
  openScene();
  // create returns null here but has run the callback itself, so a caller that waits for the
  // callback goes on even when there is nothing to show.
  EXPECT_EQ(show(), nullptr);
  EXPECT_EQ(closeCalls, 1);
  EXPECT_EQ(findByTag(107), nullptr);
  EXPECT_EQ(runningScene()->getChildrenCount(), 0u);
  EXPECT_FALSE(service.waitForRequests(1, 0.3)) << "nothing shown, nothing reported";
}

TEST_F(EventAppPopupTest, TheEventsOfOneAnswerShowOneAfterAnother) {
  startUpWithEvents();
  std::vector<std::string> shown;
  // As the menu does: drop the front event, then show the next while there is one.
  std::function<void()> next = [&] {
    if (!util()->events.empty()) util()->events.erase(util()->events.begin());
    // On an empty list create runs its callback at once, and the callback would call create again
    // without end. This check stops that.
    if (util()->events.empty()) return;
    if (EventAppPopup* popup = EventAppPopup::create(next)) runningScene()->addChild(popup, 180, 107);
  };
  openScene();
  runningScene()->addChild(EventAppPopup::create(next), 180, 107);
  // Two events take two rounds; the third finds no popup under the tag and leaves the loop.
  for (int i = 0; i < 3; ++i) {
    tick();
    auto* popup = dynamic_cast<EventAppPopup*>(findByTag(107));
    if (!popup) break;
    shown.push_back(labelsOf(button(popup, EventAppPopup::kEventTag))[0]->getString());
    tap(button(popup, EventAppPopup::kCloseTag));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Join", "See more"}));
  EXPECT_TRUE(util()->events.empty());
  tick();
  EXPECT_EQ(findByTag(107), nullptr);
}

TEST_F(EventAppPopupTest, ALongButtonLabelShrinksToTheButton) {
  for (const char* text : {"Go", "A label much too long for the button"}) {
    SCOPED_TRACE(text);
    util()->events = {event(text)};
    openScene();
    EventAppPopup* popup = show();
    ASSERT_NE(popup, nullptr);
    std::vector<Label*> label = labelsOf(button(popup, EventAppPopup::kEventTag));
    ASSERT_EQ(label.size(), 1u);
    const float width = label[0]->getContentSize().width;
    // A label 200 wide is drawn at scale 0.62, which gives 124; one of 124 or less keeps its size.
    if (width > 124) {
      EXPECT_NEAR(width * label[0]->getScale(), 124, 0.01);
    } else {
      EXPECT_EQ(label[0]->getScale(), 1.0f);
    }
  }
}

TEST_F(EventAppPopupTest, AMissingPictureShowsNothingButTheButtonsStillWork) {
  // The addresses include one whose file was never fetched and one with no slash to cut a file
  // name from. Each has to end in a popup without a picture, not in no popup.
  for (const char* address : {"http://127.0.0.1/img/nothing_here.png", "no-picture-name", ""}) {
    SCOPED_TRACE(address);
    EventInfo e = event("Go");
    e.img_url = address;
    util()->events = {e};
    openScene();
    EventAppPopup* popup = show();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(pictureOf(picture(popup)), "");
    advance(0.3f);
    Node* close = button(popup, EventAppPopup::kCloseTag);
    EXPECT_FALSE(close->getBoundingBox().intersectsRect(button(popup, EventAppPopup::kEventTag)->getBoundingBox()));
    // The count belongs to the fixture and runs on through the loop, so it is reset to see this
    // round's tap alone.
    closeCalls = 0;
    tap(close);
    tick();
    EXPECT_EQ(closeCalls, 1);
    EXPECT_EQ(findByTag(107), nullptr);
  }
}

TEST_F(EventAppPopupTest, TheSnoozeKeyCarriesTheDateStampWithSixDecimals) {
  // The key is "event_", the table key, an underscore and the stamp with six decimals. Snoozes are
  // stored under it, so with another format the ones already stored would no longer be found.
  EXPECT_EQ(EventAppPopup::snoozeKey("7", 1.5f), "event_7_1.500000");
  EXPECT_EQ(EventAppPopup::snoozeKey("abc", 0.0f), "event_abc_0.000000");
}

}  // namespace
