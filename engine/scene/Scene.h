#pragma once
#include "engine/scene/Node.h"

namespace engine {

// The root of what is on screen: window-sized, placed by its bottom-left corner.
class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;

  // Transition scenes answer true. While one runs input is off, and the Director leaves
  // the enter and exit calls of the two scenes it joins to it.
  virtual bool isTransition() const { return false; }
};

}  // namespace engine
