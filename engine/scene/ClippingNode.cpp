/*
 * Draws a stencil subtree first, then the node's own children through the mask it leaves. The
 * stencil is held by reference and not as a child, so the enter, exit and cleanup calls are passed
 * on by hand while it has no parent. `_stencilEntered` records that this node entered it, so that
 * only a stencil entered here is exited here.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return createNode<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
  ClippingNode* node = createNode<ClippingNode>();
  if (node) node->setStencil(stencil);
  return node;
}

bool ClippingNode::ownsStencilLife() const { return _stencil && !_stencil->getParent(); }

void ClippingNode::leaveStencil() {
  if (!_stencilEntered) return;
  _stencilEntered = false;
  // Once it has a place in the tree, the tree runs its life.
  if (_stencil->getParent()) return;
  _stencil->onExitTransitionDidStart();
  _stencil->onExit();
}

void ClippingNode::setStencil(Node* stencil) {
  if (stencil == _stencil.get()) return;
  // The old stencil has to leave while `_stencil` still points to it.
  leaveStencil();
  _stencil = stencil;
  // A stencil given to a running node has missed both enter calls, so it gets them now.
  if (isRunning() && ownsStencilLife() && !_stencil->isRunning()) {
    _stencil->onEnter();
    _stencil->onEnterTransitionDidFinish();
    _stencilEntered = true;
  }
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (ownsStencilLife() && !_stencil->isRunning()) {
    _stencil->onEnter();
    _stencilEntered = true;
  }
}

void ClippingNode::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  if (_stencilEntered && ownsStencilLife()) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
  if (ownsStencilLife() && _stencilEntered) _stencil->onExitTransitionDidStart();
  Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
  // The stencil leaves before the node does, the reverse of onEnter.
  if (_stencilEntered && ownsStencilLife()) _stencil->onExit();
  _stencilEntered = false;
  Node::onExit();
}

void ClippingNode::cleanup() {
  Node::cleanup();
  if (ownsStencilLife()) _stencil->cleanup();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) {
  // No stencil pass is opened here, so there is none to end.
  if (!isVisible() || !renderer) {
    Node::visit(renderer, parentToWorld, parentDirty);
    return;
  }
  // Without a stencil nothing is marked: nothing shows, or everything when inverted.
  renderer->beginStencil(_alphaThreshold);
  if (_stencil) {
    const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    // Passed as dirty because its stored transform may come from another place in the tree.
    _stencil->visit(renderer, world, true);
    // Where the tree shows it, it must work its place out again.
    _stencil->markWorldTransformDirty();
  }
  renderer->beginStencilContent(_inverted);
  Node::visit(renderer, parentToWorld, parentDirty);
  renderer->endStencil();
}

}  // namespace engine
