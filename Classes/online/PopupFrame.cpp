#include "online/PopupFrame.h"

#include "app/Util.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"

namespace popupframe {

engine::LayerColor* makeBlockMenu(engine::Node* popup) {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  engine::LayerColor* dim =
      engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity), win.width, win.height);
  popup->addChild(dim, 0, kDimTag);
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

void playClick() {
  if (Util::getInstance()->isBackSound) engine::AudioEngine::play2d(kClickSound, false, 1.0f);
}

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
