#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

// Solid shapes in node space: dots, capsule segments, lines, polygons and rectangles. Each
// draw call turns its shape into triangles once; a frame only moves them to world space.
class DrawNode : public Node {
 public:
  static constexpr float DEFAULT_LINE_WIDTH = 2;

  // The line width is what drawLine and drawRect use.
  static DrawNode* create(float defaultLineWidth = DEFAULT_LINE_WIDTH);
  explicit DrawNode(float defaultLineWidth = DEFAULT_LINE_WIDTH);

  // A disc.
  void drawDot(const Vec2& pos, float radius, const Color4F& color);
  // A filled capsule: every point within `radius` of the segment; a dot when from == to.
  void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
  // A straight stroke of the line width, square ends.
  void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
  // Filled as a fan from the first point (convex polygons); the border, when wider than 0,
  // is a band of that width centred on the edges.
  void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                   const Color4F& borderColor);
  // Outline of the line width.
  void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);

  void clear();

  void setLineWidth(float width) { _lineWidth = width; }
  float getLineWidth() const { return _lineWidth; }

  void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
  const BlendFunc& getBlendFunc() const { return _blend; }

  // Triangles made so far (three indices each); for tests and batching checks.
  size_t getTriangleCount() const;

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  // The renderer takes 16-bit indices, so geometry is kept in batches below that limit.
  struct Batch {
    std::vector<Vertex> vertices;  // node space, straight colours
    std::vector<uint16_t> indices;
  };

  // Room for `vertexCount` more vertices; returns the batch and the index of its first new vertex.
  Batch& reserve(size_t vertexCount, uint16_t& base);
  void addFan(const std::vector<Vec2>& outline, const Color4F& color);
  void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4F& color);
  void addBand(const Vec2& from, const Vec2& to, float width, const Color4F& color);

  std::vector<Batch> _batches;
  float _lineWidth;
  BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;

  // World copies of the batches, remade only when the transform, opacity or colour changed.
  std::vector<std::vector<Vertex>> _world;
  AffineTransform _worldTransform;
  Color4B _worldTint;
  bool _worldStale = true;
};

}  // namespace engine
