/*
 * Tracks one touch's start, previous and current location; the dispatcher calls moveTo before its
 * move, end and cancel callbacks.
 */
#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

// One finger. Locations are in design points, origin bottom-left.
class Touch : public Ref {
 public:
  static Touch* create(int id, const Vec2& location);

  int getId() const { return _id; }
  const Vec2& getLocation() const { return _location; }
  const Vec2& getPreviousLocation() const { return _previous; }
  const Vec2& getStartLocation() const { return _start; }
  Vec2 getDelta() const { return _location - _previous; }

  void moveTo(const Vec2& location) {
    // Saved before the overwrite, or getDelta would be zero: moving from (10, 10) to (13, 14)
    // gives (3, 4).
    _previous = _location;
    _location = location;
  }

 private:
  Touch(int id, const Vec2& location) : _id(id), _location(location), _previous(location), _start(location) {}
  int _id;
  Vec2 _location, _previous, _start;
};

}  // namespace engine
