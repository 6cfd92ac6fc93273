#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

class Node;

// A body of polygon shapes. Nothing moves bodies: they carry mass, moment, flags and
// masks for whoever reads them.
class PhysicsBody : public Ref {
 public:
  static PhysicsBody* create();
  ~PhysicsBody() override;

  // Retains the shape; its mass and moment join the body's unless told otherwise.
  // A shape already on a body is left where it is (false).
  bool addShape(PhysicsShape* shape, bool addMassAndMoment = true);
  const std::vector<RefPtr<PhysicsShape>>& getShapes() const { return _shapes; }

  float getMass() const { return _mass; }
  float getMoment() const { return _moment; }

  void setDynamic(bool dynamic) { _dynamic = dynamic; }
  bool isDynamic() const { return _dynamic; }
  void setGravityEnable(bool enable) { _gravityEnabled = enable; }
  bool isGravityEnabled() const { return _gravityEnabled; }

  void setCategoryBitmask(uint32_t mask) { _categoryBitmask = mask; }
  uint32_t getCategoryBitmask() const { return _categoryBitmask; }
  void setCollisionBitmask(uint32_t mask) { _collisionBitmask = mask; }
  uint32_t getCollisionBitmask() const { return _collisionBitmask; }
  void setContactTestBitmask(uint32_t mask) { _contactTestBitmask = mask; }
  uint32_t getContactTestBitmask() const { return _contactTestBitmask; }

  // The node the body is on; not retained (the node owns the body).
  Node* getNode() const { return _node; }
  void setNode(Node* node) { _node = node; }

 private:
  PhysicsBody() = default;
  std::vector<RefPtr<PhysicsShape>> _shapes;
  float _mass = 0, _moment = 0;
  bool _dynamic = true;
  bool _gravityEnabled = true;
  uint32_t _categoryBitmask = 0xFFFFFFFF;
  uint32_t _collisionBitmask = 0xFFFFFFFF;
  uint32_t _contactTestBitmask = 0;
  Node* _node = nullptr;
};

}  // namespace engine
