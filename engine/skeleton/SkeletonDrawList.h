#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/Renderer.h"

namespace engine {

class Skeleton;
class Texture2D;

// The quads of a posed skeleton in draw order, grouped into runs that share a
// texture, blend and filter, so each run is one renderer call.
class SkeletonDrawList {
 public:
  struct Batch {
    Texture2D* texture = nullptr;
    BlendFunc blend;
    bool linearFilter = true;
    size_t firstIndex = 0, indexCount = 0;
    size_t firstVertex = 0, vertexCount = 0;
  };

  // tint multiplies every slot's colour (the node's displayed colour and opacity).
  void build(const Skeleton& skeleton, const AffineTransform& toWorld, const Color4F& tint);
  void draw(Renderer* renderer) const;

  // Quad corners: bottom-left, bottom-right, top-left, top-right of each picture.
  const std::vector<Vertex>& getVertices() const { return _vertices; }
  const std::vector<Batch>& getBatches() const { return _batches; }

 private:
  std::vector<Vertex> _vertices;
  std::vector<uint16_t> _indices;  // counted from each batch's first vertex
  std::vector<Batch> _batches;
};

}  // namespace engine
