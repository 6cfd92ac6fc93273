#include "online/AdAppPopup.h"

#include "app/HostBridge.h"
#include "app/ScaleMenuItem.h"
#include "app/Util.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "host/Methods.h"
#include "online/CommonRPC.h"
#include "online/PopupFrame.h"

namespace {

constexpr const char* kFolder = "common/img/popup/adpopup/";
constexpr float kStartScale = 0.3f;
constexpr float kCaptionY = 396;
constexpr float kCaptionMaxWidth = 664;
constexpr float kButtonInset = 20;
constexpr float kButtonY = -5;
const engine::Color4B kButtonTextColour(72, 42, 20, 255);
const engine::Color4B kCaptionColour(255, 255, 255, 255);
// Where the buttons go around a picture that could not be loaded, so they stay apart.
const engine::Size kMissingPictureSize(700, 440);

}  // namespace

AdAppPopup* AdAppPopup::create() { return engine::createNode<AdAppPopup>(); }

bool AdAppPopup::init() {
  if (!Layer::init()) return false;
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
  storePackage = promotion.package;
  reportPackage = promotion.package;
  caption = promotion.img_text;
  util->setPopupIndex(index + 1);
  return true;
}

void AdAppPopup::makeBlockMenu() { dimLayer = popupframe::makeBlockMenu(this); }

void AdAppPopup::setUi() {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  engine::Sprite* picture = imageName.empty() ? engine::Sprite::create()
                                              : engine::Sprite::create(files.getWritablePath() + imageName);
  if (picture->getTexture() == nullptr) {
    engine::log("AdAppPopup: no picture \"%s\"", imageName.c_str());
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

  ScaleMenuItem* store = ScaleMenuItem::create(std::string(kFolder) + "button.png",
                                               [this](engine::Ref* sender) { menuButtonCallback(sender); });
  store->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  store->setPosition(size.width / 2, kButtonY);
  store->setTag(kStoreTag);
  menu->addChild(store);
  engine::Label* storeText = popupframe::makeLabel(
      Util::getLanguage() == "korean" ? "앱스토어 가기" : "Go to Store", 23, kButtonTextColour);
  storeText->setPosition(store->getContentSize().width / 2, store->getContentSize().height / 2);
  store->addChild(storeText);

  engine::Label* captionLabel = popupframe::makeLabel(caption, 32, kCaptionColour);
  captionLabel->setPosition(size.width / 2, kCaptionY);
  const float captionWidth = captionLabel->getContentSize().width;
  if (captionWidth > kCaptionMaxWidth) captionLabel->setScale(kCaptionMaxWidth / captionWidth);
  picture->addChild(captionLabel);

  popupframe::popIn(picture);

  Util* util = Util::getInstance();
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
  const bool pauseHere = !director->isPaused() && hostbridge::hasMethod(host::kMoveAppStore);
  if (pauseHere) director->pause();
  if (!hostbridge::callVoid(host::kMoveAppStore, package) && pauseHere) director->resume();
  removeFromParentAndCleanup(true);
}
