#pragma once
#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

class Show : public ActionInstant {
 public:
  static Show* create();
  void update(float t) override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  void update(float t) override;
};

class Place : public ActionInstant {
 public:
  static Place* create(const Vec2& position);
  void update(float t) override;

 private:
  explicit Place(const Vec2& position) : _position(position) {}
  Vec2 _position;
};

// Takes the target out of its parent (with cleanup by default: its other actions and
// schedules stop). The target lives on until the step that ran this returns.
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  void update(float t) override;

 private:
  explicit RemoveSelf(bool cleanup) : _cleanup(cleanup) {}
  bool _cleanup;
};

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> function);
  void update(float t) override;

 private:
  explicit CallFunc(std::function<void()> f) : _function(std::move(f)) {}
  std::function<void()> _function;
};

// Calls with the target; the target may remove itself or its parent from the call.
class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(std::function<void(Node*)> function);
  void update(float t) override;

 private:
  explicit CallFuncN(std::function<void(Node*)> f) : _function(std::move(f)) {}
  std::function<void(Node*)> _function;
};

}  // namespace engine
