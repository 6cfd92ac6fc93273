#include "engine/physics/PhysicsBody.h"

namespace engine {

PhysicsBody* PhysicsBody::create() {
  auto* body = new PhysicsBody();
  body->autorelease();
  return body;
}

PhysicsBody::~PhysicsBody() {
  for (auto& s : _shapes) s->_body = nullptr;
}

bool PhysicsBody::addShape(PhysicsShape* shape, bool addMassAndMoment) {
  if (!shape || shape->_body) return false;
  shape->_body = this;
  _shapes.emplace_back(shape);
  if (addMassAndMoment) {
    _mass += shape->getMass();
    _moment += shape->getMoment();
  }
  return true;
}

}  // namespace engine
