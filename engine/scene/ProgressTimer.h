#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Shows part of a sprite by a percentage: a bar growing from its midpoint, or a sweep
// clockwise from twelve o'clock round the midpoint. Midpoint and change rate are
// fractions of the sprite's picture.
class ProgressTimer : public Node {
 public:
  enum class Type { RADIAL, BAR };

  // The sprite is kept, not added as a child; its colour and opacity tint the display.
  static ProgressTimer* create(Sprite* sprite);
  explicit ProgressTimer(Sprite* sprite);
  bool init() override;

  void setType(Type type);
  Type getType() const { return _type; }

  // Clamped to 0 .. 100.
  void setPercentage(float percentage);
  float getPercentage() const { return _percentage; }

  // Bar: the point the bar grows from; radial: the centre of the sweep.
  void setMidpoint(const Vec2& midpoint);
  const Vec2& getMidpoint() const { return _midpoint; }
  // Bar: how much each axis grows with the percentage; (1, 0) fills across only.
  void setBarChangeRate(const Vec2& rate);
  const Vec2& getBarChangeRate() const { return _barChangeRate; }
  // Radial: sweep counter-clockwise instead.
  void setReverseDirection(bool reverse);
  bool isReverseDirection() const { return _reverse; }

  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return _sprite.get(); }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  void rebuild();
  // Position and texture coordinates of a point given as fractions of the sprite's quad.
  Vertex at(const Vec2& fraction) const;

  RefPtr<Sprite> _sprite;
  Type _type = Type::RADIAL;
  float _percentage = 0;
  Vec2 _midpoint{0.5f, 0.5f};
  Vec2 _barChangeRate{1, 1};
  bool _reverse = false;

  // Node-space triangles, remade only when one of the settings above changes.
  std::vector<Vertex> _vertices;
  std::vector<uint16_t> _indices;
  std::vector<Vertex> _world;
  Vertex _builtFrom[4];  // the sprite's quad at the last build
  bool _dirty = true;
};

}  // namespace engine
