/*
 * Turns elapsed seconds into the 0 to 1 progress that update(t) expects, and lets Speed scale
 * those seconds before they reach an inner action.
 */
#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

ActionInterval::ActionInterval(float duration) { _duration = std::max(0.0f, duration); }

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  _elapsed = 0;
}

void ActionInterval::step(float dt) {
  _elapsed += dt;
  // Capped at 1 when a frame overshoots: 0.6 s of a 0.5 s action gives 1, not 1.2. Length 0 skips
  // the division and finishes at once.
  float t = _duration > 0 ? static_cast<float>(std::min(1.0, _elapsed / _duration)) : 1.0f;
  update(std::max(0.0f, t));
}

void ActionInstant::step(float) { update(1); }

Speed* Speed::create(ActionInterval* action, float speed) {
  if (!action) {
    log("Speed: no inner action");
    return nullptr;
  }
  auto* s = new Speed(action, speed);
  s->autorelease();
  return s;
}

Speed::Speed(ActionInterval* action, float speed) : _inner(action), _speed(speed) {}

bool Speed::isDone() const { return _inner->isDone(); }

void Speed::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  _inner->startWithTarget(target);
}

void Speed::stop() {
  _inner->stop();
  Action::stop();
}

// At speed 2 a 0.1 s frame advances the inner action by 0.2 s; at 0 it stands still.
void Speed::step(float dt) { _inner->step(dt * _speed); }

void Speed::update(float t) { _inner->update(t); }

}  // namespace engine
