#include "engine/physics/PhysicsScene.h"

namespace engine {

PhysicsScene* PhysicsScene::createWithPhysics() { return createNode<PhysicsScene>(); }

bool PhysicsScene::init() {
  if (!Scene::init()) return false;
  _world = PhysicsWorld::create();
  return true;
}

}  // namespace engine
