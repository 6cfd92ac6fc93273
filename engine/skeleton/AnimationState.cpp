/*
 * Plays animations on numbered tracks, each holding one current entry that owns the chain of
 * entries queued behind it. update() moves track time forward, hands over to queued entries, and
 * records what was crossed as notices without calling a listener; apply() poses the skeleton from
 * the track times; deliverEvents() then runs the listeners. Starting an animation on a track also
 * delivers at once, unless a delivery is already running. Notices point at entries by raw pointer,
 * so an entry leaving its track moves to _retired and is freed only once no notice is left.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonClip.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

namespace {

// Above this many notices (passes times keys) a step reports only the pass it completes
// last and the one it ends in: an animation lasting next to nothing cannot hold a frame.
constexpr double kMaxNoticesPerStep = 10000;

}  // namespace

float TrackEntry::getAnimationEnd() const { return _animation ? _animation->getDuration() : 0; }

// The skeleton data is held by reference and must outlive this state.
AnimationState::AnimationState(const SkeletonData& data) : _data(data) {}
AnimationState::~AnimationState() = default;

std::unique_ptr<TrackEntry> AnimationState::newEntry(int trackIndex, const SkeletonClip* animation, bool loop) {
  auto e = std::make_unique<TrackEntry>();
  e->_animation = animation;
  e->_trackIndex = trackIndex;
  e->_loop = loop;
  return e;
}

// `cancelled` applies to the first entry only; whatever is still chained behind it is cancelled in
// any case. The flag is never taken back, and deliverEvents() skips notices of entries that carry
// it.
void AnimationState::retire(std::unique_ptr<TrackEntry> entry, bool cancelled) {
  // Unchain first so each entry of a queue is retired on its own.
  while (entry) {
    std::unique_ptr<TrackEntry> next = std::move(entry->_next);
    entry->_cancelled = entry->_cancelled || cancelled;
    _retired.push_back(std::move(entry));
    entry = std::move(next);
    cancelled = true;  // queued entries never got to play
  }
}

// The notice takes the raw pointer before the move, which empties `entry` but leaves the object at
// the same address.
void AnimationState::makeCurrent(int trackIndex, std::unique_ptr<TrackEntry> entry) {
  Notice n(NoticeType::Start, trackIndex, entry.get());
  _tracks[trackIndex] = std::move(entry);
  _notices.push_back(std::move(n));
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const std::string& name, bool loop) {
  const SkeletonClip* a = _data.findAnimation(name);
  if (!a) {
    log("skeleton: no animation %s", name.c_str());
    return nullptr;
  }
  return setAnimation(trackIndex, a, loop);
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const SkeletonClip* animation, bool loop) {
  if (!animation) return nullptr;
  auto it = _tracks.find(trackIndex);
  if (it != _tracks.end()) {
    // Cancelling drops the old entry's undelivered notices and its whole queue. Called from inside
    // a listener, the new start notice waits for the delivery loop already running.
    retire(std::move(it->second), true);
    _tracks.erase(it);
  }
  auto entry = newEntry(trackIndex, animation, loop);
  TrackEntry* e = entry.get();
  makeCurrent(trackIndex, std::move(entry));
  deliverEvents();
  return e;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
  const SkeletonClip* a = _data.findAnimation(name);
  if (!a) {
    log("skeleton: no animation %s", name.c_str());
    return nullptr;
  }
  return addAnimation(trackIndex, a, loop, delay);
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const SkeletonClip* animation, bool loop, float delay) {
  if (!animation) return nullptr;
  auto entry = newEntry(trackIndex, animation, loop);
  TrackEntry* e = entry.get();
  auto it = _tracks.find(trackIndex);
  if (it == _tracks.end()) {
    // With nothing to follow, the wait is counted down by advance(), while the start notice goes
    // out now.
    e->_delay = std::max(0.f, delay);
    makeCurrent(trackIndex, std::move(entry));
    deliverEvents();
    return e;
  }
  TrackEntry* last = it->second.get();
  while (last->_next) last = last->_next.get();
  // Counts from the end of the last entry's current pass: a 2 s loop at track time 5 gives 2 * (1
  // + 2) = 6, and a delay of -0.5 makes that 5.5. A one-shot already past its end is followed from
  // where it is now.
  if (delay <= 0) {
    float d = last->getAnimationEnd();
    if (d > 0)
      delay += last->_loop ? d * (1 + std::floor(last->_trackTime / d)) : std::max(d, last->_trackTime);
    else
      delay += last->_trackTime;
  }
  e->_startAt = std::max(0.f, delay);
  last->_next = std::move(entry);
  return e;
}

void AnimationState::clearTrack(int trackIndex) {
  auto it = _tracks.find(trackIndex);
  if (it == _tracks.end()) return;
  retire(std::move(it->second), true);
  _tracks.erase(it);
  // Undelivered notices still point at retired entries, and so may a running delivery; in both
  // cases deliverEvents() or dropPendingEvents() frees them later.
  if (!_delivering && _notices.empty()) _retired.clear();
}

void AnimationState::clearTracks() {
  for (auto& t : _tracks) retire(std::move(t.second), true);
  _tracks.clear();
  if (!_delivering && _notices.empty()) _retired.clear();
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
  auto it = _tracks.find(trackIndex);
  return it == _tracks.end() ? nullptr : it->second.get();
}

void AnimationState::update(float dt) {
  // The negated test also turns NaN into 0. A step of 0 still advances, so a fresh entry without a
  // delay reports its events at time 0.
  if (!(dt > 0)) dt = 0;
  dt *= _timeScale;
  // Advancing may swap the entry of a track but never adds or removes a track.
  for (auto& t : _tracks) advance(t.first, t.second.get(), dt);
}

// Calls itself with the unused part of the step, so one long step can run through several short
// queued entries. Each call uses up one of them, which ends the recursion.
void AnimationState::advance(int trackIndex, TrackEntry* e, float dt) {
  float d = dt * e->_timeScale;
  if (e->_delay > 0) {
    e->_delay -= d;
    if (e->_delay > 0) return;
    // What is left of the step once the delay runs out is played: a delay of 1 and a step of 3
    // play 2.
    d = -e->_delay;
    e->_delay = 0;
  }
  float from = e->_trackTime, to = from + d;
  TrackEntry* next = e->_next.get();
  if (!next || to < next->_startAt) {
    queuePlayed(*e, from, to);
    e->_trackTime = to;
    e->_fresh = false;
    return;
  }
  // The queued entry takes over part way through this step.
  float switchAt = std::max(from, next->_startAt);
  queuePlayed(*e, from, switchAt);
  e->_trackTime = switchAt;
  e->_fresh = false;
  // Back to unscaled seconds, as the next entry applies its own time scale: at scale 2,
  // overshooting by 0.5 leaves 0.25.
  float rest = e->_timeScale != 0 ? (to - switchAt) / e->_timeScale : 0;
  // The follower must be taken out before the old entry retires, or retire() would cancel it along
  // with the chain. The old entry is not cancelled, so what it played up to the switch is still
  // reported.
  std::unique_ptr<TrackEntry> promoted = std::move(e->_next);
  std::unique_ptr<TrackEntry> old = std::move(_tracks[trackIndex]);
  retire(std::move(old), false);
  TrackEntry* n = promoted.get();
  makeCurrent(trackIndex, std::move(promoted));
  advance(trackIndex, n, rest);
}

void AnimationState::queueEvent(const TrackEntry& entry, float animationTime, const EventKey& key) {
  Notice n(NoticeType::Event, entry._trackIndex, &entry);
  n.event.name = key.data ? key.data->name : std::string();
  n.event.time = animationTime;
  n.event.intValue = key.intValue;
  n.event.floatValue = key.floatValue;
  n.event.stringValue = key.stringValue;
  _notices.push_back(std::move(n));
}

// A step covers the times after `from` up to and including `to`, so a key on the border of two
// steps fires once, in the earlier one. A fresh entry includes `from` as well.
void AnimationState::queuePlayed(TrackEntry& e, float from, float to) {
  const SkeletonClip& a = *e._animation;
  const auto& events = a.getEvents();
  const double end = a.getDuration();
  const bool fromStart = e._fresh;
  // The keys are sorted by time, so the due ones of a pass are found by two searches.
  auto queueDue = [&](double base) {
    auto first = std::partition_point(events.begin(), events.end(), [&](const EventKey& k) {
      const double at = base + k.time;
      return at < from || (at == from && !fromStart);
    });
    auto last = std::partition_point(first, events.end(), [&](const EventKey& k) { return base + k.time <= to; });
    for (auto k = first; k != last; ++k) queueEvent(e, k->time, *k);
  };

  if (end <= 0) {
    // Nothing to divide by: a one-shot ends once, a loop once per step that moves it.
    if (fromStart)
      for (const EventKey& k : events) queueEvent(e, k.time, k);
    // The count comes from _passes, as there is no length to derive it from.
    if (e._loop ? to > from || fromStart : fromStart) {
      _notices.emplace_back(NoticeType::Complete, e._trackIndex, &e, ++e._passes);
    }
    return;
  }
  if (!e._loop) {
    queueDue(0);
    // True only in the step that crosses the end, so a one-shot held past it completes once.
    if (from < end && to >= end) {
      _notices.emplace_back(NoticeType::Complete, e._trackIndex, &e, 1);
    }
    return;
  }
  // Pass by pass, so several passes crossed in one step report in order.
  double firstPass = std::floor(from / end);
  const double lastPass = std::floor(to / end);
  if ((lastPass - firstPass + 1) * (1 + static_cast<double>(events.size())) > kMaxNoticesPerStep)
    firstPass = std::max(firstPass, lastPass - 1);
  // Counted, since adding 1 to a pass number past 2^53 does not move it.
  double span = lastPass - firstPass;
  // A negative time scale gives a negative span and infinite times give NaN, which must not reach
  // the conversion to long.
  if (!(span >= 0)) span = 0;
  // One more for the last pass and one to spare, which the break below cuts off. With a 2 s loop
  // going from 1.5 to 4.5, passes 0 to 2 are visited, completions 1 and 2 are reported, and pass 3
  // starts at 6, beyond the step.
  const long passes = static_cast<long>(std::min(span, kMaxNoticesPerStep)) + 2;
  for (long i = 0; i < passes; ++i) {
    const double pass = firstPass + static_cast<double>(i);
    const double base = pass * end;
    if (base > to) break;
    queueDue(base);
    const double passEnd = base + end;
    if (passEnd > from && passEnd <= to) {
      const int count = pass < INT_MAX - 1 ? static_cast<int>(pass) + 1 : INT_MAX;
      _notices.emplace_back(NoticeType::Complete, e._trackIndex, &e, count);
    }
  }
}

// Tracks are applied in ascending number. A loop wraps, so 5 s into a 2 s clip poses at 1 and
// exactly 4 s at 0; a one-shot holds its last pose.
void AnimationState::apply(Skeleton& skeleton) const {
  for (const auto& t : _tracks) {
    const TrackEntry& e = *t.second;
    if (e._delay > 0) continue;
    float end = e.getAnimationEnd();
    float time = e._trackTime;
    if (end > 0) time = e._loop ? std::fmod(time, end) : std::min(time, end);
    e._animation->apply(skeleton, time);
  }
}

void AnimationState::deliverEvents() {
  if (_delivering) return;
  _delivering = true;
  // Listeners may queue more notices (a new start) while this runs; they join the line.
  for (size_t i = 0; i < _notices.size() && !_dropping; ++i) {
    // Copied, because a listener may add notices and make the vector reallocate. The cancelled
    // flag is read only now, so a listener that replaces a track also silences the old entry's
    // remaining notices.
    Notice n = _notices[i];
    if (n.entry->_cancelled) continue;
    switch (n.type) {
      case NoticeType::Start:
        if (_onStart) {
          // Calling a copy lets the listener replace itself without destroying the function being
          // run.
          StartListener l = _onStart;
          l(n.trackIndex);
        }
        break;
      case NoticeType::Event:
        if (_onEvent) {
          EventListener l = _onEvent;
          l(n.trackIndex, n.event);
        }
        break;
      case NoticeType::Complete:
        if (_onComplete) {
          CompleteListener l = _onComplete;
          l(n.trackIndex, n.loopCount);
        }
        break;
    }
  }
  _notices.clear();
  _retired.clear();
  _delivering = false;
  _dropping = false;
}

void AnimationState::dropPendingEvents() {
  // The running loop still uses both lists, so it is only told to stop; it clears them itself.
  if (_delivering) {
    _dropping = true;
    return;
  }
  _notices.clear();
  _retired.clear();
}

}  // namespace engine
