#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Skeleton;
struct EventData;

// How each key moves on to the next: straight, held, or along a cubic from (0,0) to
// (1,1) with two control points, sampled into segments and read piecewise linearly.
// Only the control points are kept: a file of many keys costs a few bytes a key.
class CurveSet {
 public:
  static constexpr int kSegments = 10;

  void resize(size_t frames);
  void setLinear(size_t frame);
  void setStepped(size_t frame);
  void setBezier(size_t frame, float cx1, float cy1, float cx2, float cy2);
  // Eased progress in [0, 1] between key frame and frame + 1.
  float getPercent(size_t frame, float percent) const;

 private:
  enum : uint8_t { kLinear, kStepped, kBezier };
  std::vector<uint8_t> _types;
  std::vector<int> _pointStart;  // into _points, for bezier keys
  std::vector<float> _points;    // cx1, cy1, cx2, cy2 of each bezier key
};

class Timeline {
 public:
  virtual ~Timeline() = default;
  // Poses the skeleton at `time`; before the first key the timeline leaves it as it is.
  virtual void apply(Skeleton& skeleton, float time) const = 0;
  virtual float getDuration() const = 0;
};

// Keys of one or more floats on one bone or slot.
class CurveTimeline : public Timeline {
 public:
  CurveTimeline(int target, int values) : _target(target), _values(values) {}
  // Room for this many keys, and a linear curve after each.
  void reserve(size_t frames);
  void addKey(float time, const float* values);
  CurveSet& curves() { return _curves; }
  size_t frameCount() const { return _times.size(); }
  float getDuration() const override { return _times.empty() ? 0 : _times.back(); }

 protected:
  // Interpolates every value at time; false before the first key.
  bool sample(float time, float* out, bool angles = false) const;
  int _target;

 private:
  int _values;
  std::vector<float> _times;
  std::vector<float> _keys;
  CurveSet _curves;
};

class RotateTimeline : public CurveTimeline {
 public:
  explicit RotateTimeline(int bone) : CurveTimeline(bone, 1) {}
  void apply(Skeleton& skeleton, float time) const override;
};

class TranslateTimeline : public CurveTimeline {
 public:
  explicit TranslateTimeline(int bone) : CurveTimeline(bone, 2) {}
  void apply(Skeleton& skeleton, float time) const override;
};

class ScaleTimeline : public CurveTimeline {
 public:
  explicit ScaleTimeline(int bone) : CurveTimeline(bone, 2) {}
  void apply(Skeleton& skeleton, float time) const override;
};

class ShearTimeline : public CurveTimeline {
 public:
  explicit ShearTimeline(int bone) : CurveTimeline(bone, 2) {}
  void apply(Skeleton& skeleton, float time) const override;
};

class ColorTimeline : public CurveTimeline {
 public:
  explicit ColorTimeline(int slot) : CurveTimeline(slot, 4) {}
  void apply(Skeleton& skeleton, float time) const override;
};

// Which attachment a slot shows; held from key to key.
class AttachmentTimeline : public Timeline {
 public:
  explicit AttachmentTimeline(int slot) : _slot(slot) {}
  void reserve(size_t frames);
  // hasName false: the slot shows nothing from this key on.
  void addKey(float time, bool hasName, const std::string& name);
  void apply(Skeleton& skeleton, float time) const override;
  float getDuration() const override { return _times.empty() ? 0 : _times.back(); }

 private:
  int _slot;
  std::vector<float> _times;
  std::vector<int> _nameOfKey;  // into _names; -1 for none
  // Each name once, however many keys show it.
  std::vector<std::string> _names;
  std::unordered_map<std::string, int> _nameIndex;
};

// Order in which slots draw; held from key to key. A key keeps only the slots it moves,
// the others keep their setup order in the places left.
class DrawOrderTimeline : public Timeline {
 public:
  struct Move {
    int slot;
    int position;
  };
  void reserve(size_t frames);
  // moves: ascending by slot, each to its own position below the slot count; none gives
  // the setup order.
  void addKey(float time, const std::vector<Move>& moves);
  void apply(Skeleton& skeleton, float time) const override;
  float getDuration() const override { return _times.empty() ? 0 : _times.back(); }

 private:
  std::vector<float> _times;
  std::vector<size_t> _firstMove{0};  // key k's moves are [_firstMove[k], _firstMove[k + 1])
  std::vector<Move> _moves;
};

// A user event placed on the animation's time line, with its values for that key.
struct EventKey {
  float time = 0;
  const EventData* data = nullptr;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

class SkeletonClip {
 public:
  explicit SkeletonClip(std::string name) : _name(std::move(name)) {}
  const std::string& getName() const { return _name; }
  // The end of one pass: the time of the last key of any timeline.
  float getDuration() const { return _duration; }

  void addTimeline(std::unique_ptr<Timeline> timeline);
  // Keeps the keys sorted by time, equal times in the order added.
  void addEvent(EventKey key);
  const std::vector<EventKey>& getEvents() const { return _events; }
  const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return _timelines; }

  void apply(Skeleton& skeleton, float time) const;

 private:
  std::string _name;
  float _duration = 0;
  std::vector<std::unique_ptr<Timeline>> _timelines;
  std::vector<EventKey> _events;
};

}  // namespace engine
