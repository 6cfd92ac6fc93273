/*
 * Opens the consent scene in the test engine, taps it at points measured on the popup picture, and
 * checks what shows, what is stored and which pages the host is asked to open. Apart from the
 * first test, the tests go through open(), which sets the language before the scene is built. The
 * helpers then look nodes up afresh by tag, so they follow whichever scene is open. Results are
 * read back from node visibility, button pictures, the key-value store and the test host's
 * recorded calls, which add up until clearCalls().
 */
#include <httplib.h>

#include <set>
#include <string>
#include <vector>

#include "app/LogoScene.h"
#include "app/MainScene.h"
#include "app/SceneFactory.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "online/PrivacyPopupScene.h"
#include "online_popups/PopupTest.h"

namespace {

using engine::Label;
using engine::Node;
using engine::Vec2;

using P = PrivacyPopupScene;

// The helpers dereference the nodes they look up, so a test asserts that open() gave a scene
// before it uses them.
class PrivacyPopupSceneTest : public PopupTest {
 protected:
  // The language is stored before createScene() so that the new scene can follow it. The result is
  // nullptr unless exactly one consent scene is found, so a scene left over from an earlier open()
  // fails the caller's assertion just as a missing one does.
  PrivacyPopupScene* open(int korean = 0) {
    setKorean(korean == 1);
    runScene(PrivacyPopupScene::createScene());
    auto found = findAll<PrivacyPopupScene>();
    return found.size() == 1 ? found[0] : nullptr;
  }

  Node* popup() const { return findByTag(P::kPopupTag); }
  Node* onPopup(int tag) const { return popup()->getChildByTag(tag); }
  engine::MenuItemSprite* accept() const {
    return dynamic_cast<engine::MenuItemSprite*>(buttonOn(popup(), P::kAcceptTag));
  }
  // A point on the popup picture, from its top edge.
  Vec2 atPopup(float x, float fromTop) const {
    // Node coordinates count up from the bottom edge, hence the subtraction: on a picture 600
    // high, 165 from the top is y = 435. The tap needs the point in world space.
    return popup()->convertToWorldSpace(Vec2(x, popup()->getContentSize().height - fromTop));
  }
  // The heights are those of the row texts, 165 and 253 below the top edge; x can be moved to try
  // other points along the row.
  void tapTerms(float x = 300) { tap(atPopup(x, 165)); }
  void tapPrivacy(float x = 300) { tap(atPopup(x, 253)); }

  // Each highlight has a partner node whose tag is 5 lower, and the two must show together. When
  // just one of them is visible, both ticked() and unticked() are false, so a half-changed row
  // fails whichever is expected.
  bool ticked(int highlight) const {
    return onPopup(highlight)->isVisible() && onPopup(highlight - 5)->isVisible();
  }
  bool unticked(int highlight) const {
    return !onPopup(highlight)->isVisible() && !onPopup(highlight - 5)->isVisible();
  }
  // The two looks trade places with the button's state: the enabled button shows button_on.png and
  // button_off.png while pressed, the disabled one the reverse.
  std::string acceptLook() const { return pictureOf(accept()->getNormalImage()); }
  std::string acceptPressedLook() const { return pictureOf(accept()->getSelectedImage()); }

  // Page addresses in the order they were opened, since the last clearCalls() or the start of the
  // test. std::get throws if a call was recorded with an argument that is not a string.
  std::vector<std::string> pagesOpened() const {
    std::vector<std::string> pages;
    for (const auto& call : testHost.callsOf("showWebViewJNI")) pages.push_back(std::get<std::string>(call.argument));
    return pages;
  }
};

TEST_F(PrivacyPopupSceneTest, TheFirstRunOfTheLogoOpensTheConsentScene) {
  runScene(createPrivacyScene());
  EXPECT_EQ(findAll<PrivacyPopupScene>().size(), 1u);
}

TEST_F(PrivacyPopupSceneTest, TextsPicturesAndViewButtonsFollowTheLanguage) {
  struct Case {
    int korean;
    const char* popupPicture;
    const char* rowPicture;
    const char* title;
    const char* terms;
    const char* privacy;
    const char* view;
    float viewX;
    const char* accept;
  };
  const Case cases[] = {
      {0, "popup_en.png", "form_en.png", "Term of Service / Privacy Policy",
       "I've read and accept the terms of Service (Rquired)", "I've read and Accept the Privacy Policy (Required)",
       "View", 720, "Accept"},
      {1, "popup.png", "form.png", "서비스 약관 / 개인정보 보호 정책", "서비스 이용 약관 동의 (필수)",
       "개인정보 수집 및 이용 동의 (필수)", "읽기", 664, "확인"},
  };
  const std::string folder = "common/img/popup/privacy/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.korean);
    ASSERT_NE(open(c.korean), nullptr);
    // Only the end of the path is compared, so the folder the resources are found in does not
    // matter.
    EXPECT_TRUE(endsWith(pictureOf(popup()), folder + c.popupPicture));
    EXPECT_EQ(popup()->getPosition(), Vec2(512, 307));
    const float pw = popup()->getContentSize().width, ph = popup()->getContentSize().height;

    // labelsOf() looks at direct children alone, so the texts inside the View and Accept buttons
    // are not among these three. The order is title, terms, privacy.
    std::vector<Label*> texts = labelsOf(popup());
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->getString(), c.title);
    EXPECT_EQ(texts[0]->getTTFConfig().fontSize, 31);
    EXPECT_EQ(texts[0]->getPosition(), Vec2(pw / 2, ph - 65));
    EXPECT_EQ(texts[1]->getString(), c.terms);
    EXPECT_EQ(texts[1]->getPosition(), Vec2(126, ph - 165));
    EXPECT_EQ(texts[1]->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(texts[2]->getString(), c.privacy);
    EXPECT_EQ(texts[2]->getPosition(), Vec2(126, ph - 253));
    for (Label* text : texts) {
      EXPECT_EQ(text->getTextColor(), engine::Color4B(73, 42, 21, 255));
      EXPECT_EQ(text->getTTFConfig().fontFilePath, "common/font/lamuni.ttf");
    }

    int frames = 0;
    // Both rows use the same frame picture, so two matches are expected. A child that is not a
    // sprite gives "" and counts as 0.
    for (Node* child : popup()->getChildren()) frames += endsWith(pictureOf(child), folder + c.rowPicture) ? 1 : 0;
    EXPECT_EQ(frames, 2);

    for (int tag : {P::kTermsViewTag, P::kPrivacyViewTag}) {
      auto* view = dynamic_cast<engine::MenuItemLabel*>(buttonOn(popup(), tag));
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->getPositionX(), c.viewX);
      // The privacy button sits one unit lower than its row text, 254 against 253.
      EXPECT_EQ(view->getPositionY(), ph - (tag == P::kTermsViewTag ? 165 : 254));
      auto* label = dynamic_cast<Label*>(view->getLabel());
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->getString(), c.view);
      EXPECT_EQ(label->getTTFConfig().fontSize, 21);
    }

    ASSERT_NE(accept(), nullptr);
    EXPECT_FALSE(accept()->isEnabled());
    EXPECT_EQ(accept()->getPosition(), Vec2(pw / 2, ph - 351));
    EXPECT_TRUE(endsWith(acceptLook(), folder + "button_off.png"));
    std::vector<Label*> acceptText = labelsOf(accept());
    ASSERT_EQ(acceptText.size(), 1u);
    EXPECT_EQ(acceptText[0]->getString(), c.accept);
    EXPECT_EQ(acceptText[0]->getTTFConfig().fontSize, 27);
    EXPECT_TRUE(unticked(P::kTermsHighlightTag));
    EXPECT_TRUE(unticked(P::kPrivacyHighlightTag));
  }
}

TEST_F(PrivacyPopupSceneTest, AcceptWorksOnlyWhileBothRowsAreTicked) {
  ASSERT_NE(open(), nullptr);
  // Tapped while disabled; the frame after it gives a wrongly accepted tap the chance to act
  // before the store is read.
  tap(accept());
  tick();
  EXPECT_FALSE(store().getBoolForKey("isCheckPrivacy", false)) << "Accept is off at first";

  tapTerms();
  EXPECT_TRUE(ticked(P::kTermsHighlightTag));
  EXPECT_TRUE(unticked(P::kPrivacyHighlightTag));
  EXPECT_FALSE(accept()->isEnabled());

  tapPrivacy();
  EXPECT_TRUE(ticked(P::kPrivacyHighlightTag));
  EXPECT_TRUE(accept()->isEnabled());
  EXPECT_TRUE(endsWith(acceptLook(), "button_on.png"));
  EXPECT_TRUE(endsWith(acceptPressedLook(), "button_off.png"));

  // Unticking one row is enough to disable the button again and swap its pictures back.
  tapTerms();
  EXPECT_TRUE(unticked(P::kTermsHighlightTag));
  EXPECT_FALSE(accept()->isEnabled());
  EXPECT_TRUE(endsWith(acceptLook(), "button_off.png"));
  EXPECT_TRUE(endsWith(acceptPressedLook(), "button_on.png"));
  tap(accept());
  tick();
  EXPECT_FALSE(store().getBoolForKey("isCheckPrivacy", false));
}

TEST_F(PrivacyPopupSceneTest, AnywhereOnTheRowTicksItButItsViewButtonOnlyOpensThePage) {
  ASSERT_NE(open(), nullptr);
  // The points run from near the left edge to well along the text. Each is tapped twice, so the
  // row is unticked again before the next one.
  for (float x : {80.0f, 98.0f, 126.0f, 574.0f}) {
    SCOPED_TRACE(x);
    tapTerms(x);
    EXPECT_TRUE(ticked(P::kTermsHighlightTag));
    tapTerms(x);
    EXPECT_TRUE(unticked(P::kTermsHighlightTag));
  }
  tap(buttonOn(popup(), P::kTermsViewTag));
  tap(buttonOn(popup(), P::kPrivacyViewTag));
  EXPECT_TRUE(unticked(P::kTermsHighlightTag));
  EXPECT_TRUE(unticked(P::kPrivacyHighlightTag));
  // The calls are not cleared in this test, so a count of 2 also shows that the eight row taps
  // opened no page.
  EXPECT_EQ(pagesOpened().size(), 2u);
}

TEST_F(PrivacyPopupSceneTest, ViewOpensThePolicyPageOfTheLanguageOnThePolicyHost) {
  struct Case {
    int korean;
    int view;
    const char* page;
  };
  const Case cases[] = {
      {0, P::kTermsViewTag, "/policy/en/service/"},
      {0, P::kPrivacyViewTag, "/policy/en/privacy/"},
      {1, P::kTermsViewTag, "/policy/kr/service/"},
      {1, P::kPrivacyViewTag, "/policy/kr/privacy/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    ASSERT_NE(open(c.korean), nullptr);
    CommonRPC::setPolicyHost(kPolicyHost);
    testHost.clearCalls();
    tap(buttonOn(popup(), c.view));
    EXPECT_EQ(pagesOpened(), std::vector<std::string>{std::string("http://") + kPolicyHost + c.page});
    EXPECT_TRUE(findAll<PrivacyPopupScene>().size() == 1u) << "the scene stays";
  }
}

TEST_F(PrivacyPopupSceneTest, TheDemoServiceAnswersEveryPageAViewOpens) {
  const std::string address = "127.0.0.1:" + std::to_string(service.port());
  httplib::Client client("127.0.0.1", service.port());
  client.set_read_timeout(10, 0);
  std::set<std::string> pages;
  for (int korean : {0, 1}) {
    for (int view : {P::kTermsViewTag, P::kPrivacyViewTag}) {
      SCOPED_TRACE(korean * 10 + view);
      ASSERT_NE(open(korean), nullptr);
      // Set after the scene is open, so the check of the address below holds only if the address
      // is put together at the tap.
      CommonRPC::setPolicyHost(address);
      testHost.clearCalls();
      tap(buttonOn(popup(), view));
      ASSERT_EQ(pagesOpened().size(), 1u);
      const std::string url = pagesOpened()[0];
      const std::string root = "http://" + address;
      // rfind with position 0 can match at the very start only, which makes this a prefix test;
      // the rest of the address is then the path to request.
      ASSERT_EQ(url.rfind(root, 0), 0u) << url;
      auto res = client.Get(url.substr(root.size()));
      ASSERT_TRUE(res) << url;
      EXPECT_EQ(res->status, 200) << url;
      EXPECT_NE(res->body.find("<title>"), std::string::npos) << url;
      // The set keeps distinct bodies, so two views served the same page would leave fewer than 4.
      pages.insert(res->body);
    }
  }
  EXPECT_EQ(pages.size(), 4u) << "each view has its own page";
}

TEST_F(PrivacyPopupSceneTest, AHostWithoutAWebViewLeavesTheSceneAsItIs) {
  testHost.drop("showWebViewJNI");
  ASSERT_NE(open(), nullptr);
  tap(buttonOn(popup(), P::kPrivacyViewTag));
  tick();
  EXPECT_EQ(findAll<PrivacyPopupScene>().size(), 1u);
  EXPECT_TRUE(unticked(P::kPrivacyHighlightTag));
}

TEST_F(PrivacyPopupSceneTest, EveryButtonClicksWhileTheSoundIsOn) {
  for (bool sound : {true, false}) {
    SCOPED_TRACE(sound);
    util()->isBackSound = sound;
    ASSERT_NE(open(), nullptr);
    // Cleared after the scene is open, so sounds from opening it are not counted. One row tap and
    // one View tap make the two clicks.
    clearSounds();
    tapTerms();
    tap(buttonOn(popup(), P::kTermsViewTag));
    int clicks = 0;
    for (const std::string& f : soundFiles()) clicks += f == "sound/ui_base_2.mp3" ? 1 : 0;
    EXPECT_EQ(clicks, sound ? 2 : 0);
  }
}

TEST_F(PrivacyPopupSceneTest, AcceptStoresTheConsentFadesToBlackAndOpensTheMainMenuAfterOneAndAHalfSeconds) {
  LogoScene::initGameType();
  service.setScenario("quiet");
  ASSERT_NE(open(), nullptr);
  tapTerms();
  tapPrivacy();
  tap(accept());
  EXPECT_TRUE(store().getBoolForKey("isCheckPrivacy", false)) << "stored before the fade";
  EXPECT_FALSE(accept()->isEnabled());

  std::vector<engine::LayerColor*> blacks;
  for (Node* child : findAll<PrivacyPopupScene>()[0]->getChildren())
    if (auto* layer = dynamic_cast<engine::LayerColor*>(child)) blacks.push_back(layer);
  ASSERT_EQ(blacks.size(), 1u);
  EXPECT_EQ(blacks[0]->getLocalZOrder(), 100);
  EXPECT_EQ(blacks[0]->getContentSize(), engine::Size(1280, 720));
  EXPECT_EQ(blacks[0]->getOpacity(), 0);
  advance(0.75f);
  // Half of the 1.5 s fade has passed: 0.75 / 1.5 * 255 = 127.5, with 3 steps allowed for frame
  // timing.
  EXPECT_NEAR(blacks[0]->getOpacity(), 128, 3);

  // A second tap, and rows ticked again, during the fade change nothing.
  tap(accept());
  // Off and on again leaves both rows ticked, the state that would otherwise enable Accept, so the
  // next tap shows that the fade keeps it disabled.
  tapTerms();
  tapTerms();
  tap(accept());
  advance(0.7f);
  EXPECT_EQ(findAll<PrivacyPopupScene>().size(), 1u) << "still fading at 1.45 s";
  // This brings the total to 1.55 s, just past the end of the fade. The black layer belongs to the
  // consent scene, so its pointer is not used from here on.
  advance(0.1f);
  EXPECT_TRUE(findAll<PrivacyPopupScene>().empty());
  EXPECT_EQ(findAll<MainScene>().size(), 1u);
  // Longer than a whole fade, so a second one begun by the taps above would have ended by now.
  advance(1.6f);
  EXPECT_EQ(findAll<MainScene>().size(), 1u) << "the menu is opened once";
}

}  // namespace
