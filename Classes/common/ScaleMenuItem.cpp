/*
 * Makes a button from a picture file by putting its cached texture in two sprites, and holds the
 * layout step that the sprite-frame button uses too.
 */
#include "common/ScaleMenuItem.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

ScaleMenuItem* ScaleMenuItem::create(const std::string& fileName, const Callback& callback) {
  engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(fileName);
  if (texture == nullptr) {
    engine::log("____ %s, IMAGE IS NOT CONSIST :: %s", "ScaleMenuItem", fileName.c_str());
    return engine::createNode<ScaleMenuItem>();
  }
  ScaleMenuItem* item = engine::createNode<ScaleMenuItem>();
  if (item == nullptr) return nullptr;
  setGrowingLook(item, engine::Sprite::createWithTexture(texture), engine::Sprite::createWithTexture(texture));
  item->setCallback(callback);
  return item;
}

void setGrowingLook(engine::MenuItemImage* item, engine::Sprite* normal, engine::Sprite* pressed) {
  // The normal image goes in first, because the pressed one is centred below by the item's content
  // size. An item of 200 by 80 puts that centre at 100, 40.
  item->setNormalImage(normal);
  item->setSelectedImage(pressed);
  pressed->setScale(1.1f);
  pressed->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  pressed->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
}
