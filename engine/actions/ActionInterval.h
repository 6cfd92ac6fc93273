#pragma once
#include <cstdint>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/Animate.h"  // found with the other interval actions
#include "engine/base/Types.h"

namespace engine {

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  void update(float) override {}

 private:
  using ActionInterval::ActionInterval;
};

// Children one after another. Every child whose time is crossed in a step runs in that
// step, in order, so instant actions between two delays are never skipped.
class Sequence : public ActionInterval {
 public:
  // Ends at the first nullptr: Sequence::create(a, b, c, nullptr).
  template <typename... More>
  static Sequence* create(FiniteTimeAction* first, More... more) {
    return fromList({first, static_cast<FiniteTimeAction*>(more)...}, true);
  }
  // Null entries are skipped.
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions) {
    return fromList(actions, false);
  }
  static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return fromList({one, two}, false);
  }

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  static Sequence* fromList(const std::vector<FiniteTimeAction*>& actions, bool nullEnds);
  explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);

  struct Child {
    RefPtr<FiniteTimeAction> action;
    double start;  // seconds into the sequence
  };
  std::vector<Child> _actions;  // with their starts, so a step reads one list
  size_t _current = 0;
  bool _currentStarted = false;
};

// Children together; it lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  template <typename... More>
  static Spawn* create(FiniteTimeAction* first, More... more) {
    return fromList({first, static_cast<FiniteTimeAction*>(more)...}, true);
  }
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions) { return fromList(actions, false); }
  static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return fromList({one, two}, false);
  }

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  static Spawn* fromList(const std::vector<FiniteTimeAction*>& actions, bool nullEnds);
  explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);

  std::vector<RefPtr<FiniteTimeAction>> _actions;
  std::vector<bool> _finished;
};

// The inner action `times` times in a row, restarted from wherever the target is.
class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned int times);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  Repeat(FiniteTimeAction* action, unsigned int times);
  RefPtr<FiniteTimeAction> _inner;
  unsigned int _times = 0;
  unsigned int _passes = 0;  // finished passes
};

// Never done. Time left over at the end of a pass goes into the next one; an inner action
// of length 0 runs once per step.
class RepeatForever : public ActionInterval {
 public:
  static RepeatForever* create(ActionInterval* action);

  bool isDone() const override { return false; }
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  void update(float) override {}
  ActionInterval* getInnerAction() const { return _inner.get(); }

 private:
  explicit RepeatForever(ActionInterval* action);
  RefPtr<ActionInterval> _inner;
};

// Relative moves follow the target: several running together add up, and a move made
// meanwhile by anyone else is kept.
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), _delta(delta) {}
  Vec2 _delta, _start, _previous;
};

class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  MoveTo(float duration, const Vec2& end) : ActionInterval(duration), _end(end) {}
  Vec2 _end, _start;
};

// `jumps` hops of `height` while moving by `delta`.
class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  JumpBy(float duration, const Vec2& delta, float height, int jumps)
      : ActionInterval(duration), _delta(delta), _height(height), _jumps(jumps) {}
  Vec2 _delta, _start, _previous;
  float _height;
  int _jumps;
};

class JumpTo : public ActionInterval {
 public:
  static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  JumpTo(float duration, const Vec2& end, float height, int jumps)
      : ActionInterval(duration), _end(end), _height(height), _jumps(jumps) {}
  Vec2 _end, _start;
  float _height;
  int _jumps;
};

// A cubic curve; for BezierBy the points are relative to where the target starts.
struct BezierConfig {
  Vec2 endPosition;
  Vec2 controlPoint_1;
  Vec2 controlPoint_2;
};

class BezierBy : public ActionInterval {
 public:
  static BezierBy* create(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  BezierBy(float duration, const BezierConfig& config) : ActionInterval(duration), _config(config) {}
  BezierConfig _config;
  Vec2 _start, _previous;
};

class BezierTo : public ActionInterval {
 public:
  static BezierTo* create(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  BezierTo(float duration, const BezierConfig& config) : ActionInterval(duration), _config(config) {}
  BezierConfig _config;
  Vec2 _start;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), _endX(sx), _endY(sy) {}
  float _endX, _endY;
  float _startX = 1, _startY = 1;
};

// Multiplies the scale the target has when it starts.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;

 private:
  ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy), _byX(sx), _byY(sy) {}
  float _byX, _byY;
};

// Turns the short way round to the angle (degrees, clockwise).
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float angle);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  RotateTo(float duration, float angle) : ActionInterval(duration), _end(angle) {}
  float _end, _start = 0, _diff = 0;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float deltaAngle);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  RotateBy(float duration, float delta) : ActionInterval(duration), _delta(delta) {}
  float _delta, _start = 0;
};

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), _end(opacity) {}
  uint8_t _end, _start = 255;
};

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);

 private:
  using FadeTo::FadeTo;
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);

 private:
  using FadeTo::FadeTo;
};

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
  static TintTo* create(float duration, const Color3B& color);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  TintTo(float duration, const Color3B& color) : ActionInterval(duration), _end(color) {}
  Color3B _end, _start;
};

}  // namespace engine
