/*
 * Shows one promotion as a picture with a caption, a store button and a close button. init() first
 * picks the promotion and copies its strings into members, then dims the screen and builds the
 * picture on that layer, so the later steps read only the members. The showing is reported once
 * the picture is built. A store tap is reported too and then handed to the host, and both buttons
 * end by removing the popup.
 */
#include "online/AdAppPopup.h"

#include "common/HostBridge.h"
#include "common/ScaleMenuItem.h"
#include "common/Util.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "host/Methods.h"
#include "online/CommonRPC.h"
#include "online/PopupFrame.h"

namespace {

constexpr float kCaptionY = 396;
constexpr float kCaptionMaxWidth = 664;
const engine::Color4B kButtonTextColour(72, 42, 20, 255);
const engine::Color4B kCaptionColour(255, 255, 255, 255);
// Where the buttons go around a picture that could not be loaded, so they stay apart.
const engine::Size kMissingPictureSize(700, 440);

}  // namespace

AdAppPopup* AdAppPopup::create() { return engine::createNode<AdAppPopup>(); }

bool AdAppPopup::init() {
  if (!Layer::init()) return false;
  // Comes before anything is built: with no promotion, init() fails while the popup has no
  // children and no report has been sent.
  if (!setPopupInfo()) {
    engine::log("AdAppPopup: no promotion to show");
    return false;
  }
  makeBlockMenu();
  setUi();
  return true;
}

bool AdAppPopup::setPopupInfo() {
  Util* util = Util::getInstance();
  if (util->popups.empty()) return false;
  int index = util->getPopupIndex();
  if (index < 0 || static_cast<size_t>(index) >= util->popups.size()) index = 0;
  const PopupInfo& promotion = util->popups[static_cast<size_t>(index)];
  // Stored by the picture fetch under the name its whole address gives, which is never a path.
  imageName = Util::getImageName(promotion.img_url + promotion.img);
  // Copied, because a later start-up answer clears Util::popups while this popup may still be
  // open.
  storePackage = promotion.package;
  reportPackage = promotion.package;
  caption = promotion.img_text;
  // Stored without wrapping; the range check above wraps it at the next opening. With 3
  // promotions, showing index 2 stores 3, and the next popup finds 3 >= 3 and starts again at 0.
  util->setPopupIndex(index + 1);
  return true;
}

void AdAppPopup::makeBlockMenu() { dimLayer = popupframe::makeBlockMenu(this); }

void AdAppPopup::setUi() {
  const popupframe::PictureWithButtons parts = popupframe::makePictureWithButtons(
      dimLayer, imageName, kMissingPictureSize, [this](engine::Ref* sender) { menuButtonCallback(sender); });
  if (parts.picture->getTexture() == nullptr) engine::log("AdAppPopup: no picture \"%s\"", imageName.c_str());
  engine::Sprite* picture = parts.picture;
  menu = parts.menu;
  const engine::Size size = picture->getContentSize();

  const char* storeText = Util::getLanguage() == "korean" ? "앱스토어 가기" : "Go to Store";
  popupframe::addButtonLabel(parts.button, storeText, 23, kButtonTextColour);

  engine::Label* captionLabel = popupframe::makeLabel(caption, 32, kCaptionColour);
  captionLabel->setPosition(size.width / 2, kCaptionY);
  popupframe::fitWidth(captionLabel, kCaptionMaxWidth);
  picture->addChild(captionLabel);

  popupframe::popIn(picture);

  Util* util = Util::getInstance();
  // The four numbers are home, list, banner and popup, so this counts as a popup showing. The last
  // argument is sent as popup_package for "show" and as click_package for "click".
  CommonRPC::getInstance()->setUserAction("show", util->getPackageID(), Util::getOS(), Util::getLanguage(), 0, 0,
                                          0, 1, reportPackage);
}

void AdAppPopup::menuButtonCallback(engine::Ref* sender) {
  popupframe::playClick();
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node == nullptr) return;
  switch (node->getTag()) {
    case kStoreTag: moveAppStore(storePackage); break;
    case kCloseTag: removeFromParentAndCleanup(true); break;
    default: break;
  }
}

void AdAppPopup::moveAppStore(std::string package) {
  Util* util = Util::getInstance();
  CommonRPC::getInstance()->setUserAction("click", util->getPackageID(), Util::getOS(), Util::getLanguage(), 0, 0,
                                          0, 1, reportPackage);
  // The game stands still while the store page is in front; the host's return to the
  // foreground resumes it. Without the method nothing opens, so nothing may freeze.
  engine::Director* director = engine::Director::getInstance();
  // Remembers whether this call did the pausing: a game that was already paused is not resumed
  // when the host call fails.
  const bool pauseHere = !director->isPaused() && hostbridge::hasMethod(host::kMoveAppStore);
  if (pauseHere) director->pause();
  if (!hostbridge::callVoid(host::kMoveAppStore, package) && pauseHere) director->resume();
  removeFromParentAndCleanup(true);
}
