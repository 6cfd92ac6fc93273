#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SkeletonClip;
class Skeleton;
class SkeletonData;
struct EventKey;

// One firing of a user event, with the values its key gave it.
struct SkeletonEvent {
  std::string name;
  float time = 0;  // on the animation's time line
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// An animation playing (or queued to play) on a track.
class TrackEntry {
 public:
  const SkeletonClip* getAnimation() const { return _animation; }
  int getTrackIndex() const { return _trackIndex; }
  bool getLoop() const { return _loop; }
  void setLoop(bool loop) { _loop = loop; }
  // Seconds played since the entry started, counting every pass.
  float getTrackTime() const { return _trackTime; }
  void setTrackTime(float t) { _trackTime = t; }
  float getTimeScale() const { return _timeScale; }
  void setTimeScale(float s) { _timeScale = s; }
  // Seconds still to wait before a current entry starts.
  float getDelay() const { return _delay; }
  float getAnimationEnd() const;
  // The entry queued to follow this one, if any.
  TrackEntry* getNext() const { return _next.get(); }

 private:
  friend class AnimationState;
  const SkeletonClip* _animation = nullptr;
  int _trackIndex = 0;
  bool _loop = false;
  float _trackTime = 0;
  float _timeScale = 1;
  float _delay = 0;
  float _startAt = 0;      // while queued: the previous entry's track time at which this starts
  bool _fresh = true;      // nothing played yet: events at time 0 are still due
  bool _cancelled = false; // replaced or cleared: what it had queued is dropped
  int _passes = 0;         // for zero-length loops, which have no end time to divide by
  std::unique_ptr<TrackEntry> _next;
};

// Numbered tracks of animations on one skeleton. update() advances the tracks and
// queues start, event and completion notices; apply() poses the skeleton; then
// deliverEvents() calls the listeners, which may set or clear animations.
class AnimationState {
 public:
  using StartListener = std::function<void(int trackIndex)>;
  using EventListener = std::function<void(int trackIndex, const SkeletonEvent& event)>;
  // loopCount: whole passes played (track time over the animation's end time).
  using CompleteListener = std::function<void(int trackIndex, int loopCount)>;

  explicit AnimationState(const SkeletonData& data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  // Replaces what the track plays; null (with a log line) for an unknown name.
  TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
  TrackEntry* setAnimation(int trackIndex, const SkeletonClip* animation, bool loop);
  // Queues after the track's last entry. delay > 0: seconds after that entry starts;
  // otherwise at the end of its current pass (plus delay). On an empty track it starts
  // at once, after delay seconds.
  TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
  TrackEntry* addAnimation(int trackIndex, const SkeletonClip* animation, bool loop, float delay = 0);
  // The pose stays as it is; nothing is reported for the cleared entries.
  void clearTrack(int trackIndex);
  void clearTracks();
  TrackEntry* getCurrent(int trackIndex) const;

  void setTimeScale(float s) { _timeScale = s; }
  float getTimeScale() const { return _timeScale; }

  void setStartListener(StartListener l) { _onStart = std::move(l); }
  void setEventListener(EventListener l) { _onEvent = std::move(l); }
  void setCompleteListener(CompleteListener l) { _onComplete = std::move(l); }

  void update(float dt);
  void apply(Skeleton& skeleton) const;
  void deliverEvents();
  // Notices not yet delivered are dropped (the skeleton left the scene for good).
  void dropPendingEvents();

 private:
  enum class NoticeType { Start, Event, Complete };
  struct Notice {
    Notice(NoticeType t, int track, const TrackEntry* e, int loops = 0)
        : type(t), trackIndex(track), entry(e), loopCount(loops) {}
    NoticeType type;
    int trackIndex;
    const TrackEntry* entry;
    int loopCount;
    SkeletonEvent event;
  };

  std::unique_ptr<TrackEntry> newEntry(int trackIndex, const SkeletonClip* animation, bool loop);
  void makeCurrent(int trackIndex, std::unique_ptr<TrackEntry> entry);
  void retire(std::unique_ptr<TrackEntry> entry, bool cancelled);
  void advance(int trackIndex, TrackEntry* entry, float dt);
  void queuePlayed(TrackEntry& entry, float from, float to);
  void queueEvent(const TrackEntry& entry, float animationTime, const EventKey& key);

  const SkeletonData& _data;
  std::map<int, std::unique_ptr<TrackEntry>> _tracks;  // sparse track numbers
  std::vector<Notice> _notices;
  std::vector<std::unique_ptr<TrackEntry>> _retired;  // kept while notices may point at them
  bool _delivering = false;
  bool _dropping = false;
  float _timeScale = 1;
  StartListener _onStart;
  EventListener _onEvent;
  CompleteListener _onComplete;
};

}  // namespace engine
