#pragma once
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

// Shows its children only where its stencil node draws (or only where it does not, when
// inverted). The stencil is drawn in this node's space, as if it were a child, though it
// need not be one: it may be shown elsewhere in the tree as well.
class ClippingNode : public Node {
 public:
  static ClippingNode* create();
  static ClippingNode* create(Node* stencil);

  Node* getStencil() const { return _stencil.get(); }
  void setStencil(Node* stencil);

  // Stencil pixels whose alpha (0..1) is above the threshold count; 1 (the default) counts
  // every pixel the stencil draws.
  float getAlphaThreshold() const { return _alphaThreshold; }
  void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
  bool isInverted() const { return _inverted; }
  void setInverted(bool inverted) { _inverted = inverted; }

  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;
  void cleanup() override;

  void visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) override;
  using Node::visit;

 private:
  // A stencil that is not in the tree elsewhere enters and leaves with this node.
  bool ownsStencilLife() const;
  void leaveStencil();

  RefPtr<Node> _stencil;
  bool _stencilEntered = false;
  float _alphaThreshold = 1;
  bool _inverted = false;
};

}  // namespace engine
