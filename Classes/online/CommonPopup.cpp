/*
 * Builds a blocking message from one row of a table and closes it at a tap on its button. init()
 * settles the text size and picks the row by kind; buildKind() then stacks the dim layer, the
 * panel and, on the panel, the icon, texts and button. The tap runs the callback before the popup
 * removes itself.
 */
#include "online/CommonPopup.h"

#include <string>
#include <utility>

#include "common/ScaleMenuItem.h"
#include "engine/app/Director.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "online/PopupFrame.h"

namespace {

// One row of pictures, texts and heights. The file names are appended to folder, which therefore
// has to end in a slash; the heights are in the panel's coordinates, as the icon and texts are its
// children.
struct KindLayout {
  const char* folder;
  const char* panel;
  const char* icon;
  float iconY;
  float messageY;
  const char* messageKorean;
  const char* messageEnglish;
  const char* buttonKorean;
  const char* buttonEnglish;
  const char* secondLabel;  // nullptr: none
  float secondLabelY;
};

// By E_POPUP.
const KindLayout kKinds[] = {
    {"common/img/popup/network/", "popup_back_3.png", "icon_wifi.png", 285, 173,
     "네트워크 연결이 불안정해요.\n앱을 재실행해 주세요.", "Something went wrong.\nPlease try again.",
     "확인", "확인", nullptr, 0},
    {"common/img/popup/maintenance/", "popup_back_3.png", "icon_maintenance.png", 291, 187,
     "서비스 점검 중이에요.", "The app is current under\nmaintenance.", "확인", "OK",
     "(점검 일시 : 2021/02/03))", 150},
    {"common/img/popup/maintenance/", "popup_back_3.png", "icon_maintenance.png", 291, 116,
     "에러가 발생했어요.\n앱을 재실행해 주세요.", "Something went wrong.\nPlease try again.", "확인",
     "OK", nullptr, 0},
};

const engine::Color4B kMessageColour(73, 42, 21, 255);
const engine::Color4B kButtonColour(255, 255, 255, 255);
constexpr float kButtonY = 73;

}  // namespace

CommonPopup* CommonPopup::create(E_POPUP kind, std::function<void(int)> callback) {
  return engine::createNode<CommonPopup>(kind, std::move(callback));
}

// The names inside the parentheses are the parameters, so std::move(callback) empties the argument
// and not the member.
CommonPopup::CommonPopup(E_POPUP kind, std::function<void(int)> callback)
    : callback(std::move(callback)), kind(kind) {}

bool CommonPopup::init() {
  if (!Layer::init()) return false;
  // Set before the switch, because buildKind() reads it for the text sizes.
  isNarrow = engine::Director::getInstance()->getWinSize().width == 1024;
  switch (kind) {
    case POPUP_NETWORK_ERROR: setNetworkErrorUI(); break;
    case POPUP_MAINTENANCE: setMaintanenceUI(); break;
    case POPUP_RPC_EXCEPTION: setRPCExceptionUI(); break;
  }
  return true;
}

// Meant for one call per popup: a second would add another panel, since nothing here takes the
// first one down, and dimLayer and menu would be overwritten.
void CommonPopup::setNetworkErrorUI() { buildKind(POPUP_NETWORK_ERROR); }
void CommonPopup::setMaintanenceUI() { buildKind(POPUP_MAINTENANCE); }
void CommonPopup::setRPCExceptionUI() { buildKind(POPUP_RPC_EXCEPTION); }

void CommonPopup::makeBlockMenu() { dimLayer = popupframe::makeBlockMenu(this); }

void CommonPopup::buildKind(E_POPUP which) {
  // The kind is the row number, unchecked here, so the rows must stay in the order of E_POPUP; the
  // switch in init() keeps other values away. POPUP_MAINTENANCE = 1 reads the second row, the one
  // with a second label.
  const KindLayout& layout = kKinds[which];
  makeBlockMenu();
  const std::string folder = layout.folder;
  const bool korean = popupframe::isKorean();

  engine::Sprite* panel = engine::Sprite::create(folder + layout.panel);
  popupframe::addPanel(dimLayer, panel, kPanelTag);
  const engine::Size panelSize = panel->getContentSize();

  engine::Sprite* icon = engine::Sprite::create(folder + layout.icon);
  icon->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  icon->setPosition(panelSize.width / 2, layout.iconY);
  panel->addChild(icon);

  engine::Label* message = popupframe::makeLabel(korean ? layout.messageKorean : layout.messageEnglish,
                                                 isNarrow ? 26 : 36, kMessageColour);
  message->setPosition(panelSize.width / 2, layout.messageY);
  panel->addChild(message);
  if (layout.secondLabel) {
    engine::Label* second = popupframe::makeLabel(layout.secondLabel, isNarrow ? 22 : 32, kMessageColour);
    second->setPosition(panelSize.width / 2, layout.secondLabelY);
    panel->addChild(second);
  }

  menu = popupframe::addMenuOver(panel, 4);

  // The lambda holds a bare this; callbackMenuButtons() takes its own reference for the length of
  // the tap.
  ScaleMenuItem* button = ScaleMenuItem::create(
      folder + "button.png", [this](engine::Ref* sender) { callbackMenuButtons(sender); });
  button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  button->setPosition(panelSize.width / 2, kButtonY);
  button->setTag(kButtonTag);
  menu->addChild(button);
  popupframe::addButtonLabel(button, korean ? layout.buttonKorean : layout.buttonEnglish, isNarrow ? 23 : 32,
                             kButtonColour);

  // The panel keeps its full size; the pop-in only overshoots.
  popupframe::popIn(panel);
}

void CommonPopup::callbackMenuButtons(engine::Ref* sender) {
  popupframe::playClick();
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (node == nullptr || node->getTag() != kButtonTag) return;
  // The callback may take this popup off its scene; it must live to the end of the tap.
  engine::RefPtr<CommonPopup> keep(this);
  if (callback) {
    std::function<void(int)> call = callback;
    call(0);
  }
  removeFromParentAndCleanup(true);
}
