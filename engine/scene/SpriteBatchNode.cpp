#include "engine/scene/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename, int capacity) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) log("SpriteBatchNode: no picture %s", filename.c_str());
  return createWithTexture(texture, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int /*capacity*/) {
  auto* node = new SpriteBatchNode();
  node->_texture = texture;
  node->autorelease();
  return node;
}

}  // namespace engine
