#include "engine/physics/PhysicsShape.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

PhysicsShapePolygon* PhysicsShapePolygon::create(const Vec2* points, int count,
                                                 const PhysicsMaterial& material, const Vec2& offset) {
  if (!points || count < 3) {
    log("physics: a polygon needs three points, got %d", count);
    return nullptr;
  }
  std::vector<Vec2> moved(points, points + count);
  for (Vec2& p : moved) p += offset;
  auto* shape = new PhysicsShapePolygon(material, std::move(moved));
  shape->autorelease();
  return shape;
}

PhysicsShapePolygon::PhysicsShapePolygon(const PhysicsMaterial& material, std::vector<Vec2> points)
    : PhysicsShape(material), _points(std::move(points)) {
  // Area and second moment about the origin, summed over the triangles the origin
  // makes with each edge; either winding gives the same magnitudes.
  double area2 = 0, moment12 = 0;
  for (size_t i = 0; i < _points.size(); ++i) {
    const Vec2& a = _points[i];
    const Vec2& b = _points[(i + 1) % _points.size()];
    double cross = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    area2 += cross;
    moment12 += cross * (static_cast<double>(a.x) * a.x + static_cast<double>(a.x) * b.x + static_cast<double>(b.x) * b.x +
                         static_cast<double>(a.y) * a.y + static_cast<double>(a.y) * b.y + static_cast<double>(b.y) * b.y);
  }
  _area = static_cast<float>(std::fabs(area2) / 2);
  _mass = _material.density * _area;
  _moment = static_cast<float>(_material.density * std::fabs(moment12) / 12);
}

}  // namespace engine
