#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

// A node that owns one texture for sprites made from it. Children are ordinary sprites
// drawn in order; nothing is batched.
class SpriteBatchNode : public Node {
 public:
  static constexpr int kDefaultCapacity = 29;
  SpriteBatchNode() = default;

  // A missing picture is logged and leaves the node without a texture.
  static SpriteBatchNode* create(const std::string& filename, int capacity = kDefaultCapacity);
  static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = kDefaultCapacity);

  Texture2D* getTexture() const { return _texture.get(); }
  void setTexture(Texture2D* texture) { _texture = texture; }
  void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
  const BlendFunc& getBlendFunc() const { return _blend; }

 private:
  RefPtr<Texture2D> _texture;
  BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
