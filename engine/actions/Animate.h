#pragma once
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

// Shows an animation's frames on a Sprite, each for its delay units, `loops` times; it
// ends on the last frame, or back on the sprite's own frame when the animation restores
// it. On anything but a Sprite it does nothing (with a log line).
class Animate : public ActionInterval {
 public:
  static Animate* create(Animation* animation);

  Animation* getAnimation() const { return _animation.get(); }
  // Of the frame shown last; -1 before the first.
  int getCurrentFrameIndex() const { return _nextFrame - 1; }

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  explicit Animate(Animation* animation);

  RefPtr<Animation> _animation;
  std::vector<float> _splitTimes;  // start of each frame, as a part of one loop
  int _nextFrame = 0;
  unsigned int _executedLoops = 0;
  Sprite* _sprite = nullptr;
  RefPtr<SpriteFrame> _originalFrame;
};

}  // namespace engine
