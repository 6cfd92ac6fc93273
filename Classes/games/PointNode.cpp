/*
 * Queues brush segments, paints them into a render texture when drawInto() is called, and then
 * empties the queue. brushSamples() shares no state with the queue: it only computes points along
 * a segment.
 */
#include "games/PointNode.h"

#include <cmath>

#include "engine/scene/DrawNode.h"
#include "engine/scene/RenderTexture.h"

PointNode* PointNode::create() { return engine::createNode<PointNode>(); }

void BrushStrokes::queue(const engine::Vec2& from, const engine::Vec2& to) {
  PointNode* segment = PointNode::create();
  segment->startPoint = from;
  segment->endPoint = to;
  segments.emplace_back(segment);
}

void BrushStrokes::drawInto(engine::RenderTexture* texture, const engine::BlendFunc& blend) {
  if (segments.empty()) return;
  // Without a texture the queue is still emptied, so old strokes cannot turn up in a later one.
  if (!texture) {
    segments.clear();
    return;
  }
  // One draw node holds the frame's capsules in queue order: the same pixels as a node a
  // segment, with one pass over the texture.
  engine::DrawNode* stroke = engine::DrawNode::create();
  stroke->setBlendFunc(blend);
  for (const engine::RefPtr<PointNode>& segment : segments)
    stroke->drawSegment(segment->startPoint, segment->endPoint, kRadius, engine::Color4F(1, 0, 0, 1));
  texture->begin();
  stroke->visit();
  texture->end();
  segments.clear();
}

std::vector<engine::Vec2> brushSamples(const engine::Vec2& a, const engine::Vec2& b, float radius) {
  const engine::Vec2 step = b - a;
  // With radius 30 a segment 70 long gives floor(2.33) + 1 = 3 samples, 23.3 apart. The + 1 keeps
  // the spacing below the radius and leaves a zero-length segment its one sample, b.
  const int n = static_cast<int>(std::floor(step.length() / radius)) + 1;
  std::vector<engine::Vec2> samples;
  samples.reserve(static_cast<std::size_t>(n));
  for (int k = 1; k < n; ++k) samples.push_back(a + step * (static_cast<float>(k) / static_cast<float>(n)));
  samples.push_back(b);
  return samples;
}
