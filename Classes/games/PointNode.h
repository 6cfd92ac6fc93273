#pragma once
#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"

namespace engine {
class RenderTexture;
}

// One straight piece of a finger's path under the brush.
class PointNode : public engine::Node {
 public:
  static PointNode* create();

  engine::Vec2 startPoint;  // the previous brush point
  engine::Vec2 endPoint;    // the brush point it reached
};

// The brush of the painting jobs. Touch moves only queue segments; once a frame every
// queued segment goes into the job's window-sized render texture in one pass, as a
// capsule of the brush radius.
class BrushStrokes {
 public:
  static constexpr float kRadius = 30;

  void queue(const engine::Vec2& from, const engine::Vec2& to);
  bool empty() const { return segments.empty(); }
  std::size_t size() const { return segments.size(); }
  // Draws the queue in order within one begin/end of the texture, then empties it. The
  // blend decides: BlendFunc::ERASE wipes the texture, the default paints it.
  void drawInto(engine::RenderTexture* texture, const engine::BlendFunc& blend);
  void clear() { segments.clear(); }

 private:
  std::vector<engine::RefPtr<PointNode>> segments;
};

// Where the brush is checked along a segment from a to b: n = floor(|ab| / radius) + 1
// points a + (b - a) k / n for k = 1 .. n, so b always and a never (it was checked as the
// end of the segment before).
std::vector<engine::Vec2> brushSamples(const engine::Vec2& a, const engine::Vec2& b, float radius);
// A point within the radius of a sample, the edge included.
inline bool brushCovers(const engine::Vec2& sample, const engine::Vec2& point, float radius) {
  return (point - sample).lengthSquared() <= radius * radius;
}
