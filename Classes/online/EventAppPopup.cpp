#include "online/EventAppPopup.h"

#include <string>
#include <utility>

#include "common/ScaleMenuItem.h"
#include "common/Util.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "online/CommonRPC.h"
#include "online/PopupFrame.h"

namespace {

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
  const popupframe::PictureWithButtons parts = popupframe::makePictureWithButtons(
      dimLayer, getImageName(imgUrl), kMissingPictureSize,
      [this](engine::Ref* sender) { menuButtonCallback(sender); });
  if (parts.picture->getTexture() == nullptr) engine::log("EventAppPopup: no picture for \"%s\"", imgUrl.c_str());
  menu = parts.menu;
  popupframe::fitWidth(popupframe::addButtonLabel(parts.button, btnText, 23, kButtonTextColour), kLabelMaxWidth);

  popupframe::popIn(parts.picture);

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
