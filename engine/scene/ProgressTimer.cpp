/*
 * Draws the part of a sprite that a percentage uncovers. Setters only record a changed value and
 * mark the geometry dirty; draw() calls rebuild() when that mark is set or the sprite's quad has
 * changed. rebuild() works in fractions of the picture, 0 .. 1 from the bottom left, and at()
 * turns each point into a position and texture coordinate. Colour and world transform are applied
 * on every draw, so a change to them needs no rebuild.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Colours are left out of the comparison because draw() reads them afresh each time.
bool sameQuad(const Vertex* a, const Vertex* b) {
  for (int i = 0; i < 4; ++i)
    if (a[i].pos != b[i].pos || a[i].uv != b[i].uv) return false;
  return true;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return createNode<ProgressTimer>(sprite); }

ProgressTimer::ProgressTimer(Sprite* sprite) : _sprite(sprite) {}

bool ProgressTimer::init() {
  setAnchorPoint(Vec2(0.5f, 0.5f));
  if (_sprite) setContentSize(_sprite->getContentSize());
  return true;
}

void ProgressTimer::setType(Type type) {
  if (type == _type) return;
  _type = type;
  _dirty = true;
}

void ProgressTimer::setPercentage(float percentage) {
  // NaN and both infinities become 0, so positive infinity empties the display rather than filling
  // it.
  const float p = std::isfinite(percentage) ? std::max(0.f, std::min(100.f, percentage)) : 0.f;
  if (p == _percentage) return;
  _percentage = p;
  _dirty = true;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
  const Vec2 m(clamp01(midpoint.x), clamp01(midpoint.y));
  if (m == _midpoint) return;
  _midpoint = m;
  _dirty = true;
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
  const Vec2 r(clamp01(rate.x), clamp01(rate.y));
  if (r == _barChangeRate) return;
  _barChangeRate = r;
  _dirty = true;
}

void ProgressTimer::setReverseDirection(bool reverse) {
  if (reverse == _reverse) return;
  _reverse = reverse;
  _dirty = true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  if (sprite == _sprite.get()) return;
  _sprite = sprite;
  if (_sprite) setContentSize(_sprite->getContentSize());
  _dirty = true;
}

// Blends the four corners, first along x and then along y, so texture coordinates follow the
// sprite's quad however it maps its frame. Needs a sprite; rebuild() checks for one first.
Vertex ProgressTimer::at(const Vec2& f) const {
  const Vertex* q = _sprite->getQuad();  // bottom-left, bottom-right, top-left, top-right
  auto mix = [&](const Vec2& bl, const Vec2& br, const Vec2& tl, const Vec2& tr) {
    const Vec2 bottom = bl + (br - bl) * f.x, top = tl + (tr - tl) * f.x;
    return bottom + (top - bottom) * f.y;
  };
  Vertex v;
  v.pos = mix(q[0].pos, q[1].pos, q[2].pos, q[3].pos);
  v.uv = mix(q[0].uv, q[1].uv, q[2].uv, q[3].uv);
  return v;
}

void ProgressTimer::rebuild() {
  _vertices.clear();
  _indices.clear();
  if (!_sprite || _percentage <= 0) return;
  const float alpha = _percentage / 100;

  if (_type == Type::BAR) {
    // Half the visible size per axis. A rate of 0 leaves the axis full at 0.5; with rate (1, 0) at
    // 25 percent this is (0.125, 0.5).
    const Vec2 half((1 - _barChangeRate.x + alpha * _barChangeRate.x) / 2,
                    (1 - _barChangeRate.y + alpha * _barChangeRate.y) / 2);
    Vec2 lo = _midpoint - half, hi = _midpoint + half;
    // Slid back inside the picture, so a bar from an edge grows away from it.
    if (lo.x < 0) { hi.x -= lo.x; lo.x = 0; }
    // Sliding keeps the width: at 25 percent across with midpoint x = 1, 0.875 .. 1.125 becomes
    // 0.75 .. 1.
    if (hi.x > 1) { lo.x -= hi.x - 1; hi.x = 1; }
    if (lo.y < 0) { hi.y -= lo.y; lo.y = 0; }
    if (hi.y > 1) { lo.y -= hi.y - 1; hi.y = 1; }
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    _vertices = {at(lo), at(Vec2(hi.x, lo.y)), at(Vec2(lo.x, hi.y)), at(hi)};
    _indices = {0, 1, 2, 2, 1, 3};
    return;
  }

  // A full turn is simply the whole quad, so nothing depends on the fan's first and last edge
  // points meeting exactly.
  if (alpha >= 1) {
    _vertices = {at(Vec2(0, 0)), at(Vec2(1, 0)), at(Vec2(0, 1)), at(Vec2(1, 1))};
    _indices = {0, 1, 2, 2, 1, 3};
    return;
  }
  // A fan round the midpoint through the picture's edge, in fractions of the picture.
  const Vec2 m = _midpoint;
  const float side = _reverse ? -1.f : 1.f;
  // Angle 0 points straight up and a quarter turn points right, or left when reversed.
  auto direction = [&](float angle) { return Vec2(side * std::sin(angle), std::cos(angle)); };
  auto toEdge = [&](float angle) {
    const Vec2 d = direction(angle);
    // Finds the nearest border along the ray. Near-zero components are skipped to avoid dividing
    // by them, and the final clamp removes rounding overshoot.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
    return Vec2(clamp01(m.x + d.x * t), clamp01(m.y + d.y * t));
  };
  const float sweep = alpha * kTwoPi;
  struct Corner {
    float angle;
    Vec2 point;
  };
  std::vector<Corner> corners;
  for (const Vec2& c : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
    const Vec2 d = c - m;
    // A midpoint lying on a corner has no direction to it, and the fan's centre already covers
    // that point.
    if (d.lengthSquared() < 1e-12f) continue;
    // x comes first so the angle is measured from straight up, mirrored by side just as
    // direction() is. From the centre, corner (1, 1) is at an eighth of a turn and (0, 1) at seven
    // eighths.
    float a = std::atan2(side * d.x, d.y);
    if (a < 0) a += kTwoPi;
    if (a > 0 && a < sweep) corners.push_back({a, c});
  }
  // The fan must meet the corners in sweep order or its triangles would overlap.
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
  // Half a turn about the centre gives the midpoint, (0.5, 1), (1, 1), (1, 0) and (0.5, 0): five
  // vertices, three triangles.
  _vertices.push_back(at(m));
  _vertices.push_back(at(toEdge(0)));
  for (const Corner& c : corners) _vertices.push_back(at(c.point));
  _vertices.push_back(at(toEdge(sweep)));
  for (size_t i = 1; i + 1 < _vertices.size(); ++i) {
    _indices.push_back(0);
    _indices.push_back(uint16_t(i));
    _indices.push_back(uint16_t(i + 1));
  }
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (!renderer || !_sprite) return;
  // The sprite may have been given another frame since the last build.
  if (_dirty || !sameQuad(_builtFrom, _sprite->getQuad())) {
    // Copied together with the rebuild, so the next comparison is against the quad these triangles
    // came from.
    std::copy(_sprite->getQuad(), _sprite->getQuad() + 4, _builtFrom);
    rebuild();
    _dirty = false;
  }
  if (_indices.empty()) return;
  const Color3B& tint = getDisplayedColor();
  const Color3B& own = _sprite->getColor();
  // The sprite is not a child, so its own colour and opacity are multiplied in by hand: 128 * 200
  // / 255 gives 100, rounded down.
  const Color4B color(uint8_t(tint.r * own.r / 255), uint8_t(tint.g * own.g / 255), uint8_t(tint.b * own.b / 255),
                      uint8_t(getDisplayedOpacity() * _sprite->getOpacity() / 255));
  _world.resize(_vertices.size());
  toWorld(_vertices.data(), _vertices.size(), nodeToWorld, color, _world.data());
  Texture2D* texture = _sprite->getTexture();
  renderer->drawTriangles(texture, _world.data(), _world.size(), _indices.data(), _indices.size(),
                          _sprite->getBlendFunc(), texture ? texture->isAntialiased() : true);
}

}  // namespace engine
