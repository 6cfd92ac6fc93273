/*
 * Turns an action's progress from 0 to 1 into the frame a sprite shows. The constructor works out
 * when each frame starts, startWithTarget() resets the playback, update() moves it on, and stop()
 * puts back the saved frame if there is one.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
  if (!animation) {
    log("Animate: no animation");
    return nullptr;
  }
  auto* a = new Animate(animation);
  a->autorelease();
  return a;
}

Animate::Animate(Animation* animation)
    : ActionInterval(animation->getDuration() * static_cast<float>(animation->getLoops())),
      _animation(animation) {
  const float units = animation->getTotalDelayUnits();
  float passed = 0;
  for (const auto& frame : animation->getFrames()) {
    // Delay units of 1, 1 and 2 give the starts 0, 0.25 and 0.5.
    _splitTimes.push_back(units > 0 ? passed / units : 0.0f);
    passed += frame->getDelayUnits();
  }
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _sprite = dynamic_cast<Sprite*>(target);
  if (!_sprite) log("Animate: the target is not a sprite; nothing is shown");
  _originalFrame = _sprite && _animation->getRestoreOriginalFrame() ? _sprite->getSpriteFrame() : nullptr;
  _nextFrame = 0;
  _executedLoops = 0;
}

void Animate::stop() {
  if (_sprite && _originalFrame) _sprite->setSpriteFrame(_originalFrame.get());
  _sprite = nullptr;
  _originalFrame = nullptr;
  ActionInterval::stop();
}

void Animate::update(float t) {
  if (!_sprite) return;
  // With 3 loops, t = 0.5 gives 1.5: one loop passed and half of the second. At t = 1 this is
  // skipped, so the frames run on to the last one instead of wrapping to the first.
  if (t < 1) {
    float loops = t * static_cast<float>(_animation->getLoops());
    auto loop = static_cast<unsigned int>(loops);
    if (loop > _executedLoops) {
      _nextFrame = 0;
      ++_executedLoops;
    }
    t = std::fmod(loops, 1.0f);
  }
  const auto& frames = _animation->getFrames();
  for (int i = _nextFrame; i < static_cast<int>(frames.size()); ++i) {
    if (_splitTimes[static_cast<size_t>(i)] > t) break;
    // An entry without a sprite frame leaves the picture as it is but still counts as passed.
    if (SpriteFrame* frame = frames[static_cast<size_t>(i)]->getSpriteFrame()) _sprite->setSpriteFrame(frame);
    _nextFrame = i + 1;
  }
}

}  // namespace engine
