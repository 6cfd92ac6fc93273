#pragma once
#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something a node does over time. The action manager starts it on its target, steps
// it every tick and stops it when it is done. Composite actions drive their children
// through update(t) with t from 0 to 1 (easing may leave that range).
class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  virtual bool isDone() const { return true; }
  virtual void startWithTarget(Node* target) { _target = target; }
  // Called once done; the action may be started again afterwards.
  virtual void stop() { _target = nullptr; }
  // dt: seconds since the last step.
  virtual void step(float dt) = 0;
  virtual void update(float t) = 0;

  Node* getTarget() const { return _target; }
  int getTag() const { return _tag; }
  void setTag(int tag) { _tag = tag; }

 protected:
  Action() = default;
  Node* _target = nullptr;

 private:
  int _tag = INVALID_TAG;
};

// An action with a known length; instant actions have length 0.
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return _duration; }

 protected:
  FiniteTimeAction() = default;
  float _duration = 0;
};

// Time-based action: update(t) gets the part of its duration that has passed, 0 to 1.
// Length 0 finishes in the step it starts.
class ActionInterval : public FiniteTimeAction {
 public:
  bool isDone() const override { return _elapsed >= _duration; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  double getElapsed() const { return _elapsed; }

 protected:
  explicit ActionInterval(float duration);
  double _elapsed = 0;  // double, so n frames of 1/60 s sum to at least n/60
};

// Runs once, in the step it starts.
class ActionInstant : public FiniteTimeAction {
 public:
  void step(float dt) override;

 protected:
  ActionInstant() = default;
};

// Plays an inner action faster or slower; the speed may change while it runs.
class Speed : public Action {
 public:
  static Speed* create(ActionInterval* action, float speed);

  float getSpeed() const { return _speed; }
  void setSpeed(float speed) { _speed = speed; }
  ActionInterval* getInnerAction() const { return _inner.get(); }

  bool isDone() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  void update(float t) override;

 private:
  Speed(ActionInterval* action, float speed);
  RefPtr<ActionInterval> _inner;
  float _speed = 1;
};

}  // namespace engine
