#include "online/EventAppPopup.h"

#include <string>
#include <utility>

#include "app/ScaleMenuItem.h"
#include "app/Util.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "online/CommonRPC.h"
#include "online/PopupFrame.h"

namespace {

constexpr const char* kFolder = "common/img/popup/adpopup/";
constexpr float kStartScale = 0.3f;
constexpr float kButtonInset = 20;
constexpr float kButtonY = -5;
constexpr float kLabelMaxWidth = 124;
const engine::Color4B kButtonTextColour(72, 42, 20, 255);
// Where the buttons go around a picture that could not be loaded, so they stay apart.
const engine::Size kMissingPictureSize(560, 400);

}  // namespace

EventAppPopup* EventAppPopup::create(std::function<void()> onClose) {
  return engine::createNode<EventAppPopup>(std::move(onClose));
}

EventAppPopup::EventAppPopup(std::function<void()> onClose) : onClose(std::move(onClose)) {}

bool EventAppPopup::init() {
  if (!Layer::init()) return false;
  if (!setPopupInfo()) return false;
  makeBlockMenu();
  setUi();
  return true;
}

bool EventAppPopup::setPopupInfo() {
  Util* util = Util::getInstance();
  if (util->events.empty()) {
    engine::log("EventAppPopup: no event to show");
    // A copy: the callback may start the next popup, which may be made from this one's creator.
    std::function<void()> call = onClose;
    if (call) call();
    return false;
  }
  const EventInfo& event = util->events.front();
  imgUrl = event.img_url;
  btnText = event.btn_text;
  eventLink = event.event_link;
  eventName = event.event_name;
  return true;
}

void EventAppPopup::makeBlockMenu() { dimLayer = popupframe::makeBlockMenu(this); }

std::string EventAppPopup::getImageName(std::string url) { return Util::getImageName(std::move(url)); }

void EventAppPopup::setUi() {
  const std::string name = getImageName(imgUrl);
  engine::FileUtils& files = engine::FileUtils::getInstance();
  engine::Sprite* picture =
      name.empty() ? engine::Sprite::create() : engine::Sprite::create(files.getWritablePath() + name);
  if (picture->getTexture() == nullptr) {
    engine::log("EventAppPopup: no picture for \"%s\"", imgUrl.c_str());
    picture->setContentSize(kMissingPictureSize);
  }
  picture->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  picture->setPosition(popupframe::windowCentre());
  picture->setScale(kStartScale);
  dimLayer->addChild(picture, 1, kPictureTag);
  const engine::Size size = picture->getContentSize();

  menu = engine::Menu::create();
  menu->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
  menu->setPosition(0, 0);
  menu->setContentSize(size);
  picture->addChild(menu, 2);

  ScaleMenuItem* close = ScaleMenuItem::create(std::string(kFolder) + "button_close.png",
                                               [this](engine::Ref* sender) { menuButtonCallback(sender); });
  close->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  close->setPosition(size.width - kButtonInset, size.height - kButtonInset);
  close->setTag(kCloseTag);
  menu->addChild(close);

  ScaleMenuItem* button = ScaleMenuItem::create(std::string(kFolder) + "button.png",
                                                [this](engine::Ref* sender) { menuButtonCallback(sender); });
  button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  button->setPosition(size.width / 2, kButtonY);
  button->setTag(kEventTag);
  menu->addChild(button);
  engine::Label* label = popupframe::makeLabel(btnText, 23, kButtonTextColour);
  label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
  const float labelWidth = label->getContentSize().width;
  if (labelWidth > kLabelMaxWidth) label->setScale(kLabelMaxWidth / labelWidth);
  button->addChild(label);

  popupframe::popIn(picture);

  Util* util = Util::getInstance();
  CommonRPC::getInstance()->setEventAction(util->getPackageID(), Util::getOS(), Util::getLanguage(), "show",
                                           eventName);
}

std::string EventAppPopup::snoozeKey(const std::string& tblKey, float fixDate) {
  // The date stamp with six decimals, as the start-up answer's reader looks it up.
  return "event_" + tblKey + "_" + std::to_string(static_cast<double>(fixDate));
}

void EventAppPopup::snoozeFrontEvent() {
  Util* util = Util::getInstance();
  if (util->events.empty()) return;
  const EventInfo& event = util->events.front();
  const float until = util->serverTime + event.interval;
  engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
  store.setFloatForKey(snoozeKey(event.tbl_key, event.fix_date), until);
  store.flush();
}

void EventAppPopup::menuButtonCallback(engine::Ref* sender) {
  popupframe::playClick();
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node == nullptr) return;
  // The callback may take this popup off its scene; it must live to the end of the tap.
  engine::RefPtr<EventAppPopup> keep(this);
  switch (node->getTag()) {
    case kEventTag:
      // The menu moves on when the host reports the user's return from the page.
      snoozeFrontEvent();
      moveEventPage(eventLink);
      removeFromParentAndCleanup(true);
      break;
    case kCloseTag:
      if (onClose) {
        snoozeFrontEvent();
        std::function<void()> call = onClose;
        call();
      }
      removeFromParentAndCleanup(true);
      break;
    default: break;
  }
}

void EventAppPopup::moveEventPage(std::string link) {
  Util* util = Util::getInstance();
  util->moveEventWebView(std::move(link));
  CommonRPC::getInstance()->setEventAction(util->getPackageID(), Util::getOS(), Util::getLanguage(), "click",
                                           eventName);
}
