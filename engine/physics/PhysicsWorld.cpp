#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsWorld* PhysicsWorld::create(const Vec2& gravity) {
  auto* world = new PhysicsWorld(gravity);
  world->autorelease();
  return world;
}

}  // namespace engine
