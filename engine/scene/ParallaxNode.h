#pragma once
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

// Children that follow the node's position at their own rate: a child with ratio r and
// offset o sits at position * r + o in the node's parent space, so ratio (1, 1) moves
// with the node and smaller ratios lag behind like far scenery.
class ParallaxNode : public Node {
 public:
  static ParallaxNode* create();

  using Node::addChild;
  void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);

  void setPosition(const Vec2& position) override;
  using Node::setPosition;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;

 private:
  struct Entry {
    Node* child;  // owned as a child
    Vec2 ratio;
    Vec2 offset;
  };
  void place(const Entry& entry) const;

  std::vector<Entry> _entries;
};

}  // namespace engine
