/*
 * Keeps a ratio and an offset for children added with them, and recomputes their local positions
 * whenever the node itself is moved. Children added through the inherited overloads get no entry
 * and simply move with the node.
 */
#include "engine/scene/ParallaxNode.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

ParallaxNode* ParallaxNode::create() { return createNode<ParallaxNode>(); }

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset) {
  if (!child || child->getParent()) {
    log("ParallaxNode::addChild: no child, or it has a parent already");
    return;
  }
  Node::addChild(child, localZOrder);
  _entries.push_back({child, ratio, offset});
  place(_entries.back());
}

// The child's local position is what makes position * ratio + offset in parent space.
void ParallaxNode::place(const Entry& entry) const {
  // The ratio is reduced by 1 because the node's own move already carries the child. With x 100,
  // ratio 0.25 and offset 10, local x is -65, which an unscaled node at 100 brings to 35.
  entry.child->setPosition(Vec2(_position.x * (entry.ratio.x - 1) + entry.offset.x,
                                _position.y * (entry.ratio.y - 1) + entry.offset.y));
}

void ParallaxNode::setPosition(const Vec2& position) {
  Node::setPosition(position);
  for (const Entry& entry : _entries) place(entry);
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
  // Entries hold bare pointers, so the entry goes before the base class can release the child.
  _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                [child](const Entry& e) { return e.child == child; }),
                 _entries.end());
  Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
  _entries.clear();
  Node::removeAllChildrenWithCleanup(cleanup);
}

}  // namespace engine
