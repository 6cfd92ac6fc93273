#pragma once
#include "engine/base/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace engine {

// A scene that carries a physics world (gravity only; nothing is simulated).
class PhysicsScene : public Scene {
 public:
  static PhysicsScene* createWithPhysics();
  static PhysicsScene* create() { return createWithPhysics(); }
  bool init() override;

  PhysicsWorld* getPhysicsWorld() const { return _world.get(); }

 private:
  RefPtr<PhysicsWorld> _world;
};

}  // namespace engine
