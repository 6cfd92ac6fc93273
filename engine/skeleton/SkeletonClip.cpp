/*
 * Plays back keyed animation: each timeline finds the keys around a time and writes the resulting
 * pose into a skeleton. Numeric timelines share one sampler, which blends neighbouring keys
 * through a curve per key, while attachment and draw order timelines hold a key until the next.
 * Key times must be added in ascending order, because lookups are binary searches. Bone values are
 * computed from the setup pose, not the current one, so applying the same time twice gives the
 * same result.
 */
#include "engine/skeleton/SkeletonClip.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"

namespace engine {

void CurveSet::resize(size_t frames) {
  _types.assign(frames, kLinear);
  _pointStart.assign(frames, -1);
  _points.clear();
}

void CurveSet::setLinear(size_t frame) {
  if (frame < _types.size()) _types[frame] = kLinear;
}

void CurveSet::setStepped(size_t frame) {
  if (frame < _types.size()) _types[frame] = kStepped;
}

void CurveSet::setBezier(size_t frame, float cx1, float cy1, float cx2, float cy2) {
  if (frame >= _types.size()) return;
  _types[frame] = kBezier;
  // The start is noted before the points go in, so it is the index of cx1.
  _pointStart[frame] = static_cast<int>(_points.size());
  _points.insert(_points.end(), {cx1, cy1, cx2, cy2});
}

float CurveSet::getPercent(size_t frame, float percent) const {
  percent = std::clamp(percent, 0.f, 1.f);
  if (frame >= _types.size()) return percent;
  switch (_types[frame]) {
    case kLinear:
      return percent;
    case kStepped:
      return 0;
    default:
      break;
  }
  // Walks the curve until a sample's x reaches percent, then interpolates within that segment.
  // With control points (0.5, 0) and (0.5, 1) the first sample, at t = 0.1, is (0.136, 0.028), so
  // percent 0.068 gives 0.014.
  const float* p = &_points[static_cast<size_t>(_pointStart[frame])];
  float prevX = 0, prevY = 0;
  for (int i = 1; i < kSegments; ++i) {
    float t = static_cast<float>(i) / kSegments, u = 1 - t;
    float a = 3 * u * u * t, b = 3 * u * t * t, c = t * t * t;
    float x = a * p[0] + b * p[2] + c, y = a * p[1] + b * p[3] + c;
    if (x >= percent) {
      float span = x - prevX;
      return span > 0 ? prevY + (y - prevY) * (percent - prevX) / span : y;
    }
    prevX = x;
    prevY = y;
  }
  // The loop stops one sample short; the last segment ends at exactly (1, 1).
  float span = 1 - prevX;
  return span > 0 ? prevY + (1 - prevY) * (percent - prevX) / span : 1;
}

void CurveTimeline::reserve(size_t frames) {
  _times.reserve(frames);
  _keys.reserve(frames * static_cast<size_t>(_values));
  // Resets every curve to linear, so call this before setting curves; the setters ignore frames
  // beyond this size.
  _curves.resize(frames);
}

void CurveTimeline::addKey(float time, const float* values) {
  _times.push_back(time);
  _keys.insert(_keys.end(), values, values + _values);
}

namespace {

// The shorter way round from one angle to the next.
float angleDelta(float from, float to) {
  // From 350 to 10 the remainder is -340, which becomes +20. A half turn of exactly 180 keeps its
  // sign.
  float d = std::fmod(to - from, 360.f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

}  // namespace

bool CurveTimeline::sample(float time, float* out, bool angles) const {
  if (_times.empty() || !(time >= _times.front())) return false;  // NaN too
  size_t n = _values;
  // Holds the last key from its time on, which also guarantees that a next key exists below.
  if (time >= _times.back()) {
    std::copy_n(&_keys[(_times.size() - 1) * n], n, out);
    return true;
  }
  // The first key strictly after time. With keys at 0, 1 and 3, time 2 gives next = 2, frame = 1
  // and p = 0.5.
  size_t next = static_cast<size_t>(std::upper_bound(_times.begin(), _times.end(), time) - _times.begin());
  size_t frame = next - 1;
  float span = _times[next] - _times[frame];
  float p = span > 0 ? (time - _times[frame]) / span : 1;
  p = _curves.getPercent(frame, p);
  const float* a = &_keys[frame * n];
  const float* b = &_keys[next * n];
  for (size_t i = 0; i < n; ++i)
    out[i] = a[i] + (angles ? angleDelta(a[i], b[i]) : b[i] - a[i]) * p;
  return true;
}

void RotateTimeline::apply(Skeleton& skeleton, float time) const {
  float angle;
  if (!sample(time, &angle, true)) return;
  Bone& bone = *skeleton.getBones()[_target];
  bone.rotation = bone.getData().rotation + angle;
}

void TranslateTimeline::apply(Skeleton& skeleton, float time) const {
  float v[2];
  if (!sample(time, v)) return;
  Bone& bone = *skeleton.getBones()[_target];
  bone.x = bone.getData().x + v[0];
  bone.y = bone.getData().y + v[1];
}

void ScaleTimeline::apply(Skeleton& skeleton, float time) const {
  float v[2];
  if (!sample(time, v)) return;
  Bone& bone = *skeleton.getBones()[_target];
  // Scale keys are factors on the setup scale, unlike the other bone keys, which are added to it:
  // setup 2 with key 1.5 gives 3.
  bone.scaleX = bone.getData().scaleX * v[0];
  bone.scaleY = bone.getData().scaleY * v[1];
}

void ShearTimeline::apply(Skeleton& skeleton, float time) const {
  float v[2];
  if (!sample(time, v)) return;
  Bone& bone = *skeleton.getBones()[_target];
  bone.shearX = bone.getData().shearX + v[0];
  bone.shearY = bone.getData().shearY + v[1];
}

void ColorTimeline::apply(Skeleton& skeleton, float time) const {
  float v[4];
  if (!sample(time, v)) return;
  Slot& slot = *skeleton.getSlots()[_target];
  // A bezier curve may overshoot its end keys, so the blended colour can leave 0 to 1.
  slot.color = {std::clamp(v[0], 0.f, 1.f), std::clamp(v[1], 0.f, 1.f), std::clamp(v[2], 0.f, 1.f),
                std::clamp(v[3], 0.f, 1.f)};
}

namespace {

// Index of the last key at or before time; -1 before the first.
long heldKey(const std::vector<float>& times, float time) {
  return static_cast<long>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
}

}  // namespace

void AttachmentTimeline::reserve(size_t frames) {
  _times.reserve(frames);
  _nameOfKey.reserve(frames);
}

void AttachmentTimeline::addKey(float time, bool hasName, const std::string& name) {
  _times.push_back(time);
  if (!hasName) {
    _nameOfKey.push_back(-1);
    return;
  }
  // Offers the next free index; for a name already known emplace keeps the old one. Keys a, b, a
  // store indices 0, 1, 0 and two names.
  auto found = _nameIndex.emplace(name, static_cast<int>(_names.size()));
  if (found.second) _names.push_back(name);
  _nameOfKey.push_back(found.first->second);
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time) const {
  long k = heldKey(_times, time);
  if (k < 0) return;
  Slot& slot = *skeleton.getSlots()[_slot];
  if (_nameOfKey[k] < 0) {
    slot.setAttachment(nullptr);
    return;
  }
  const std::string& name = _names[static_cast<size_t>(_nameOfKey[k])];
  // The skin lookup is skipped when the slot already shows an attachment of this name.
  if (slot.getAttachmentName() != name) slot.setAttachment(skeleton.getAttachment(_slot, name));
}

void DrawOrderTimeline::reserve(size_t frames) {
  _times.reserve(frames);
  _firstMove.reserve(frames + 1);
}

void DrawOrderTimeline::addKey(float time, const std::vector<Move>& moves) {
  _times.push_back(time);
  _moves.insert(_moves.end(), moves.begin(), moves.end());
  // Stores the end of this key's moves, which is also the start of the next key's. Two moves
  // followed by an empty key give 0, 2, 2.
  _firstMove.push_back(_moves.size());
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time) const {
  long k = heldKey(_times, time);
  if (k < 0) return;
  std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
  auto& slots = skeleton.getSlots();
  const size_t n = std::min(drawOrder.size(), slots.size());
  const Move* move = _moves.data() + _firstMove[k];
  const Move* end = _moves.data() + _firstMove[k + 1];
  if (move == end) {
    for (size_t i = 0; i < n; ++i) drawOrder[i] = slots[i].get();
    return;
  }
  // Null marks a free place for the second pass.
  std::fill(drawOrder.begin(), drawOrder.begin() + static_cast<long>(n), nullptr);
  for (const Move* m = move; m != end; ++m)
    if (static_cast<size_t>(m->position) < n) drawOrder[m->position] = slots[m->slot].get();
  // The slots not moved fill the places left, in their setup order.
  size_t next = 0;
  // Moved slots are skipped by stepping through the moves in parallel, which works only because
  // they ascend by slot. With four slots and slot 3 moved to position 0, the order becomes 3, 0,
  // 1, 2.
  for (size_t i = 0; i < n; ++i) {
    if (drawOrder[i]) continue;
    while (move != end && static_cast<size_t>(move->slot) == next) {
      ++move;
      ++next;
    }
    if (next < n) drawOrder[i] = slots[next++].get();
  }
}

void SkeletonClip::addTimeline(std::unique_ptr<Timeline> timeline) {
  // The duration is read once here, so a timeline needs its keys before it is added.
  _duration = std::max(_duration, timeline->getDuration());
  _timelines.push_back(std::move(timeline));
}

void SkeletonClip::addEvent(EventKey key) {
  // An event after the last timeline key lengthens the clip as well.
  _duration = std::max(_duration, key.time);
  auto at = std::upper_bound(_events.begin(), _events.end(), key.time,
                             [](float t, const EventKey& e) { return t < e.time; });
  _events.insert(at, std::move(key));
}

void SkeletonClip::apply(Skeleton& skeleton, float time) const {
  // Timelines run in the order added, so a later one wins where two write the same value.
  for (const auto& t : _timelines) t->apply(skeleton, time);
}

}  // namespace engine
