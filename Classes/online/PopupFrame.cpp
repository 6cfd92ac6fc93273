/*
 * Builds the shared parts of the popups: a dim layer that holds touch blockers, a panel or picture
 * above them, and menus, labels and effects for the buttons. makeBlockMenu comes first, since
 * addPanel and makePictureWithButtons put their sprite into the layer it returns. A picture starts
 * small and stays so until the caller runs popIn on it. Apart from makeLabel, whose label the
 * caller must still add to a node, the builders return nodes that already have a parent.
 */
#include "online/PopupFrame.h"

#include "common/EffectSound.h"
#include "common/ScaleMenuItem.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kPictureFolder = "common/img/popup/adpopup/";
constexpr float kPictureStartScale = 0.3f;
constexpr float kPictureButtonInset = 20;
constexpr float kPictureButtonY = -5;

}  // namespace

namespace popupframe {

engine::LayerColor* makeBlockMenu(engine::Node* popup) {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  engine::LayerColor* dim =
      engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity), win.width, win.height);
  // Only the screen is dimmed: the panel or picture on it keeps its full opacity.
  dim->setCascadeOpacityEnabled(false);
  popup->addChild(dim, 0, kDimTag);
  // Each blocker is an item without a callback, as large as the dim layer, in a menu of its own.
  // They sit at z 0, below the panel that addPanel puts at z 1, so buttons on the panel are above
  // them.
  for (int i = 0; i < kTouchBlockers; ++i) {
    engine::MenuItem* blocker = engine::MenuItem::create();
    blocker->setContentSize(dim->getContentSize());
    blocker->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    blocker->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::createWithItem(blocker);
    menu->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    menu->setPosition(0, 0);
    dim->addChild(menu, 0);
  }
  return dim;
}

void addPanel(engine::LayerColor* dim, engine::Sprite* panel, int tag) {
  panel->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  panel->setPosition(windowCentre());
  dim->addChild(panel, 1, tag);
}

PictureWithButtons makePictureWithButtons(engine::LayerColor* dim, const std::string& imageName,
                                          const engine::Size& missingSize,
                                          const std::function<void(engine::Ref*)>& onTap) {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  engine::Sprite* picture = imageName.empty() ? engine::Sprite::create()
                                              : engine::Sprite::create(files.getWritablePath() + imageName);
  if (picture->getTexture() == nullptr) picture->setContentSize(missingSize);
  picture->setScale(kPictureStartScale);
  addPanel(dim, picture, kPictureTag);
  // Content size does not include the scale, so the buttons are laid out for the picture at full
  // size; being its descendants, they grow with it. A 600 by 400 picture puts the close button at
  // (580, 380) and the main button at (300, -5), its centre just below the lower edge.
  const engine::Size size = picture->getContentSize();

  engine::Menu* menu = addMenuOver(picture, 2);

  ScaleMenuItem* close = ScaleMenuItem::create(std::string(kPictureFolder) + "button_close.png", onTap);
  close->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  close->setPosition(size.width - kPictureButtonInset, size.height - kPictureButtonInset);
  close->setTag(kPictureCloseTag);
  menu->addChild(close);

  ScaleMenuItem* button = ScaleMenuItem::create(std::string(kPictureFolder) + "button.png", onTap);
  button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  button->setPosition(size.width / 2, kPictureButtonY);
  button->setTag(kPictureButtonTag);
  menu->addChild(button);
  return {picture, menu, button};
}

engine::Menu* addMenuOver(engine::Node* node, int z) {
  engine::Menu* menu = engine::Menu::create();
  menu->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
  menu->setPosition(0, 0);
  menu->setContentSize(node->getContentSize());
  node->addChild(menu, z);
  return menu;
}

engine::Label* addButtonLabel(engine::Node* button, const std::string& text, float size,
                              const engine::Color4B& colour) {
  engine::Label* label = makeLabel(text, size, colour);
  label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
  button->addChild(label);
  return label;
}

// The width is read without the label's scale, so the result does not build on an earlier one: 300
// wide with a limit of 240 gives 0.8. A label that fits keeps the scale it has.
void fitWidth(engine::Label* label, float maxWidth) {
  const float width = label->getContentSize().width;
  if (width > maxWidth) label->setScale(maxWidth / width);
}

void playClick() {
  sound::playEffect(kClickSound, false, 1.0f);
}

// The easing carries the scale past 1 before it settles there. It starts from whatever scale the
// node has, so a node already at 1 needs a smaller one set first to show any growth.
void popIn(engine::Node* node) {
  node->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kPopInSeconds, 1.0f)));
}

engine::Label* makeLabel(const std::string& text, float size, const engine::Color4B& colour) {
  engine::Label* label = engine::Label::createWithTTF(text, kFont, size, engine::Size::ZERO,
                                                      engine::TextHAlignment::CENTER);
  label->setTextColor(colour);
  label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  return label;
}

bool isKorean() { return engine::KeyValueStore::getInstance().getIntegerForKey("is_korean", 0) == 1; }

engine::Vec2 windowCentre() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  return engine::Vec2(win.width / 2, win.height / 2);
}

}  // namespace popupframe
