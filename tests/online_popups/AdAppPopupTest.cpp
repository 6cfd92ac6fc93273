/*
 * Checks the promotion popup against a test service and a host that records the calls made to it.
 * Tests let startUpWithPromotions fetch the service's answer or fill util()->popups by hand, then
 * call show, which adds the popup under tag 103, and look at its picture or tap its buttons. The
 * stored "popup_index" carries the rotation from one showing to the next. A showing and a store
 * tap each send a report, so tests that look at the tap's report first wait for the showing's and
 * clear the request log.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/scene/Menu.h"
#include "host/DesktopHost.h"
#include "online/AdAppPopup.h"
#include "online_popups/PopupTest.h"

namespace {

using engine::Label;
using engine::Node;
using engine::Vec2;

class AdAppPopupTest : public PopupTest {
 protected:
  // Tests start in English, so the store button is expected to read "Go to Store" unless a test
  // changes the language.
  void SetUp() override {
    PopupTest::SetUp();
    setKorean(false);
  }

  // What the service's normal answer holds, with the pictures in the writable folder.
  void startUpWithPromotions() {
    // This time comes back as "interval_popup_time" in the showing test. It is 390625 times 256,
    // which a float holds exactly, so comparing with EXPECT_EQ works there.
    service.setServerTime(100000000);
    // ASSERT macros return from the function they stand in, so this helper has to return void.
    ASSERT_TRUE(startUp());
    ASSERT_EQ(util()->popups.size(), 2u);
    service.clearRequests();
  }

  static PopupInfo promotion(const std::string& package, const std::string& caption = "Play") {
    PopupInfo info;
    info.package = package;
    info.img_text = caption;
    info.img_url = "http://127.0.0.1/img/";
    info.img = package + ".png";
    return info;
  }

  // Reuses a running scene, so a test that needs a fresh one calls openScene itself. When create
  // gives null, nothing is added and null is returned.
  AdAppPopup* show() {
    if (!runningScene()) openScene();
    AdAppPopup* popup = AdAppPopup::create();
    if (popup) runningScene()->addChild(popup, 180, 103);
    tick();
    return popup;
  }

  // The popup's child tagged 0 holds the picture node as its child tagged 1, and the caption and
  // both buttons are looked up on that node. A null popup gives null.
  static Node* picture(AdAppPopup* popup) { return popup ? popup->getChildByTag(0)->getChildByTag(1) : nullptr; }
  static Node* button(AdAppPopup* popup, int tag) { return buttonOn(picture(popup), tag); }

  static std::string captionOf(AdAppPopup* popup) {
    std::vector<Label*> labels = labelsOf(picture(popup));
    // Unless there is exactly one caption label the result is empty, so a missing or doubled
    // caption fails the comparison.
    return labels.size() == 1 ? labels[0]->getString() : "";
  }
};

TEST_F(AdAppPopupTest, ShowingsTakeThePromotionsInTurnAndReportEach) {
  startUpWithPromotions();
  const char* expected[] = {"Paint with friends", "Count the stars", "Paint with friends"};
  const char* packages[] = {"org.demo.promo.paint", "org.demo.promo.stars", "org.demo.promo.paint"};
  // With two promotions the first showing takes entry 0 and stores 1, the second takes entry 1 and
  // wraps to 0, and the third is back at entry 0.
  const int storedAfter[] = {1, 0, 1};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    service.clearRequests();
    AdAppPopup* popup = show();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(captionOf(popup), expected[i]);
    EXPECT_EQ(store().getIntegerForKey("popup_index", -1), storedAfter[i]);
    EXPECT_EQ(store().getFloatForKey("interval_popup_time", 0), 100000000.0f);

    auto log = reports(1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].target, "/rpc/mobile/advertise/show");
    EXPECT_EQ(log[0].body, promotionForm("show", packages[i]));

    tap(button(popup, AdAppPopup::kCloseTag));
    tick();
    EXPECT_EQ(findByTag(103), nullptr) << "the close button closes";
    // The log still holds the showing's report, so a count of one means that closing added none.
    EXPECT_EQ(reports(1).size(), 1u) << "closing sends no report";
  }
}

TEST_F(AdAppPopupTest, TheFetchedPictureGrowsFromAThirdToFullSizeWithTheButtonsOnIt) {
  startUpWithPromotions();
  AdAppPopup* popup = show();
  Node* pic = picture(popup);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pictureOf(pic), writableDir() + "promo_1.png");
  EXPECT_EQ(pic->getContentSize(), engine::Size(700, 440));
  EXPECT_EQ(pic->getPosition(), Vec2(512, 307));
  // show has already run one tick, so the growth may have begun; the bound of one half leaves room
  // for that without naming an exact frame.
  EXPECT_LT(pic->getScale(), 0.5f);
  advance(0.3f);
  EXPECT_FLOAT_EQ(pic->getScale(), 1.0f);

  EXPECT_EQ(button(popup, AdAppPopup::kCloseTag)->getPosition(), Vec2(680, 420));
  Node* store = button(popup, AdAppPopup::kStoreTag);
  EXPECT_EQ(store->getPosition(), Vec2(350, -5));
  std::vector<Label*> storeText = labelsOf(store);
  ASSERT_EQ(storeText.size(), 1u);
  EXPECT_EQ(storeText[0]->getString(), "Go to Store");
  EXPECT_EQ(storeText[0]->getTTFConfig().fontSize, 23);
  std::vector<Label*> caption = labelsOf(pic);
  ASSERT_EQ(caption.size(), 1u);
  EXPECT_EQ(caption[0]->getPosition(), Vec2(350, 396));
  EXPECT_EQ(caption[0]->getTTFConfig().fontSize, 32);
  EXPECT_EQ(caption[0]->getTextColor(), engine::Color4B(255, 255, 255, 255));
}

TEST_F(AdAppPopupTest, TheRotationStartsOverPastTheEndOfTheList) {
  struct Case {
    int promotions;
    int stored;  // -1: nothing stored yet
    int shown;
    int storedAfter;
  };
  // Stored 2 of 3 shows the last entry and wraps to 0. Stored 4 of 2 lies past the end and -7
  // before the start, and both show entry 0 and store 1. With a single promotion the index stays
  // 0.
  const Case cases[] = {
      {2, -1, 0, 1}, {1, -1, 0, 0}, {1, 0, 0, 0}, {3, 2, 2, 0}, {2, 4, 0, 1}, {3, -7, 0, 1}, {3, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.promotions) + " promotions, stored " + std::to_string(c.stored));
    store().deleteValueForKey("popup_index");
    if (c.stored != -1) store().setIntegerForKey("popup_index", c.stored);
    util()->popups.clear();
    for (int i = 0; i < c.promotions; ++i) util()->popups.push_back(promotion("org.demo.p" + std::to_string(i)));
    openScene();
    AdAppPopup* popup = show();
    ASSERT_NE(popup, nullptr);
    // The promotions share one caption, so it cannot tell which entry is shown; the package in the
    // click report below does that.
    EXPECT_EQ(captionOf(popup), "Play");
    EXPECT_EQ(store().getIntegerForKey("popup_index", -1), c.storedAfter);
    reports(1);  // the showing's report lands first, so it is not taken for the tap's
    service.clearRequests();
    tap(button(popup, AdAppPopup::kStoreTag));
    auto log = reports(1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].body, promotionForm("click", "org.demo.p" + std::to_string(c.shown)));
    // The store tap pauses the Director, and without this the next round would start paused.
    director()->resume();
  }
}

TEST_F(AdAppPopupTest, ALongCaptionShrinksToTheWidthOfThePicture) {
  for (const char* caption : {"Fun", "A caption so long that it runs far past the edges of the promotion picture"}) {
    SCOPED_TRACE(caption);
    util()->popups = {promotion("org.demo.caption", caption)};
    // show would reuse the running scene, where the last round's popup was never closed, so each
    // round opens its own.
    openScene();
    AdAppPopup* popup = show();
    std::vector<Label*> labels = labelsOf(picture(popup));
    ASSERT_EQ(labels.size(), 1u);
    // The content size is the width before scaling, so width times scale is the width as drawn. A
    // text 1000 wide needs a scale of 0.664, while one of 664 or less keeps 1.
    const float width = labels[0]->getContentSize().width;
    if (width > 664) {
      EXPECT_NEAR(width * labels[0]->getScale(), 664, 0.01);
    } else {
      EXPECT_EQ(labels[0]->getScale(), 1.0f);
    }
  }
}

TEST_F(AdAppPopupTest, TheStoreButtonReportsOpensTheStoreAndClosesThenThePhoneComesBack) {
  startUpWithPromotions();
  // Wired as the runner wires it: the return is taken up by the runner's own loop.
  AppDelegate app;
  bool returned = false;
  host::DesktopHostOptions options;
  // Going to the background is passed on to the app, but the return only sets a flag, so the test
  // itself decides when applicationWillEnterForeground runs.
  options.enterBackground = [&app] { app.applicationDidEnterBackground(); };
  options.enterForeground = [&returned] { returned = true; };
  host::DesktopHost desktop(options);
  desktop.install();

  AdAppPopup* popup = show();
  reports(1);  // the showing's report lands first, so it is not taken for the tap's
  service.clearRequests();
  tap(button(popup, AdAppPopup::kStoreTag));
  EXPECT_TRUE(logged("host: store page org.demo.promo.paint"));
  EXPECT_TRUE(director()->isPaused()) << "the game stands still while the store is in front";
  EXPECT_EQ(findByTag(103), nullptr);
  auto log = reports(1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].target, "/rpc/mobile/advertise/click");
  EXPECT_EQ(log[0].body, promotionForm("click", "org.demo.promo.paint"));

  tick();  // to the background
  EXPECT_FALSE(director()->isAnimating());
  engine::MainThreadQueue::getInstance().runPending();  // a stopped Director runs no queue
  ASSERT_TRUE(returned);
  app.applicationWillEnterForeground();
  EXPECT_FALSE(director()->isPaused());
  EXPECT_TRUE(director()->isAnimating());
  // The desktop host and its callbacks refer to locals that end here, so the fixture's host is put
  // back in its place.
  testHost.install();
}

TEST_F(AdAppPopupTest, AHostWithoutTheStoreNeverFreezesTheGame) {
  startUpWithPromotions();
  // With no store page to come back from, nothing would resume a paused Director. The tap must
  // therefore leave it running, yet still report and close.
  testHost.drop("moveAppStoreJNI");
  AdAppPopup* popup = show();
  reports(1);  // the showing's report lands first, so it is not taken for the tap's
  service.clearRequests();
  tap(button(popup, AdAppPopup::kStoreTag));
  tick();
  EXPECT_FALSE(director()->isPaused());
  EXPECT_EQ(findByTag(103), nullptr);
  auto log = reports(1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].target, "/rpc/mobile/advertise/click");
}

TEST_F(AdAppPopupTest, TheTestHostIsAskedForTheStorePageOfThePromotedApp) {
  startUpWithPromotions();
  AdAppPopup* popup = show();
  tap(button(popup, AdAppPopup::kStoreTag));
  auto calls = testHost.callsOf("moveAppStoreJNI");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::get<std::string>(calls[0].argument), "org.demo.promo.paint");
  EXPECT_TRUE(director()->isPaused());
  // The tap paused the Director, so it is set going again before the test ends.
  director()->resume();
}

TEST_F(AdAppPopupTest, TheStoreTextFollowsTheLanguageOfTheReports) {
  // -1 leaves "is_korean" unset, which has to read as Korean; of the three states only a stored 0
  // gives the English text.
  for (int korean : {-1, 1, 0}) {
    SCOPED_TRACE(korean);
    store().deleteValueForKey("is_korean");
    if (korean >= 0) store().setIntegerForKey("is_korean", korean);
    util()->popups = {promotion("org.demo.lang")};
    openScene();
    AdAppPopup* popup = show();
    std::vector<Label*> text = labelsOf(button(popup, AdAppPopup::kStoreTag));
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0]->getString(), korean == 0 ? "Go to Store" : "앱스토어 가기");
  }
}

TEST_F(AdAppPopupTest, AMissingPictureShowsNothingButTheButtonsStillWork) {
  util()->popups = {promotion("org.demo.nofile")};
  AdAppPopup* popup = show();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(pictureOf(picture(popup)), "");
  Node* close = button(popup, AdAppPopup::kCloseTag);
  Node* store = button(popup, AdAppPopup::kStoreTag);
  advance(0.3f);
  // The buttons are placed on a picture node that shows no picture. They must still lie apart, or
  // a tap meant for one could land on the other.
  EXPECT_FALSE(close->getBoundingBox().intersectsRect(store->getBoundingBox()));
  tap(close);
  tick();
  EXPECT_EQ(findByTag(103), nullptr);
}

TEST_F(AdAppPopupTest, ANameThatLeavesTheWritableFolderIsNeverRead) {
  // A picture waits where the name would lead from the writable folder.
  namespace fs = std::filesystem;
  // writableDir ends in a separator, so parent_path takes off only that: "/a/b/" becomes "/a/b",
  // and the escaped file goes into "/a".
  const fs::path writable = fs::path(writableDir()).parent_path();
  // The folder's own name is part of the file name, so runs with different writable folders under
  // one parent do not share the file.
  const std::string escapedName = "escaped_" + writable.filename().string() + ".png";
  const fs::path escaped = writable.parent_path() / escapedName;
  fs::copy_file(std::string(DEMO_ASSETS_DIR) + "/blingbling.png", escaped, fs::copy_options::overwrite_existing);

  PopupInfo bad = promotion("org.demo.bad");
  bad.img_url = "http://127.0.0.1/";
  bad.img = "../" + escapedName;
  util()->popups = {bad};
  AdAppPopup* popup = show();
  std::error_code ec;
  // Removed before the assertions, so that a failing ASSERT cannot leave the file behind; the
  // error_code form reports a failure without throwing. The file was there during the showing, so
  // an empty picture cannot be put down to a missing file.
  fs::remove(escaped, ec);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(pictureOf(picture(popup)), "");
}

TEST_F(AdAppPopupTest, WithNoPromotionThereIsNoPopupAndNothingIsStoredOrReported) {
  openScene();
  EXPECT_EQ(AdAppPopup::create(), nullptr);
  EXPECT_EQ(store().getIntegerForKey("popup_index", -1), -1);
  EXPECT_FALSE(service.waitForRequests(1, 0.3));
}

}  // namespace
