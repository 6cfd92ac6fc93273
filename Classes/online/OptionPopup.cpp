/*
 * Builds an options panel whose background and entries depend on the category, and routes its
 * button taps to one handler. init() chooses the panel picture, then buildLayout() creates the
 * dimmed layer and panel, the menu over the panel, the close button and the entries, in that order
 * because each step uses nodes made before it. The three layouts share this code and differ only
 * in the tables, which are indexed by category. A tap is told apart by the tag of the node that
 * sent it.
 */
#include "online/OptionPopup.h"

#include <utility>

#include "common/ScaleMenuItem.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "online/PopupFrame.h"

namespace {

constexpr const char* kFolder = "common/img/popup/option/";

// By E_CATEGORY.
constexpr const char* kPanels[] = {"popup_back_4.png", "popup_back_5.png", "popup_back_6.png"};

// One row makes one icon with a labelled button under the same x. The columns of x, the order of
// kPanels and the values of E_CATEGORY must stay in step.
struct Entry {
  int tag;
  const char* iconKorean;  // with "is_korean" 1
  const char* iconOther;
  const char* labelKorean;
  const char* labelEnglish;
  float x[3];  // by E_CATEGORY; 0: not in that layout
};

// In tag order.
constexpr Entry kEntries[] = {
    {OptionPopup::kLanguageTag, "icon_setup_language_en.png", "icon_setup_language_kr.png", "언어", "Language",
     {0, 133, 137}},
    {OptionPopup::kPrivacyTag, "icon_setup_privacy.png", "icon_setup_privacy.png", "개인정보방침",
     "Privacy Policy", {351, 535, 537}},
    {OptionPopup::kReviewTag, "icon_setup_review.png", "icon_setup_review.png", "앱 리뷰", "Rate us", {0, 0, 737}},
};

constexpr float kIconY = 203;
constexpr float kButtonY = 99;
constexpr float kCloseInset = 14;
constexpr float kLabelSize = 22;
const engine::Color4B kLabelColour(72, 42, 20, 255);

}  // namespace

OptionPopup* OptionPopup::create(E_CATEGORY category, std::function<void(int)> callback) {
  return engine::createNode<OptionPopup>(category, std::move(callback));
}

OptionPopup::OptionPopup(E_CATEGORY category, std::function<void(int)> callback)
    : callback(std::move(callback)), category(category) {}

bool OptionPopup::init() {
  if (!Layer::init()) return false;
  // The switch doubles as a range check: a value outside 0 to 2 matches no case, so neither
  // kPanels nor the x columns are read out of bounds. init() still answers true, leaving an empty
  // layer.
  switch (category) {
    case CATEGORY_TWO:
    case CATEGORY_THREE:
    case CATEGORY_FOUR: path = std::string(kFolder) + kPanels[category]; break;
  }
  switch (category) {
    case CATEGORY_TWO: setUITwo(); break;
    case CATEGORY_THREE: setUIThree(); break;
    case CATEGORY_FOUR: setUIFour(); break;
  }
  return true;
}

void OptionPopup::setUITwo() { buildLayout(); }
void OptionPopup::setUIThree() { buildLayout(); }
void OptionPopup::setUIFour() { buildLayout(); }

// Needs path to be set already, and sets the panel that the menu, close button, icons and pop-in
// rely on.
void OptionPopup::makeBlockMenu() {
  dimLayer = popupframe::makeBlockMenu(this);
  panel = engine::Sprite::create(path);
  popupframe::addPanel(dimLayer, panel, kPanelTag);
}

void OptionPopup::createMenu() {
  menu = popupframe::addMenuOver(panel, 4);
}

void OptionPopup::createCloseButton() {
  ScaleMenuItem* close = ScaleMenuItem::create(std::string(kFolder) + "button_close.png",
                                               [this](engine::Ref* sender) { callbackMenuButtons(sender); });
  const engine::Size size = panel->getContentSize();
  close->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  // Measured from the panel's own size, so it follows the picture: on an 800 by 400 panel the
  // button's centre lands at (786, 386).
  close->setPosition(size.width - kCloseInset, size.height - kCloseInset);
  close->setTag(kCloseTag);
  menu->addChild(close);
}

void OptionPopup::showAnimationPopup() { popupframe::popIn(panel); }

void OptionPopup::buildLayout() {
  makeBlockMenu();
  createMenu();
  createCloseButton();
  const bool korean = popupframe::isKorean();
  for (const Entry& entry : kEntries) {
    // The privacy row gives 351, 535 or 537 for categories 0, 1 and 2; the review row gives 0, 0
    // and 737, so it appears in the last one alone. Zero means absent, so no entry can be placed
    // at x 0.
    const float x = entry.x[category];
    if (x == 0) continue;
    // The language row pairs the Korean interface with the "en" picture and the others with the
    // "kr" one, so the icon differs from the language in use.
    engine::Sprite* icon =
        engine::Sprite::create(std::string(kFolder) + (korean ? entry.iconKorean : entry.iconOther));
    icon->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    icon->setPosition(x, kIconY);
    panel->addChild(icon, 2);

    ScaleMenuItem* button = ScaleMenuItem::create(std::string(kFolder) + "button.png",
                                                  [this](engine::Ref* sender) { callbackMenuButtons(sender); });
    button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    button->setPosition(x, kButtonY);
    button->setTag(entry.tag);
    menu->addChild(button);
    popupframe::addButtonLabel(button, korean ? entry.labelKorean : entry.labelEnglish, kLabelSize, kLabelColour);
  }
  // The panel keeps its full size; the pop-in only overshoots.
  showAnimationPopup();
}

void OptionPopup::callbackMenuButtons(engine::Ref* sender) {
  popupframe::playClick();
  auto* node = dynamic_cast<engine::Node*>(sender);
  // The click has sounded by now, but a sender that is not a node has no tag to act on.
  if (node == nullptr) return;
  const int tag = node->getTag();
  // The callback may take this popup off its scene; it must live to the end of the tap.
  engine::RefPtr<OptionPopup> keep(this);
  // Calling a copy keeps the function alive even if the member is replaced during the call.
  std::function<void(int)> call = callback;
  switch (tag) {
    case kLanguageTag:
    case kReviewTag:
      if (call) call(tag);
      removeFromParentAndCleanup(true);
      break;
    case kPrivacyTag:
      // With the panel left open, each further tap calls again.
      if (call) call(tag);
      break;
    case kCloseTag: removeFromParentAndCleanup(true); break;
    default: break;
  }
}
