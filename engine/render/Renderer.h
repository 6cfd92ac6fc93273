#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Types.h"
#include "engine/render/BlendFunc.h"

namespace engine {

class Texture2D;

// One vertex in world (design) coordinates: origin bottom-left, y up. The colour is
// straight (not premultiplied); the renderer premultiplies it with its alpha.
struct Vertex {
  Vec2 pos;
  Vec2 uv;  // v = 0 at the texture's top row
  Color4B color{255, 255, 255, 255};
};

// A node's mesh, given in its own space, into world space, every vertex in one colour.
inline void toWorld(const Vertex* local, size_t count, const AffineTransform& nodeToWorld, const Color4B& colour,
                    Vertex* world) {
  for (size_t i = 0; i < count; ++i) {
    world[i].pos = nodeToWorld.apply(local[i].pos);
    world[i].uv = local[i].uv;
    world[i].color = colour;
  }
}

// What a visit draws into. Every node draws through the current renderer, so the
// frame buffer and render textures behave the same way.
class Renderer {
 public:
  // A renderer drawing into a target of the given pixel size; `viewSize` is the
  // world rectangle (from 0,0) that maps onto the whole target.
  Renderer(int pixelWidth, int pixelHeight, const Size& viewSize);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  int pixelWidth() const;
  int pixelHeight() const;
  const Size& viewSize() const;
  void resize(int pixelWidth, int pixelHeight, const Size& viewSize);

  // Triangles; texture may be null for solid colour. Textures are kept alive until flush.
  void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                     const uint16_t* indices, size_t indexCount, const BlendFunc& blend,
                     bool linearFilter = true);
  // Quad corners in the order bottom-left, bottom-right, top-left, top-right.
  void drawQuad(Texture2D* texture, const Vertex quad[4], const BlendFunc& blend,
                bool linearFilter = true);

  // Scissor in world coordinates, intersected with the enclosing one.
  void pushClipRect(const Rect& worldRect);
  void popClipRect();

  // Draws between beginStencil and beginStencilContent mark the stencil where their
  // alpha is above the threshold (1 or more: wherever anything is drawn); draws after
  // beginStencilContent show only inside the mark (or only outside, when inverted).
  void beginStencil(float alphaThreshold);
  void beginStencilContent(bool inverted);
  void endStencil();

  // Runs on the target at its place in the command order (render textures drawn mid-frame).
  void addCallback(std::function<void()> callback);

  void clear(const Color4B& color);
  // Executes everything queued since the last flush onto the target.
  void flush();

  // Straight RGBA of one pixel of the target, row 0 at the top; for tests.
  Color4B readPixel(int x, int y) const;
  // Premultiplied RGBA8 pixels, row 0 at the top.
  const uint32_t* pixels() const;
  bool savePNG(const std::string& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
