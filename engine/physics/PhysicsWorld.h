#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

// The physics world of a scene: only its gravity, as nothing is simulated.
class PhysicsWorld : public Ref {
 public:
  static PhysicsWorld* create(const Vec2& gravity = Vec2(0, -98));
  const Vec2& getGravity() const { return _gravity; }
  void setGravity(const Vec2& gravity) { _gravity = gravity; }

 private:
  explicit PhysicsWorld(const Vec2& gravity) : _gravity(gravity) {}
  Vec2 _gravity;
};

}  // namespace engine
