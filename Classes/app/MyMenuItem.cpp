/*
 * Builds a menu item whose normal and pressed pictures come from one cached sprite frame, the
 * pressed one a tenth larger around the same centre.
 */
#include "app/MyMenuItem.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

MyMenuItem* MyMenuItem::create(const std::string& spriteFrameName, const Callback& callback) {
  engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
  if (frame == nullptr) {
    engine::log("____ %s, FRAME IS NOT IN THE CACHE :: %s", "MyMenuItem", spriteFrameName.c_str());
    // The caller still gets an item here, but it has no pictures and the callback is not set.
    return engine::createNode<MyMenuItem>();
  }
  MyMenuItem* item = engine::createNode<MyMenuItem>();
  if (item == nullptr) return nullptr;
  item->setNormalImage(engine::Sprite::createWithSpriteFrame(frame));
  engine::Sprite* pressed = engine::Sprite::createWithSpriteFrame(frame);
  item->setSelectedImage(pressed);
  pressed->setScale(1.1f);
  pressed->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  // The centre comes from the item's size, so the normal picture is set before this.
  pressed->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
  item->setCallback(callback);
  return item;
}
