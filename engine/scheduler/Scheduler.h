#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Per-frame updates and interval timers, grouped by target (any pointer: a node, the
// action manager, a skeleton). Main thread only.
//
// Pausing works on what a target has scheduled now: a target with nothing scheduled
// keeps no paused state, so whatever it schedules later runs.
class Scheduler {
 public:
  using Callback = std::function<void(float dt)>;

  static constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;
  // Runs before every other update; the action manager uses it.
  static constexpr int PRIORITY_SYSTEM = INT_MIN;

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Updates in priority order (lower first, then in the order they were scheduled), then
  // timers in the order they were scheduled. Work scheduled during a tick starts at the next.
  void update(float dt);

  // A timer of `key` on `target`: fires after `delay` (or `interval` when delay is 0), then
  // every `interval` (every tick when 0), `repeat` more times (REPEAT_FOREVER for ever).
  // Each firing gets the time since the one before. Scheduling a key that exists only
  // changes its interval; the time it has counted is kept.
  void schedule(Callback callback, void* target, float interval, unsigned int repeat, float delay,
                bool paused, const std::string& key);
  void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key);
  // Safe from inside the timer's own callback.
  void unschedule(const std::string& key, void* target);
  bool isScheduled(const std::string& key, const void* target) const;

  // A per-frame update for an arbitrary target; one per target (a second call only
  // changes nothing but the callback).
  void scheduleUpdate(Callback callback, void* target, int priority, bool paused);
  template <typename T>
  void scheduleUpdate(T* target, int priority, bool paused) {
    scheduleUpdate([target](float dt) { target->update(dt); }, target, priority, paused);
  }
  void unscheduleUpdate(void* target);

  // Timers and update of one target.
  void unscheduleAllForTarget(void* target);
  // Everything, including the system targets; Director::reset registers its own again.
  void unscheduleAll();

  void pauseTarget(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(const void* target) const;
  // Pauses every target that has something scheduled and is not paused yet, and returns
  // exactly those, so resumeTargets() leaves alone what was paused before.
  std::set<void*> pauseAllTargets();
  void resumeTargets(const std::set<void*>& targets);

 private:
  struct Timer {
    Callback callback;
    void* target = nullptr;
    std::string key;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned int repeat = 0;
    unsigned int timesExecuted = 0;
    bool useDelay = false;
    bool removed = false;
    uint64_t addedAt = 0;
  };
  struct Update {
    Callback callback;
    void* target = nullptr;
    int priority = 0;
    uint64_t order = 0;
    bool removed = false;
    uint64_t addedAt = 0;
  };
  struct Target {
    bool paused = false;
    std::vector<std::shared_ptr<Timer>> timers;
    std::shared_ptr<Update> update;
  };

  Target& targetFor(void* target, bool paused);
  void dropIfEmpty(void* target);
  bool pausedNow(const void* target) const;
  void insertUpdate(std::shared_ptr<Update> update);
  void runTimer(Timer& timer, float dt);

  std::unordered_map<const void*, Target> _targets;
  std::vector<std::shared_ptr<Update>> _updates;  // sorted by (priority, order)
  std::vector<std::shared_ptr<Update>> _newUpdates;  // scheduled during the running tick
  std::vector<std::shared_ptr<Timer>> _timers;     // in the order scheduled
  uint64_t _nextOrder = 0;
  uint64_t _tick = 0;  // serial of the tick running now, 0 between ticks
  uint64_t _ticks = 0;
};

}  // namespace engine
