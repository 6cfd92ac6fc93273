#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/skeleton/SkeletonClip.h"
#include "engine/skeleton/Skin.h"

namespace engine {

struct BoneData {
  std::string name;
  int index = 0;
  int parentIndex = -1;  // always before this bone in the list
  float length = 0;
  float x = 0, y = 0, rotation = 0;  // rotation in degrees, counter-clockwise
  float scaleX = 1, scaleY = 1;
  float shearX = 0, shearY = 0;
};

enum class SlotBlend { Normal, Additive };

struct SlotData {
  std::string name;
  int index = 0;
  int boneIndex = 0;
  Color4F color{1, 1, 1, 1};
  std::string attachmentName;  // empty: the slot starts with nothing shown
  SlotBlend blend = SlotBlend::Normal;
};

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// Everything one skeleton file describes; skeleton instances pose it. Entries are added
// through the add calls, which keep the index by name; of two with one name the first
// is the one found.
class SkeletonData {
 public:
  std::string hash;
  float width = 0, height = 0;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<std::unique_ptr<Skin>> skins;
  Skin* defaultSkin = nullptr;
  std::vector<std::unique_ptr<EventData>> events;
  std::vector<std::unique_ptr<SkeletonClip>> animations;

  // Each sets the entry's index to its place in the list.
  void addBone(BoneData bone);
  void addSlot(SlotData slot);
  void addSkin(std::unique_ptr<Skin> skin);
  void addEvent(std::unique_ptr<EventData> event);
  void addAnimation(std::unique_ptr<SkeletonClip> animation);

  int findBoneIndex(const std::string& name) const;
  int findSlotIndex(const std::string& name) const;
  Skin* findSkin(const std::string& name) const;
  const EventData* findEvent(const std::string& name) const;
  const SkeletonClip* findAnimation(const std::string& name) const;

 private:
  using Index = std::unordered_map<std::string, size_t>;
  Index _boneIndex, _slotIndex, _skinIndex, _eventIndex, _animationIndex;
};

}  // namespace engine
