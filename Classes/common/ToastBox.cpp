/*
 * Builds a modal message box and closes it on a button press. The create overloads go through
 * make(), which stores the callbacks and the animation flag before setContents() lays out the
 * dimmed layer, the panel, the labels and the buttons. A press reaches menuButtonCallback(), which
 * tells the box's own callback or, without one, the delegate, and then removes the box.
 * Util::currentToast points at the newest box from its creation until it is pressed, leaves its
 * scene or is destroyed.
 */
#include "common/ToastBox.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/EffectSound.h"
#include "common/UiStyle.h"
#include "common/Util.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

namespace {

using ui::kFont;
constexpr engine::Color4B kTextColour{72, 42, 20, 255};
constexpr const char* kPanelPicture = "image/toast/background.png";
constexpr const char* kButtonPicture = "image/toast/button.png";
using ui::kClickSound;

// Layout, in design points.
constexpr float kMessageSize = 25;
constexpr float kTitleSize = 26;
constexpr float kButtonLabelSize = 23;
constexpr float kMinWidthOneButton = 450;
constexpr float kMinWidthTwoButtons = 512;
constexpr float kMaxMessageWidth = 600;
constexpr float kPanelMarginX = 60;        // panel width beyond the message
constexpr float kPanelExtraHeight = 131;   // panel height beyond the message
constexpr float kTitleExtraHeight = 50;    // and beyond that with a title
constexpr float kButtonLabelMargin = 20;   // a label stays this much narrower than its button
constexpr float kButtonY = 50;
constexpr float kButtonGap = 50;           // from the panel's middle to a button's edge
constexpr float kPressedScale = 1.05f;
constexpr float kAnimatedStartScale = 0.7f;
constexpr float kPopInSeconds = 0.3f;
// Alpha out of 255, so the screen behind is covered with about 39 % black.
constexpr int kDimOpacity = 100;
constexpr int kTouchBlockers = 8;          // full-screen menus that take every touch outside the box

bool hasText(const char* text) { return text != nullptr && text[0] != '\0'; }
std::string textOf(const char* text) { return text ? std::string(text) : std::string(); }

engine::Label* makeLabel(const char* text, float size) {
  engine::Label* label = engine::Label::createWithTTF(textOf(text), kFont, size);
  label->setTextColor(kTextColour);
  return label;
}

}  // namespace

// The width follows the message but keeps a minimum, the height has none. A 300 by 30 message with
// one button and no title gives 450 by 161; a 600 by 60 one with a title and two buttons gives 660
// by 241.
engine::Size ToastBox::panelSize(const engine::Size& message, bool hasTitle, bool twoButtons) {
  float minWidth = twoButtons ? kMinWidthTwoButtons : kMinWidthOneButton;
  float height = message.height + kPanelExtraHeight + (hasTitle ? kTitleExtraHeight : 0);
  return engine::Size(std::max(message.width + kPanelMarginX, minWidth), height);
}

// Shrinks a long label in proportion and never enlarges a short one. A label 240 wide on a button
// 200 wide fits at 180 / 240 = 0.75, and 23 * 0.75 = 17.25 is cut to 17. An empty label has width
// 0 and keeps the full size, which also avoids the division by zero.
int ToastBox::buttonLabelSize(float buttonWidth, float labelWidth) {
  float fit = labelWidth > 0 ? (buttonWidth - kButtonLabelMargin) / labelWidth : 1.0f;
  return static_cast<int>(kButtonLabelSize * std::min(fit, 1.0f));
}

ToastBox* ToastBox::make(ButtonCallback onButton, ShownCallback onShown, const char* title,
                         const char* message, const char* button0, const char* button1, bool animated) {
  ToastBox* box = engine::createNode<ToastBox>();
  if (box == nullptr) return nullptr;
  box->delegate = nullptr;
  box->onButton = std::move(onButton);
  box->onShown = std::move(onShown);
  box->animated = animated;
  // Last, because setContents() reads the animated flag to choose the panel's starting scale and
  // whether to run the pop-in. Without animation nothing calls onShown.
  box->setContents(title, message, button0, button1);
  return box;
}

ToastBox* ToastBox::create(const char* message, const char* button0, const char* button1, bool animated) {
  return make(nullptr, nullptr, nullptr, message, button0, button1, animated);
}

ToastBox* ToastBox::create(ButtonCallback onButton, const char* message, const char* button0,
                           const char* button1, bool animated) {
  return make(std::move(onButton), nullptr, nullptr, message, button0, button1, animated);
}

ToastBox* ToastBox::create(ButtonCallback onButton, const char* title, const char* message,
                           const char* button0, const char* button1, bool animated) {
  return make(std::move(onButton), nullptr, title, message, button0, button1, animated);
}

ToastBox* ToastBox::create(ShownCallback onShown, const char* message, const char* button0,
                           const char* button1, bool animated) {
  return make(nullptr, std::move(onShown), nullptr, message, button0, button1, animated);
}

// A box is registered as current when it is created, before it has a scene, so one destroyed
// without ever being shown must clear the pointer here.
ToastBox::~ToastBox() { forgetIfCurrent(); }

// A box that has left its scene can stay alive while something retains it, so the pointer is
// cleared here and not only in the destructor.
void ToastBox::onExit() {
  engine::Layer::onExit();
  forgetIfCurrent();
}

// Only this box: a newer box may have taken the place already.
void ToastBox::forgetIfCurrent() {
  // Reads s_player directly: getInstance() would build a new Util if a box is destroyed after the
  // old one has gone.
  if (Util::s_player != nullptr && Util::s_player->currentToast == this) Util::s_player->currentToast = nullptr;
}

void ToastBox::setContents(const char* title, const char* message, const char* button0, const char* button1) {
  Util::getInstance()->currentToast = this;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  bool withTitle = hasText(title);
  bool twoButtons = hasText(button1);

  engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity));
  addChild(dim);
  for (int i = 0; i < kTouchBlockers; ++i) {
    // Each blocker is as large as the dimmed layer and sits at its middle, with its menu at the
    // origin, so together they cover the layer exactly.
    engine::MenuItem* blocker = engine::MenuItem::create();
    blocker->setContentSize(dim->getContentSize());
    blocker->setPosition(dim->getContentSize().width / 2, dim->getContentSize().height / 2);
    engine::Menu* menu = engine::Menu::create(blocker, nullptr);
    menu->setPosition(engine::Vec2::ZERO);
    dim->addChild(menu);
  }

  engine::Label* messageLabel = makeLabel(message, kMessageSize);
  messageLabel->setAlignment(withTitle ? engine::TextHAlignment::LEFT : engine::TextHAlignment::CENTER);
  // Only a message wider than the limit is given a fixed width; a short one keeps its natural
  // size. The size is read again after this, so that the panel is built around the wrapped text.
  if (messageLabel->getContentSize().width > kMaxMessageWidth) messageLabel->setDimensions(kMaxMessageWidth, 0);
  const engine::Size messageSize = messageLabel->getContentSize();

  const engine::Size size = panelSize(messageSize, withTitle, twoButtons);
  panel = engine::Scale9Sprite::create(kPanelPicture);
  panel->setContentSize(size);
  panel->setPosition(win.width / 2, win.height / 2);
  panel->setScale(animated ? kAnimatedStartScale : 1.0f);
  addChild(panel);

  // Centre of the message, counted from the panel's bottom edge, with 30 points left above the
  // text. For a 30 high message without a title the panel is 161 high and y is 161 - 15 - 30 =
  // 116. A title moves it down by one and a half title heights.
  int y = static_cast<int>(size.height - messageSize.height * 0.5f - 30);
  if (withTitle) {
    engine::Label* titleLabel = makeLabel(title, kTitleSize);
    titleLabel->setAlignment(engine::TextHAlignment::CENTER);
    titleLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    float titleHeight = titleLabel->getContentSize().height;
    titleLabel->setPosition(size.width / 2, size.height - (titleHeight + 40));
    panel->addChild(titleLabel, 2);
    y = static_cast<int>(static_cast<float>(y) - titleHeight * 1.5f);
  }
  messageLabel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  messageLabel->setPosition(size.width * 0.5f, static_cast<float>(y));
  panel->addChild(messageLabel, 2);

  if (animated) {
    // The pop-in scales the panel alone, so the dimmed layer stays at full size. The raw this is
    // held by an action of the panel, which is a child of this box.
    panel->runAction(engine::Sequence::create(
        engine::EaseBackOut::create(engine::ScaleTo::create(kPopInSeconds, 1.0f)),
        engine::CallFunc::create([this] {
          if (onShown) onShown(true);
        }),
        nullptr));
  }

  engine::Menu* buttons = engine::Menu::create();
  buttons->setPosition(engine::Vec2::ZERO);
  panel->addChild(buttons, 3);
  // The first button is added even when its text is empty or null, so the lookup by tag 0 below
  // finds an item. Tags 0 and 1 are also the numbers that the callback or delegate receives.
  addButton(buttons, 0, button0, true);
  if (twoButtons) addButton(buttons, 1, button1, false);

  auto* first = buttons->getChildByTag<engine::MenuItem*>(0);
  auto* second = buttons->getChildByTag<engine::MenuItem*>(1);
  if (second == nullptr) {
    first->setPosition(size.width * 0.5f, kButtonY);
  } else {
    // Each button is placed by its own half width, which leaves twice kButtonGap between their
    // inner edges. On a panel 600 wide with buttons 200 wide, the centres are at 300 - 150 = 150
    // and 300 + 150 = 450.
    float half = first->getContentSize().width * 0.5f;
    first->setPosition(size.width * 0.5f - (half + kButtonGap), kButtonY);
    second->setPosition(size.width * 0.5f + second->getContentSize().width * 0.5f + kButtonGap, kButtonY);
  }
}

void ToastBox::addButton(engine::Node* menu, int tag, const char* text, bool shiftPressed) {
  engine::Sprite* normal = engine::Sprite::create(kButtonPicture);
  engine::Sprite* pressed = engine::Sprite::create(kButtonPicture);
  const engine::Size look = normal->getContentSize();

  // This label is never added to anything: it only gives the width at full size, from which the
  // final font size is worked out.
  engine::Label* measured = makeLabel(text, kButtonLabelSize);
  float fontSize = static_cast<float>(buttonLabelSize(look.width, measured->getContentSize().width));
  // The normal and pressed pictures each get their own label, as a node can have only one parent.
  for (engine::Sprite* sprite : {normal, pressed}) {
    engine::Label* label = makeLabel(text, fontSize);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setPosition(look.width / 2, look.height / 2);
    sprite->addChild(label);
  }

  auto* item = engine::MenuItemSprite::create(normal, pressed,
                                              [this](engine::Ref* sender) { menuButtonCallback(sender); });
  // The 0.025 below is half of the extra 5 % and has to change with kPressedScale: a picture 200
  // wide grows by 10 and moves 5 to the left.
  pressed->setScale(kPressedScale);
  // Grows about its centre; the second button's pressed look grows from its corner.
  if (shiftPressed) pressed->setPosition(-0.025f * look.width, -0.025f * look.height);
  item->setTag(tag);
  menu->addChild(item);
}

void ToastBox::menuButtonCallback(engine::Ref* sender) {
  sound::playEffect(kClickSound);
  // Done before the callback runs, so the callback no longer finds this box as the current one and
  // may register another.
  forgetIfCurrent();
  // The callback may remove this box or put another in its place.
  engine::RefPtr<ToastBox> keep(this);
  auto* node = dynamic_cast<engine::Node*>(sender);
  // A sender that is not a node counts as the first button.
  int tag = node ? node->getTag() : 0;
  if (onButton) {
    // Runs from a copy, so the callback may replace or clear onButton without destroying the
    // function that is being executed.
    ButtonCallback callback = onButton;
    callback(this, tag);
  } else if (delegate != nullptr) {
    delegate->clickedButtonAtIndex(this, tag);
  }
  // Runs after the callback or delegate, which therefore still gets a complete box. The reference
  // held above keeps the object valid until this function returns.
  removeFromParentAndCleanup(true);
}
