/*
 * Builds a menu item from an image file, using one texture for both states and drawing the pressed
 * picture a tenth larger around the item's centre.
 */
#include "app/ScaleMenuItem.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

ScaleMenuItem* ScaleMenuItem::create(const std::string& fileName, const Callback& callback) {
  engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(fileName);
  if (texture == nullptr) {
    engine::log("____ %s, IMAGE IS NOT CONSIST :: %s", "ScaleMenuItem", fileName.c_str());
    // A picture that fails to load still yields an item, without pictures or callback; the log
    // line names the file.
    return engine::createNode<ScaleMenuItem>();
  }
  ScaleMenuItem* item = engine::createNode<ScaleMenuItem>();
  if (item == nullptr) return nullptr;
  item->setNormalImage(engine::Sprite::createWithTexture(texture));
  engine::Sprite* pressed = engine::Sprite::createWithTexture(texture);
  item->setSelectedImage(pressed);
  pressed->setScale(1.1f);
  pressed->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
  // Read after the normal picture is in, because the position depends on the item's size.
  pressed->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
  item->setCallback(callback);
  return item;
}
