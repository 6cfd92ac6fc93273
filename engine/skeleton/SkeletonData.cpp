/*
 * Stores the parts of a skeleton in lists and keeps a name index beside each, so lookups by name
 * need no scan. The add methods are the way in: they update list and index together, and an entry
 * pushed straight into a list would not be found by name. When a name repeats, both entries stay
 * in the list but lookups return the first.
 */
#include "engine/skeleton/SkeletonData.h"

namespace engine {

namespace {

// The place of a name in its list, or -1.
long lookUp(const std::unordered_map<std::string, size_t>& index, const std::string& name) {
  auto it = index.find(name);
  return it == index.end() ? -1 : static_cast<long>(it->second);
}

}  // namespace

void SkeletonData::addBone(BoneData bone) {
  // The index is the place the bone is about to take. Skeletons keep references to these elements,
  // so add bones before building one, as growth can move them.
  bone.index = static_cast<int>(bones.size());
  _boneIndex.emplace(bone.name, bones.size());
  bones.push_back(std::move(bone));
}

void SkeletonData::addSlot(SlotData slot) {
  slot.index = static_cast<int>(slots.size());
  _slotIndex.emplace(slot.name, slots.size());
  slots.push_back(std::move(slot));
}

void SkeletonData::addSkin(std::unique_ptr<Skin> skin) {
  _skinIndex.emplace(skin->getName(), skins.size());
  skins.push_back(std::move(skin));
}

void SkeletonData::addEvent(std::unique_ptr<EventData> event) {
  // The name is copied into the index before the pointer is moved away.
  _eventIndex.emplace(event->name, events.size());
  events.push_back(std::move(event));
}

void SkeletonData::addAnimation(std::unique_ptr<SkeletonClip> animation) {
  _animationIndex.emplace(animation->getName(), animations.size());
  animations.push_back(std::move(animation));
}

int SkeletonData::findBoneIndex(const std::string& name) const {
  return static_cast<int>(lookUp(_boneIndex, name));
}

int SkeletonData::findSlotIndex(const std::string& name) const {
  return static_cast<int>(lookUp(_slotIndex, name));
}

Skin* SkeletonData::findSkin(const std::string& name) const {
  long i = lookUp(_skinIndex, name);
  return i < 0 ? nullptr : skins[i].get();
}

const EventData* SkeletonData::findEvent(const std::string& name) const {
  long i = lookUp(_eventIndex, name);
  return i < 0 ? nullptr : events[i].get();
}

const SkeletonClip* SkeletonData::findAnimation(const std::string& name) const {
  long i = lookUp(_animationIndex, name);
  return i < 0 ? nullptr : animations[i].get();
}

}  // namespace engine
