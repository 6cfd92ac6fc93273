/*
 * Builds a menu button by wrapping one cached sprite frame in two sprites, since the pressed one
 * is scaled and moved on its own, and hands both to setGrowingLook; the callback is set only when
 * the frame was found.
 */
#include "common/MyMenuItem.h"

#include "common/ScaleMenuItem.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

MyMenuItem* MyMenuItem::create(const std::string& spriteFrameName, const Callback& callback) {
  engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
  if (frame == nullptr) {
    engine::log("____ %s, FRAME IS NOT IN THE CACHE :: %s", "MyMenuItem", spriteFrameName.c_str());
    return engine::createNode<MyMenuItem>();
  }
  MyMenuItem* item = engine::createNode<MyMenuItem>();
  if (item == nullptr) return nullptr;
  setGrowingLook(item, engine::Sprite::createWithSpriteFrame(frame), engine::Sprite::createWithSpriteFrame(frame));
  item->setCallback(callback);
  return item;
}
