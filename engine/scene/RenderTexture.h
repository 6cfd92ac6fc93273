#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// An off-screen picture that nodes draw into, shown through its sprite. It is a canvas of
// its own, so drawing, erasing and reading back behave as on the screen. One pixel is one
// point, and world point (0, 0) is its bottom-left pixel whatever the node's position.
//
// The node is centred on its position (anchor in the middle, content size = pixel size);
// used as a clipping node's stencil, its sprite marks the stencil.
class RenderTexture : public Node {
 public:
  enum class PixelFormat : uint8_t { RGBA8888 };

  // Null (with a log line) for a size that is not positive. The depth-stencil flag is
  // accepted for compatibility; every canvas can clip with a stencil.
  static RenderTexture* create(int width, int height, PixelFormat format = PixelFormat::RGBA8888,
                               bool depthStencil = false);
  RenderTexture(int width, int height);
  ~RenderTexture() override;
  bool init() override;

  // Until end(), visits (node->visit()) draw into this texture instead of the screen.
  void begin();
  void beginWithClear(float r, float g, float b, float a);
  // Draws what was visited since begin() and gives the screen back.
  void end();
  // Sets every pixel to the colour (straight), at once or, between begin and end, in order.
  void clear(float r, float g, float b, float a);

  Sprite* getSprite() const { return _sprite.get(); }
  Texture2D* getTexture() const { return _texture.get(); }
  int getPixelsWide() const { return _width; }
  int getPixelsHigh() const { return _height; }

  // Straight RGBA of a pixel, row 0 at the top (world y = height - 1 - row).
  Color4B readPixel(int x, int y) const;
  // Premultiplied RGBA8, width * 4 bytes a row, top row first.
  std::vector<uint8_t> readPixels() const;

 private:
  int _width, _height;
  std::shared_ptr<Renderer> _renderer;  // shared with the texture, which reads its pixels
  RefPtr<Texture2D> _texture;
  RefPtr<Sprite> _sprite;
  int _beginDepth = 0;
};

}  // namespace engine
