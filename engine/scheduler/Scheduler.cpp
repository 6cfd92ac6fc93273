/*
 * Calls back per-frame updates, in priority order, and then timed callbacks, once for each call of
 * update. Each target has an entry holding its pause state, its timers by key and at most one
 * update, while flat lists shared with those entries give the order of running. A nonzero _tick
 * means the lists are being walked: removals are then only marks, and new updates wait in a list
 * of their own. The end of the tick sweeps out the marked items and merges the waiting ones.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Moves the items marked removed out of the list, keeping the order of the rest.
template <typename T>
void sweep(std::vector<std::shared_ptr<T>>& list, std::vector<std::shared_ptr<T>>& dropped) {
  // Moving an item out leaves a null pointer in its slot, which the erase below closes up.
  for (auto& item : list)
    if (item->removed) dropped.push_back(std::move(item));
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

}  // namespace

Scheduler::Target& Scheduler::targetFor(void* target, bool paused) {
  auto it = _targets.find(target);
  if (it == _targets.end()) {
    it = _targets.emplace(target, Target()).first;
    // The pause flag counts only for a new entry; a target already known keeps its own state.
    it->second.paused = paused;
  }
  return it->second;
}

// An entry lives only while it has a timer or an update, so a target's pause state is forgotten
// with the last of them.
void Scheduler::dropIfEmpty(void* target) {
  auto it = _targets.find(target);
  if (it != _targets.end() && it->second.timers.empty() && !it->second.update) _targets.erase(it);
}

bool Scheduler::pausedNow(const void* target) const {
  auto it = _targets.find(target);
  return it != _targets.end() && it->second.paused;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
  if (!callback || !target) {
    log("Scheduler: schedule of \"%s\" without callback or target ignored", key.c_str());
    return;
  }
  Target& entry = targetFor(target, paused);
  for (auto& timer : entry.timers) {
    if (timer->key == key) {
      // A key already in use only gets the new interval: callback, delay, repeat count and time
      // counted so far stay as they were.
      timer->interval = std::max(0.0f, interval);
      return;
    }
  }
  auto timer = std::make_shared<Timer>();
  timer->callback = std::move(callback);
  timer->target = target;
  timer->key = key;
  timer->interval = std::max(0.0f, interval);
  timer->delay = std::max(0.0f, delay);
  timer->useDelay = timer->delay > 0;
  timer->repeat = repeat;
  // Zero outside a tick, so the timer counts from the next one; inside a tick it equals the
  // current number, which makes update pass the timer over until the following tick.
  timer->addedAt = _tick;
  entry.timers.push_back(timer);
  _timers.push_back(std::move(timer));
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused,
                         const std::string& key) {
  schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
  auto it = _targets.find(target);
  if (it == _targets.end()) return;
  auto& timers = it->second.timers;
  for (auto t = timers.begin(); t != timers.end(); ++t) {
    if ((*t)->key == key) {
      (*t)->removed = true;
      // This drops only the entry's share. The timer stays in _timers, marked, until the sweep at
      // the end of a tick.
      timers.erase(t);
      break;
    }
  }
  dropIfEmpty(target);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  auto it = _targets.find(target);
  if (it == _targets.end()) return false;
  for (const auto& timer : it->second.timers)
    if (timer->key == key) return true;
  return false;
}

void Scheduler::scheduleUpdate(Callback callback, void* target, int priority, bool paused) {
  if (!callback || !target) return;
  Target& entry = targetFor(target, paused);
  if (entry.update) {
    // Only the callback changes; the priority and place in the order stay those of the first call.
    entry.update->callback = std::move(callback);
    return;
  }
  auto update = std::make_shared<Update>();
  update->callback = std::move(callback);
  update->target = target;
  update->priority = priority;
  update->order = _nextOrder++;
  update->addedAt = _tick;
  entry.update = update;
  // A tick walks _updates in place: what it schedules joins them once it ends.
  if (_tick != 0)
    _newUpdates.push_back(std::move(update));
  else
    insertUpdate(std::move(update));
}

void Scheduler::insertUpdate(std::shared_ptr<Update> update) {
  // Lower priorities run first. The upper bound puts an update behind those of equal priority, so
  // they run in the order they were scheduled.
  auto at = std::upper_bound(_updates.begin(), _updates.end(), update,
                             [](const std::shared_ptr<Update>& a, const std::shared_ptr<Update>& b) {
                               return a->priority < b->priority;
                             });
  _updates.insert(at, std::move(update));
}

void Scheduler::unscheduleUpdate(void* target) {
  auto it = _targets.find(target);
  if (it == _targets.end() || !it->second.update) return;
  // This share keeps the callback and its captures alive until the entry has been dealt with.
  auto update = it->second.update;
  update->removed = true;
  it->second.update.reset();
  // Outside a tick _newUpdates is empty, so the update must be in _updates; during one the mark is
  // enough and the sweep removes it.
  if (_tick == 0) _updates.erase(std::find(_updates.begin(), _updates.end(), update));
  dropIfEmpty(target);
}

void Scheduler::unscheduleAllForTarget(void* target) {
  auto it = _targets.find(target);
  if (it == _targets.end()) return;
  for (auto& timer : it->second.timers) timer->removed = true;
  it->second.timers.clear();
  unscheduleUpdate(target);  // drops the entry
  // Needed for a target with timers but no update, where the call above returns early.
  dropIfEmpty(target);
}

void Scheduler::unscheduleAll() {
  for (auto& timer : _timers) timer->removed = true;
  for (auto& update : _updates) update->removed = true;
  for (auto& update : _newUpdates) update->removed = true;
  _targets.clear();
  // During a tick the lists are still being walked, so the marks have to do until the sweep.
  if (_tick != 0) return;
  _updates.clear();
  _newUpdates.clear();
  _timers.clear();
}

void Scheduler::pauseTarget(void* target) {
  auto it = _targets.find(target);
  if (it != _targets.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* target) {
  auto it = _targets.find(target);
  if (it != _targets.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const { return pausedNow(target); }

std::set<void*> Scheduler::pauseAllTargets() {
  std::set<void*> paused;
  for (auto& [target, entry] : _targets) {
    // Targets already paused are left out of the result, so handing it to resumeTargets does not
    // wake them.
    if (entry.paused) continue;
    entry.paused = true;
    paused.insert(const_cast<void*>(target));
  }
  return paused;
}

void Scheduler::resumeTargets(const std::set<void*>& targets) {
  for (void* target : targets) resumeTarget(target);
}

void Scheduler::update(float dt) {
  _tick = ++_ticks;

  // Callbacks may schedule and unschedule anything: the lists only grow at their ends
  // (updates wait in _newUpdates) and removals are marks until the tick ends, so they are
  // walked in place, and what they hold stays alive meanwhile.
  for (size_t i = 0; i < _updates.size(); ++i) {
    Update& u = *_updates[i];
    if (u.removed || u.addedAt == _tick || pausedNow(u.target)) continue;
    Callback callback = u.callback;  // the update may replace or drop itself
    callback(dt);
  }

  // Timers added by timer callbacks lie beyond this count; those added earlier in the tick, by
  // updates, are caught by addedAt.
  size_t timerCount = _timers.size();
  for (size_t i = 0; i < timerCount; ++i) {
    // Refers to the timer itself, not its slot: a callback that schedules can make the vector move
    // its slots.
    Timer& timer = *_timers[i];
    if (timer.removed || timer.addedAt == _tick || pausedNow(timer.target)) continue;
    runTimer(timer, dt);
  }

  // What goes is freed last: its callbacks' captures may call back in here.
  std::vector<std::shared_ptr<Timer>> droppedTimers;
  std::vector<std::shared_ptr<Update>> droppedUpdates;
  sweep(_timers, droppedTimers);
  sweep(_updates, droppedUpdates);
  sweep(_newUpdates, droppedUpdates);
  for (auto& update : _newUpdates) insertUpdate(std::move(update));
  _newUpdates.clear();
  // Cleared before the dropped items are freed on return, so calls made by their captures'
  // destructors change the lists directly.
  _tick = 0;
}

// One firing gets all the time counted since the one before; when a long tick makes
// several due, each gets its own span and the rest is kept for the next firing.
void Scheduler::runTimer(Timer& timer, float dt) {
  timer.elapsed += dt;
  double first = timer.useDelay ? timer.delay : timer.interval;
  if (timer.elapsed < first) return;
  size_t due = 1;
  // With interval 1 and no delay, 3.5 counted gives 1 + floor(2.5) = 3 firings of 1 each and keeps
  // 0.5, while 1.5 gives a single firing that gets all 1.5. A zero interval fires once per tick
  // and never divides.
  if (timer.interval > 0) due += static_cast<size_t>(std::floor((timer.elapsed - first) / timer.interval));

  for (size_t n = 0; n < due; ++n) {
    double span;
    if (due == 1) {
      span = timer.elapsed;
      timer.elapsed = 0;
    } else {
      span = n == 0 ? first : timer.interval;
      timer.elapsed -= span;
    }
    timer.useDelay = false;
    ++timer.timesExecuted;
    // The first firing is not a repeat: a repeat of 2 runs three times.
    bool last = timer.repeat != REPEAT_FOREVER && timer.timesExecuted > timer.repeat;
    void* target = timer.target;
    std::string key = timer.key;
    if (last) unschedule(key, target);  // before the call, which may schedule the key anew
    Callback callback = timer.callback;
    callback(static_cast<float>(span));
    // The callback may have unscheduled the timer or paused its target, which stops the firings
    // still due. After a pause their time stays in elapsed and is made up once the target resumes.
    if (last || timer.removed || pausedNow(target)) return;
  }
}

}  // namespace engine
