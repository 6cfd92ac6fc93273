#include "engine/skeleton/SkeletonData.h"

namespace engine {

int SkeletonData::findBoneIndex(const std::string& name) const {
  for (const BoneData& b : bones)
    if (b.name == name) return b.index;
  return -1;
}

int SkeletonData::findSlotIndex(const std::string& name) const {
  for (const SlotData& s : slots)
    if (s.name == name) return s.index;
  return -1;
}

Skin* SkeletonData::findSkin(const std::string& name) const {
  for (const auto& s : skins)
    if (s->getName() == name) return s.get();
  return nullptr;
}

const EventData* SkeletonData::findEvent(const std::string& name) const {
  for (const auto& e : events)
    if (e->name == name) return e.get();
  return nullptr;
}

const SkeletonClip* SkeletonData::findAnimation(const std::string& name) const {
  for (const auto& a : animations)
    if (a->getName() == name) return a.get();
  return nullptr;
}

}  // namespace engine
