#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/physics/PhysicsMaterial.h"

namespace engine {

class PhysicsBody;

// A piece of a body's outline with its material; mass and moment follow from its area.
class PhysicsShape : public Ref {
 public:
  const PhysicsMaterial& getMaterial() const { return _material; }
  float getArea() const { return _area; }
  float getMass() const { return _mass; }
  // About the body's origin.
  float getMoment() const { return _moment; }
  PhysicsBody* getBody() const { return _body; }

 protected:
  explicit PhysicsShape(const PhysicsMaterial& material) : _material(material) {}
  PhysicsMaterial _material;
  float _area = 0, _mass = 0, _moment = 0;

 private:
  friend class PhysicsBody;
  PhysicsBody* _body = nullptr;
};

class PhysicsShapePolygon : public PhysicsShape {
 public:
  // Points in the body's space, either winding, moved by offset. Null with a log line
  // for fewer than three points.
  static PhysicsShapePolygon* create(const Vec2* points, int count,
                                     const PhysicsMaterial& material = PhysicsMaterial(),
                                     const Vec2& offset = Vec2::ZERO);
  const std::vector<Vec2>& getPoints() const { return _points; }

 private:
  PhysicsShapePolygon(const PhysicsMaterial& material, std::vector<Vec2> points);
  std::vector<Vec2> _points;
};

}  // namespace engine
