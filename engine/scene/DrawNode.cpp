/*
 * Turns shapes into indexed triangles in node space and submits them in world space. The shape
 * methods build outlines that end in addFan, which appends to the last batch; draw then refreshes
 * the copies in `_world` only when something they depend on has changed. `_batches` and `_world`
 * run in parallel, index by index, and `_worldStale` ties them together: code that alters the
 * geometry has to set it.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// With 65535 vertices the highest index is 65534, which fits 16 bits.
constexpr size_t kMaxBatchVertices = std::numeric_limits<uint16_t>::max();

uint8_t channel(float v) {
  if (!(v > 0)) return 0;  // NaN too
  if (v >= 1) return 255;
  // Rounds to the nearest step: 0.5 gives 127.5, stored as 128.
  return uint8_t(std::lround(v * 255));
}

Color4B toBytes(const Color4F& c) { return Color4B(channel(c.r), channel(c.g), channel(c.b), channel(c.a)); }

bool finite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Steps for an arc of `angle` radians so that the chords stray at most a quarter unit.
int arcSteps(float radius, float angle) {
  const float tolerance = 0.25f;
  // A chord spanning angle s strays radius * (1 - cos(s / 2)) from its arc; this solves that for
  // s. Radius 10 gives about 0.448 radians, so a full circle takes 15 steps. A radius within the
  // tolerance would take acos out of its useful range, hence the fixed quarter turn.
  float step = radius > tolerance ? 2 * std::acos(1 - tolerance / radius) : kPi / 2;
  int n = int(std::ceil(angle / step));
  // Two steps at least give a half circle a point between its ends; the cap bounds the vertices of
  // a huge arc, whose chords may then stray further.
  return std::max(2, std::min(n, 256));
}

}  // namespace

DrawNode* DrawNode::create(float defaultLineWidth) { return createNode<DrawNode>(defaultLineWidth); }

DrawNode::DrawNode(float defaultLineWidth) : _lineWidth(defaultLineWidth) {}

// A shape never spans two batches, since its indices count within one. The caller keeps
// `vertexCount` within kMaxBatchVertices, and appends exactly that many vertices before the next
// call, as `base` is simply the present vertex count.
DrawNode::Batch& DrawNode::reserve(size_t vertexCount, uint16_t& base) {
  if (_batches.empty() || _batches.back().vertices.size() + vertexCount > kMaxBatchVertices)
    _batches.emplace_back();
  Batch& b = _batches.back();
  base = uint16_t(b.vertices.size());
  _worldStale = true;
  return b;
}

void DrawNode::addFan(const std::vector<Vec2>& outline, const Color4F& color) {
  if (outline.size() < 3 || outline.size() > kMaxBatchVertices) return;
  // Checked before reserve, so a rejected shape leaves the batches untouched.
  for (const Vec2& p : outline)
    if (!finite(p)) {
      log("DrawNode: shape with a coordinate that is not a number skipped");
      return;
    }
  uint16_t base = 0;
  Batch& b = reserve(outline.size(), base);
  const Color4B c = toBytes(color);
  for (const Vec2& p : outline) b.vertices.push_back(Vertex{p, Vec2(), c});
  // Each triangle joins the first point to one later edge, so n points give n - 2 triangles: a
  // quad becomes (0, 1, 2) and (0, 2, 3).
  for (size_t i = 1; i + 1 < outline.size(); ++i) {
    b.indices.push_back(base);
    b.indices.push_back(uint16_t(base + i));
    b.indices.push_back(uint16_t(base + i + 1));
  }
}

void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4F& color) {
  addFan({a, b, c, d}, color);
}

void DrawNode::addBand(const Vec2& from, const Vec2& to, float width, const Color4F& color) {
  const Vec2 dir = (to - from).getNormalized();
  if (dir == Vec2() || !(width > 0)) return;
  // The direction turned a quarter to the left, half a width long. From (0, 0) to (10, 0) with
  // width 2, n is (0, 1) and the band covers y from -1 to 1.
  const Vec2 n = Vec2(-dir.y, dir.x) * (width / 2);
  addQuad(from + n, to + n, to - n, from - n, color);
}

// The outline holds rim points only; the fan starts from the first of them, so no centre vertex is
// needed.
void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
  if (!(radius > 0)) return;
  const int n = arcSteps(radius, 2 * kPi);
  std::vector<Vec2> outline;
  outline.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    const float a = 2 * kPi * float(i) / float(n);
    outline.emplace_back(pos.x + radius * std::cos(a), pos.y + radius * std::sin(a));
  }
  addFan(outline, color);
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
  if (!(radius > 0)) return;
  const Vec2 d = to - from;
  // Too short for a dependable heading, so the capsule is drawn as a disc.
  if (d.lengthSquared() <= 1e-12f) {
    drawDot(from, radius, color);
    return;
  }
  // One convex outline: a half circle round `to`, then one round `from`.
  const float heading = std::atan2(d.y, d.x);
  const int n = arcSteps(radius, kPi);
  std::vector<Vec2> outline;
  outline.reserve(size_t(2 * (n + 1)));
  for (int end = 0; end < 2; ++end) {
    const Vec2& c = end == 0 ? to : from;
    // The first half circle runs from heading - 90 to heading + 90 degrees, the second on to
    // heading + 270. Both include their end points, so the jumps between them form the capsule's
    // straight sides.
    const float start = heading - kPi / 2 + float(end) * kPi;
    for (int i = 0; i <= n; ++i) {
      const float a = start + kPi * float(i) / float(n);
      outline.emplace_back(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
    }
  }
  addFan(outline, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
  addBand(from, to, _lineWidth, color);
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
  if (!points || count < 3) return;
  const std::vector<Vec2> outline(points, points + count);
  // The fill goes in before the border, so the border lies on top of it.
  if (fillColor.a > 0) addFan(outline, fillColor);
  if (borderWidth > 0 && borderColor.a > 0)
    for (int i = 0; i < count; ++i) {
      const Vec2& a = points[i];
      // The modulo joins the last point back to the first.
      const Vec2& b = points[(i + 1) % count];
      // Round joins: each edge is a capsule, so the corners close.
      drawSegment(a, b, borderWidth / 2, borderColor);
    }
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
  const float half = _lineWidth / 2;
  for (int i = 0; i < 4; ++i) {
    // Lengthened by half a line at both ends so the corners are square and filled.
    const Vec2 a = corners[i], b = corners[(i + 1) % 4];
    const Vec2 dir = (b - a).getNormalized();
    // For a rectangle from (0, 0) to (10, 5) and line width 2, the bottom band runs from x = -1 to
    // x = 11.
    addBand(a - dir * half, b + dir * half, _lineWidth, color);
  }
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  addQuad(origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y), color);
}

void DrawNode::clear() {
  _batches.clear();
  _world.clear();
  _worldStale = true;
}

size_t DrawNode::getTriangleCount() const {
  size_t n = 0;
  for (const Batch& b : _batches) n += b.indices.size() / 3;
  return n;
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (!renderer || _batches.empty()) return;
  const Color3B& tint = getDisplayedColor();
  const Color4B worldTint(tint, getDisplayedOpacity());
  const AffineTransform& t = nodeToWorld;
  const AffineTransform& o = _worldTransform;
  const bool moved = t.a != o.a || t.b != o.b || t.c != o.c || t.d != o.d || t.tx != o.tx || t.ty != o.ty;
  // The comparison is exact, so a still node reuses its world vertices. The blend function is not
  // part of it: it goes to the renderer with each call and is not baked into the vertices.
  if (_worldStale || moved || worldTint != _worldTint || _world.size() != _batches.size()) {
    _world.resize(_batches.size());
    for (size_t i = 0; i < _batches.size(); ++i) {
      const std::vector<Vertex>& local = _batches[i].vertices;
      std::vector<Vertex>& world = _world[i];
      world.resize(local.size());
      for (size_t v = 0; v < local.size(); ++v) {
        const Color4B& c = local[v].color;
        world[v].pos = t.apply(local[v].pos);
        // Integer products divided by 255 round down: 128 tinted by 128 gives 64, while a tint of
        // 255 leaves a channel unchanged.
        world[v].color = Color4B(uint8_t(c.r * tint.r / 255), uint8_t(c.g * tint.g / 255),
                                 uint8_t(c.b * tint.b / 255), uint8_t(c.a * worldTint.a / 255));
      }
    }
    _worldTransform = nodeToWorld;
    _worldTint = worldTint;
    _worldStale = false;
  }
  // World vertices keep the order of the local ones, so the batch's indices serve both.
  for (size_t i = 0; i < _batches.size(); ++i)
    renderer->drawTriangles(nullptr, _world[i].data(), _world[i].size(), _batches[i].indices.data(),
                            _batches[i].indices.size(), _blend);
}

}  // namespace engine
