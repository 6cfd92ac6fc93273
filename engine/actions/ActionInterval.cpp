/*
 * Implements the timed actions: containers that share out time among child actions, and leaf
 * actions that write a node property. Containers turn their own t back into seconds and give each
 * child its own 0 to 1 progress, starting and stopping it as its time comes. Leaves read the
 * node's state in startWithTarget and compute each update from that state, so the start must come
 * before the first update and a restart begins from wherever the node is then. The To actions set
 * their exact end value at t = 1, while MoveBy, JumpBy and BezierBy add to moves made by others.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// The list up to its end marker; a null before the last argument is a missing action.
std::vector<RefPtr<FiniteTimeAction>> collect(const char* what,
                                              const std::vector<FiniteTimeAction*>& actions,
                                              bool nullEnds) {
  std::vector<RefPtr<FiniteTimeAction>> kept;
  for (size_t i = 0; i < actions.size(); ++i) {
    // With nullEnds the first null closes the list; without it nulls are skipped and later actions
    // are kept.
    if (actions[i]) {
      kept.emplace_back(actions[i]);
    } else if (nullEnds) {
      if (i + 1 < actions.size()) log("%s: a missing action ends the list early", what);
      break;
    }
  }
  return kept;
}

// Keeps the moves others made to the target since the last update (see MoveBy).
Vec2 followTarget(Node* target, Vec2& start, const Vec2& previous) {
  // What the position differs from our last write is someone else's move, and it goes into the
  // start. If we wrote (5,0) and find (5,3), the start shifts by (0,3) and so does the rest of the
  // path.
  start += target->getPosition() - previous;
  return start;
}

// Cubic Bezier with a and d as ends and b and c as control points. At t = 0.5 the weights are 1/8,
// 3/8, 3/8 and 1/8.
Vec2 bezierAt(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float t) {
  float u = 1 - t;
  return a * (u * u * u) + b * (3 * t * u * u) + c * (3 * t * t * u) + d * (t * t * t);
}

float hop(float height, int jumps, float t) {
  // The fraction runs from 0 to 1 once per jump, and 4f(1 - f) peaks at 1 halfway. With height 20
  // and 2 jumps, t = 0.25 gives f = 0.5 and a hop of 20; at t = 1 it is 0 again, so the node
  // lands.
  float frac = std::fmod(t * static_cast<float>(jumps), 1.0f);
  return height * 4 * frac * (1 - frac);
}

// Rounded half away from zero, as lround does, without its call: v + 0.5 is exact in double.
uint8_t toByte(float v) {
  // The clamp is needed because easing can push values outside 0 to 255, and converting such a
  // float to uint8_t is undefined. 127.5 gives 128 and 300 gives 255.
  return static_cast<uint8_t>(v > 0 ? std::min(static_cast<double>(v), 255.0) + 0.5 : 0.0);
}

}  // namespace

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

// --- Sequence

Sequence* Sequence::fromList(const std::vector<FiniteTimeAction*>& actions, bool nullEnds) {
  return autoreleased(new Sequence(collect("Sequence", actions, nullEnds)));
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions) : ActionInterval(0) {
  double total = 0;
  for (auto& a : actions) {
    // The length is read before the action is moved into the list, which empties the pointer. Each
    // child records the sum of the lengths before it: 1, 0 and 2 s start at 0, 1 and 1.
    const double length = a->getDuration();
    _actions.push_back(Child{std::move(a), total});
    total += length;
  }
  _duration = static_cast<float>(total);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _current = 0;
  _currentStarted = false;
}

void Sequence::stop() {
  // Crossed children were stopped in update, so only one that is under way still needs it. After
  // the last child _current equals the size, hence the range test.
  if (_currentStarted && _current < _actions.size()) _actions[_current].action->stop();
  _currentStarted = false;
  ActionInterval::stop();
}

// One call can cross several children. With lengths 1, 0 and 2 s, t = 0.5 is 1.5 s: the first gets
// its final update, the instant runs, and the third starts and gets (1.5 - 1) / 2 = 0.25. _current
// only moves forward, so eased time that turns back does not reopen finished children.
void Sequence::update(float t) {
  double now = static_cast<double>(t) * _duration;
  while (_current < _actions.size()) {
    FiniteTimeAction* action = _actions[_current].action.get();
    double start = _actions[_current].start;
    double length = action->getDuration();
    // At t = 1 each remaining child is finished whatever the sums say, so rounding in the float
    // duration cannot leave one out.
    if (t < 1 && now < start + length) {
      if (length <= 0) break;  // an instant not reached yet (eased time went back)
      if (!_currentStarted) {
        action->startWithTarget(_target);
        _currentStarted = true;
      }
      action->update(static_cast<float>((now - start) / length));
      break;
    }
    // Crossed: it finishes now, exactly at its end.
    if (!_currentStarted) action->startWithTarget(_target);
    action->update(1);
    action->stop();
    _currentStarted = false;
    ++_current;
  }
}

// --- Spawn

Spawn* Spawn::fromList(const std::vector<FiniteTimeAction*>& actions, bool nullEnds) {
  return autoreleased(new Spawn(collect("Spawn", actions, nullEnds)));
}

// The flags take their size from _actions, because the move has emptied the parameter. The length
// is that of the longest child.
Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions)
    : ActionInterval(0), _actions(std::move(actions)), _finished(_actions.size(), false) {
  for (auto& a : _actions) _duration = std::max(_duration, a->getDuration());
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  for (size_t i = 0; i < _actions.size(); ++i) {
    _finished[i] = false;
    _actions[i]->startWithTarget(target);
  }
}

void Spawn::stop() {
  // Finished children had their stop in update and must not get a second one.
  for (size_t i = 0; i < _actions.size(); ++i)
    if (!_finished[i]) _actions[i]->stop();
  ActionInterval::stop();
}

void Spawn::update(float t) {
  double now = static_cast<double>(t) * _duration;
  for (size_t i = 0; i < _actions.size(); ++i) {
    if (_finished[i]) continue;
    FiniteTimeAction* action = _actions[i].get();
    double length = action->getDuration();
    // Instants run in the first update, and the test also keeps length 0 away from the division
    // below. With children of 1 and 2 s, t = 0.75 is 1.5 s: the first finishes and the second gets
    // 0.75.
    if (t >= 1 || length <= 0 || now >= length) {
      action->update(1);
      action->stop();
      _finished[i] = true;
    } else {
      action->update(static_cast<float>(now / length));
    }
  }
}

// --- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
  if (!action) {
    log("Repeat: no inner action");
    return nullptr;
  }
  return autoreleased(new Repeat(action, times));
}

Repeat::Repeat(FiniteTimeAction* action, unsigned int times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), _inner(action), _times(times) {}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _passes = 0;
  if (_times > 0) _inner->startWithTarget(target);
}

void Repeat::stop() {
  // The inner action is running only while passes are left. After the last pass, or with 0 times,
  // there is nothing to stop.
  if (_passes < _times) _inner->stop();
  ActionInterval::stop();
}

void Repeat::update(float t) {
  // Position counts in passes: with 3 times, t = 0.5 is 1.5, so the first pass is finished, the
  // second started and given 0.5. A long frame finishes several passes in the loop, each with its
  // own final update, stop and start.
  double position = t >= 1 ? _times : static_cast<double>(t) * _times;
  while (_passes < _times && position >= _passes + 1) {
    _inner->update(1);
    _inner->stop();
    ++_passes;
    if (_passes < _times) _inner->startWithTarget(_target);
  }
  if (_passes < _times) _inner->update(static_cast<float>(position - _passes));
}

// --- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (!action) {
    log("RepeatForever: no inner action");
    return nullptr;
  }
  return autoreleased(new RepeatForever(action));
}

RepeatForever::RepeatForever(ActionInterval* action) : ActionInterval(0), _inner(action) {}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _inner->startWithTarget(target);
}

void RepeatForever::stop() {
  _inner->stop();
  ActionInterval::stop();
}

// Time left over from a pass goes into the next, so the loop does not drift. A 1 s action stepped
// by 2.5 s has 1.5 s over, then 0.5 s, and ends halfway through its third pass. Between passes the
// inner action is started again without a stop.
void RepeatForever::step(float dt) {
  _inner->step(dt);
  while (_inner->isDone()) {
    double over = _inner->getElapsed() - _inner->getDuration();
    _inner->startWithTarget(_target);
    // With length 0 the inner action would be done again after each step, and the loop would never
    // end.
    if (_inner->getDuration() <= 0 || over <= 0) break;
    _inner->step(static_cast<float>(over));
  }
}

// --- Moves

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return autoreleased(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // _previous must begin at the current position, or the first update would take the gap for a
  // move made by others.
  _start = _previous = target->getPosition();
}

void MoveBy::update(float t) {
  Vec2 p = followTarget(_target, _start, _previous) + _delta * t;
  _target->setPosition(p);
  _previous = p;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getPosition();
}

// Unlike MoveBy this writes the absolute path, so moves made by others are overwritten. The end is
// set directly, since the sum could miss it by a rounding error.
void MoveTo::update(float t) { _target->setPosition(t == 1 ? _end : _start + (_end - _start) * t); }

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
  return autoreleased(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = _previous = target->getPosition();
}

void JumpBy::update(float t) {
  // The arc is added to y on top of the straight path, and vanishes at the end of each jump.
  Vec2 p = followTarget(_target, _start, _previous) + Vec2(_delta.x * t, _delta.y * t + hop(_height, _jumps, t));
  _target->setPosition(p);
  _previous = p;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
  return autoreleased(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getPosition();
}

void JumpTo::update(float t) {
  if (t == 1) {
    _target->setPosition(_end);
    return;
  }
  Vec2 delta = _end - _start;
  _target->setPosition(_start + Vec2(delta.x * t, delta.y * t + hop(_height, _jumps, t)));
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
  return autoreleased(new BezierBy(duration, config));
}

void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = _previous = target->getPosition();
}

void BezierBy::update(float t) {
  // The curve starts at the zero vector, so the control points and the end are offsets from the
  // start; in BezierTo they are positions in the parent.
  Vec2 p = followTarget(_target, _start, _previous) +
           bezierAt(Vec2(), _config.controlPoint_1, _config.controlPoint_2, _config.endPosition, t);
  _target->setPosition(p);
  _previous = p;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
  return autoreleased(new BezierTo(duration, config));
}

void BezierTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getPosition();
}

void BezierTo::update(float t) {
  _target->setPosition(t == 1 ? _config.endPosition
                              : bezierAt(_start, _config.controlPoint_1, _config.controlPoint_2,
                                         _config.endPosition, t));
}

// --- Scale, rotate

ScaleTo* ScaleTo::create(float duration, float scale) { return autoreleased(new ScaleTo(duration, scale, scale)); }
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = target->getScaleX();
  _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (t == 1) {
    _target->setScaleX(_endX);
    _target->setScaleY(_endY);
    return;
  }
  _target->setScaleX(_startX + (_endX - _startX) * t);
  _target->setScaleY(_startY + (_endY - _startY) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return autoreleased(new ScaleBy(duration, scale, scale)); }
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
  return autoreleased(new ScaleBy(duration, scaleX, scaleY));
}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // Runs after the base has read the current scale, and again on each start, so repeats compound:
  // by 1.5 from scale 2 goes to 3, then 4.5.
  _endX = _startX * _byX;
  _endY = _startY * _byY;
}

RotateTo* RotateTo::create(float duration, float angle) { return autoreleased(new RotateTo(duration, angle)); }

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Whole turns are dropped and the difference brought back by one turn when it exceeds half of
  // one. From 350 to 10 the difference is -340, which becomes 20, so the node turns forward
  // through 360. The last update then writes 10, not 370.
  _start = std::fmod(target->getRotation(), 360.0f);
  _diff = _end - _start;
  if (_diff > 180) _diff -= 360;
  if (_diff < -180) _diff += 360;
}

void RotateTo::update(float t) { _target->setRotation(t == 1 ? _end : _start + _diff * t); }

RotateBy* RotateBy::create(float duration, float deltaAngle) {
  return autoreleased(new RotateBy(duration, deltaAngle));
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Whole turns are kept here, unlike in RotateTo, so a delta of 720 spins twice.
  _start = target->getRotation();
}

void RotateBy::update(float t) { _target->setRotation(_start + _delta * t); }

// --- Opacity, colour

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return autoreleased(new FadeTo(duration, opacity)); }

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getOpacity();
}

void FadeTo::update(float t) {
  // Worked out in float, as the change is negative when fading out: 255 to 0 at t = 0.5 gives
  // 127.5, stored as 128.
  _target->setOpacity(t == 1 ? _end : toByte(_start + (static_cast<float>(_end) - _start) * t));
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration, 255)); }
FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration, 0)); }

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
  return autoreleased(new TintTo(duration, Color3B(red, green, blue)));
}
TintTo* TintTo::create(float duration, const Color3B& color) { return autoreleased(new TintTo(duration, color)); }

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getColor();
}

void TintTo::update(float t) {
  if (t == 1) {
    _target->setColor(_end);
    return;
  }
  // Each channel is mixed and rounded separately, always from the starting colour, so rounding
  // errors do not add up over the frames.
  auto mix = [t](uint8_t a, uint8_t b) { return toByte(a + (static_cast<float>(b) - a) * t); };
  _target->setColor(Color3B(mix(_start.r, _end.r), mix(_start.g, _end.g), mix(_start.b, _end.b)));
}

}  // namespace engine
