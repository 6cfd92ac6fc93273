#pragma once
#include <chrono>
#include <ctime>
#include <functional>

namespace engine {

// Source of frame time in seconds. The runner uses a real clock, tests and headless
// runs a manual one, so a run gives the same result every time.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
};

class ManualClock : public Clock {
 public:
  double now() const override { return _now; }
  void advance(double dt) { _now += dt; }

 private:
  double _now = 0.0;
};

// Seconds since construction, from the steady clock so that changes of the system
// time never make frames jump.
class RealClock : public Clock {
 public:
  RealClock() : _start(std::chrono::steady_clock::now()) {}
  double now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
  }

 private:
  std::chrono::steady_clock::time_point _start;
};

// Calendar time used to seed random draws; tests inject a fixed one.
std::time_t wallClockSeconds();
// nullptr restores std::time.
void setWallClock(std::function<std::time_t()> source);

}  // namespace engine
