/*
 * Shows the consent popup and holds the tick state in the scene tree itself: a row counts as
 * ticked while its highlight is visible. init builds the pictures with setUi and then the buttons
 * with setMenu, and both use the same row heights so that the touch areas lie on the pictures.
 * Each button reports to menuButtonCallbacks, which chooses the handler by tag. A tap on a row
 * flips its pictures and refreshes Accept; Accept locks the menu, stores the consent and, after
 * the fade, replaces the scene.
 */
#include "online/PrivacyPopupScene.h"

#include <string>
#include <utility>

#include "common/SceneTable.h"
#include "common/Util.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Ref.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "online/CommonRPC.h"
#include "online/PopupFrame.h"

namespace {

constexpr const char* kFolder = "common/img/popup/privacy/";
const engine::Color4B kTextColour(73, 42, 21, 255);

// Rows, from the popup's top edge.
constexpr float kTitleY = 65;
// Node y grows upward, so these heights are subtracted from the popup's height: with a height of
// 500 the terms row stands at 335 and the privacy row at 247.
constexpr float kTermsRowY = 165;
constexpr float kPrivacyRowY = 253;
constexpr float kPrivacyViewY = 254;
constexpr float kAcceptY = 351;
constexpr float kRowTextX = 126;
constexpr float kCheckX = 98;
constexpr float kTouchRowX = 76;
// Anchored at its left middle, the area runs from x 76 to 576, over the check box at 98 and the
// text start at 126, and short of the View label's centre. The rows are 88 apart, so areas 70 high
// leave 18 between them and one tap cannot hit both.
const engine::Size kTouchRowSize(500, 70);
constexpr float kViewXKorean = 664;
constexpr float kViewXEnglish = 720;
constexpr float kFadeSeconds = 1.5f;

std::string picture(const char* name) { return std::string(kFolder) + name; }

engine::Label* makeText(const std::string& text, float size) {
  return popupframe::makeLabel(text, size, kTextColour);
}

}  // namespace

engine::Scene* PrivacyPopupScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (PrivacyPopupScene* layer = engine::createNode<PrivacyPopupScene>()) scene->addChild(layer);
  return scene;
}

bool PrivacyPopupScene::init() {
  if (!Layer::init()) return false;
  // setUi must come first: setMenu looks the popup up by its tag and, without it, returns with
  // menu still nullptr.
  setUi();
  setMenu();
  return true;
}

void PrivacyPopupScene::setUi() {
  const bool korean = popupframe::isKorean();
  const engine::Vec2 centre = popupframe::windowCentre();

  engine::Sprite* background = engine::Sprite::create(picture("background.jpg"));
  background->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  background->setPosition(centre);
  addChild(background, 0);

  engine::Sprite* popup = engine::Sprite::create(picture(korean ? "popup.png" : "popup_en.png"));
  popup->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  popup->setPosition(centre);
  addChild(popup, 1, kPopupTag);
  const float pw = popup->getContentSize().width;
  const float ph = popup->getContentSize().height;

  engine::Label* title =
      makeText(korean ? "서비스 약관 / 개인정보 보호 정책" : "Term of Service / Privacy Policy", 31);
  title->setPosition(pw / 2, ph - kTitleY);
  popup->addChild(title, 3);

  const char* highlightPicture = korean ? "form_select.png" : "form_select_en.png";
  for (auto [tag, y] : {std::pair<int, float>{kTermsHighlightTag, kTermsRowY}, {kPrivacyHighlightTag, kPrivacyRowY}}) {
    engine::Sprite* highlight = engine::Sprite::create(picture(highlightPicture));
    highlight->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    highlight->setPosition(pw / 2, ph - y);
    highlight->setVisible(false);
    popup->addChild(highlight, 0, tag);
  }

  const char* termsText =
      korean ? "서비스 이용 약관 동의 (필수)" : "I've read and accept the terms of Service (Rquired)";
  const char* privacyText =
      korean ? "개인정보 수집 및 이용 동의 (필수)" : "I've read and Accept the Privacy Policy (Required)";
  for (auto [text, y] : {std::pair<const char*, float>{termsText, kTermsRowY}, {privacyText, kPrivacyRowY}}) {
    engine::Label* row = makeText(text, 20);
    row->setAnchorPoint(engine::Vec2(0, 0.5f));
    row->setPosition(kRowTextX, ph - y);
    popup->addChild(row, 3);
  }

  for (float y : {kTermsRowY, kPrivacyRowY}) {
    engine::Sprite* frame = engine::Sprite::create(picture(korean ? "form.png" : "form_en.png"));
    frame->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    frame->setPosition(pw / 2, ph - y);
    popup->addChild(frame, 0);
  }

  // The empty box carries no tag and stays visible; the mark over it starts hidden. The mark's tag
  // is its row's highlight tag minus 5, which clickTermBox relies on.
  for (auto [tag, y] : {std::pair<int, float>{kTermsCheckTag, kTermsRowY}, {kPrivacyCheckTag, kPrivacyRowY}}) {
    engine::Sprite* box = engine::Sprite::create(picture("check.png"));
    box->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    box->setPosition(kCheckX, ph - y);
    popup->addChild(box, 3);
    engine::Sprite* mark = engine::Sprite::create(picture("check_select.png"));
    mark->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    mark->setPosition(kCheckX, ph - y);
    mark->setVisible(false);
    popup->addChild(mark, 3, tag);
  }
}

void PrivacyPopupScene::setMenu() {
  engine::Node* popup = getChildByTag(kPopupTag);
  if (popup == nullptr) return;
  const bool korean = popupframe::isKorean();
  const float pw = popup->getContentSize().width;
  const float ph = popup->getContentSize().height;
  auto onTap = [this](engine::Ref* sender) { menuButtonCallbacks(sender); };

  menu = engine::Menu::create();
  menu->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
  menu->setPosition(0, 0);
  popup->addChild(menu, 2);

  for (auto [tag, y] : {std::pair<int, float>{kTermsRowTag, kTermsRowY}, {kPrivacyRowTag, kPrivacyRowY}}) {
    // An item without a picture: it lays a touch area over what setUi drew, for the whole row and
    // not just the check box.
    engine::MenuItem* row = engine::MenuItem::create(onTap);
    row->setContentSize(kTouchRowSize);
    row->setAnchorPoint(engine::Vec2(0, 0.5f));
    row->setPosition(kTouchRowX, ph - y);
    row->setTag(tag);
    menu->addChild(row);
  }

  const float viewX = korean ? kViewXKorean : kViewXEnglish;
  for (auto [tag, y] : {std::pair<int, float>{kTermsViewTag, kTermsRowY}, {kPrivacyViewTag, kPrivacyViewY}}) {
    engine::MenuItemLabel* view = engine::MenuItemLabel::create(makeText(korean ? "읽기" : "View", 21), onTap);
    view->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    view->setPosition(viewX, ph - y);
    view->setTag(tag);
    menu->addChild(view);
  }

  // The off picture is the normal one while Accept is disabled; clickTermBox swaps the two once
  // both rows are ticked. The disabled start matches the two hidden highlights.
  engine::MenuItemSprite* accept = engine::MenuItemSprite::create(
      engine::Sprite::create(picture("button_off.png")), engine::Sprite::create(picture("button_on.png")), onTap);
  accept->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  accept->setPosition(pw / 2, ph - kAcceptY);
  accept->setTag(kAcceptTag);
  accept->setEnabled(false);
  menu->addChild(accept);
  engine::Label* acceptText = makeText(korean ? "확인" : "Accept", 27);
  acceptText->setPosition(accept->getContentSize().width / 2, accept->getContentSize().height / 2);
  accept->addChild(acceptText, 3);
}

void PrivacyPopupScene::menuButtonCallbacks(engine::Ref* sender) {
  popupframe::playClick();
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node == nullptr) return;
  switch (node->getTag()) {
    case kTermsRowTag: clickTermBox(kTermsHighlightTag); break;
    case kPrivacyRowTag: clickTermBox(kPrivacyHighlightTag); break;
    case kTermsViewTag: clickViewBox(kTermsViewTag); break;
    case kPrivacyViewTag: clickViewBox(kPrivacyViewTag); break;
    case kAcceptTag: clickAcceptButton(); break;
    default: break;
  }
}

void PrivacyPopupScene::clickTermBox(int tag) {
  engine::Node* popup = getChildByTag(kPopupTag);
  if (popup == nullptr) return;
  // Flips the highlight and the check mark together: 9 also flips 4, and 10 also flips 5. Each
  // node is inverted from its own state, so they stay in step because both start hidden and
  // nothing else here changes their visibility.
  for (int flip : {tag, tag - 5}) {
    if (engine::Node* node = popup->getChildByTag(flip)) node->setVisible(!node->isVisible());
  }
  // Read after the flip, so it includes the tap just made. Ticking terms alone gives false;
  // ticking privacy as well gives true and turns Accept on; unticking either turns it off again.
  const bool both = isCheckEnable();
  auto* accept = menu ? dynamic_cast<engine::MenuItemSprite*>(menu->getChildByTag(kAcceptTag)) : nullptr;
  if (accept == nullptr) return;
  accept->setEnabled(both);
  accept->setNormalImage(engine::Sprite::create(picture(both ? "button_on.png" : "button_off.png")));
  accept->setSelectedImage(engine::Sprite::create(picture(both ? "button_off.png" : "button_on.png")));
}

void PrivacyPopupScene::clickViewBox(int tag) {
  const char* language = popupframe::isKorean() ? "kr" : "en";
  // Any tag other than kPrivacyViewTag opens the service page.
  const char* page = tag == kPrivacyViewTag ? "privacy" : "service";
  std::string address = "http://" + CommonRPC::getPolicyHost() + "/policy/" + language + "/" + page + "/";
  Util::getInstance()->openNativeWebView(address);
}

void PrivacyPopupScene::clickAcceptButton() {
  // The whole menu goes off, so no row can enable Accept again during the fade.
  if (menu) menu->setEnabled(false);
  if (auto* accept = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kAcceptTag)) : nullptr) {
    accept->setEnabled(false);
  }
  engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
  // Stored and flushed before the fade starts, so the consent does not depend on the scene change
  // being reached.
  store.setBoolForKey("isCheckPrivacy", true);
  store.flush();

  engine::LayerColor* black = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0), 1280, 720);
  addChild(black, 100);
  black->runAction(engine::Sequence::create(engine::FadeIn::create(kFadeSeconds), engine::RemoveSelf::create()));

  // Runs on this layer and not on the black one, which removes itself after the same 1.5 seconds.
  // When no menu scene is made, the current scene stays. The inner menu is a local scene pointer,
  // not the field.
  runAction(engine::Sequence::create(engine::DelayTime::create(kFadeSeconds), engine::CallFunc::create([] {
                                       if (engine::Scene* menu = SceneTable::createMenuScene())
                                         engine::Director::getInstance()->replaceScene(menu);
                                     })));
}

// A missing popup or highlight counts as unticked, so an incomplete popup cannot enable Accept.
bool PrivacyPopupScene::isCheckEnable() {
  engine::Node* popup = getChildByTag(kPopupTag);
  if (popup == nullptr) return false;
  engine::Node* terms = popup->getChildByTag(kTermsHighlightTag);
  engine::Node* privacy = popup->getChildByTag(kPrivacyHighlightTag);
  return terms && privacy && terms->isVisible() && privacy->isVisible();
}
