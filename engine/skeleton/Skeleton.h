#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Attachment;

// A bone's pose: local values relative to its parent, and the world transform they give
// in skeleton space (worldX = a * x + b * y + parent's worldX, and so on).
class Bone {
 public:
  Bone(const BoneData& data, Bone* parent) : _data(data), _parent(parent) { setToSetupPose(); }

  const BoneData& getData() const { return _data; }
  Bone* getParent() const { return _parent; }
  void setToSetupPose();
  void updateWorldTransform();

  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;

  float getA() const { return _a; }
  float getB() const { return _b; }
  float getC() const { return _c; }
  float getD() const { return _d; }
  float getWorldX() const { return _worldX; }
  float getWorldY() const { return _worldY; }
  Vec2 localToWorld(const Vec2& p) const {
    return {_a * p.x + _b * p.y + _worldX, _c * p.x + _d * p.y + _worldY};
  }

 private:
  const BoneData& _data;
  Bone* _parent;
  float _a = 1, _b = 0, _c = 0, _d = 1, _worldX = 0, _worldY = 0;
};

// What one slot shows: an attachment (or nothing) in a colour.
class Slot {
 public:
  Slot(const SlotData& data, Bone& bone) : _data(data), _bone(bone) {}

  const SlotData& getData() const { return _data; }
  const std::string& getName() const { return _data.name; }
  Bone& getBone() const { return _bone; }
  Attachment* getAttachment() const { return _attachment; }
  void setAttachment(Attachment* attachment) { _attachment = attachment; }
  // Empty when nothing is shown.
  const std::string& getAttachmentName() const;

  Color4F color{1, 1, 1, 1};

 private:
  const SlotData& _data;
  Bone& _bone;
  Attachment* _attachment = nullptr;
};

// One posed instance of skeleton data. The data must outlive it.
class Skeleton {
 public:
  explicit Skeleton(const SkeletonData& data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& getData() const { return _data; }

  void updateWorldTransform();
  void setToSetupPose();
  void setBonesToSetupPose();
  // Colours, attachments and draw order as the file sets them up.
  void setSlotsToSetupPose();

  Bone* findBone(const std::string& name) const;
  Slot* findSlot(const std::string& name) const;
  int findSlotIndex(const std::string& name) const { return _data.findSlotIndex(name); }
  std::vector<std::unique_ptr<Bone>>& getBones() { return _bones; }
  std::vector<std::unique_ptr<Slot>>& getSlots() { return _slots; }
  const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }
  std::vector<Slot*>& getDrawOrder() { return _drawOrder; }

  // The box around every region attachment shown, in skeleton space; false when none is.
  bool getBounds(Rect& out) const;

  // Looked up in the default skin.
  Attachment* getAttachment(int slotIndex, const std::string& name) const;
  // Empty name clears the slot; false when the slot or the attachment is unknown.
  bool setAttachment(const std::string& slotName, const std::string& attachmentName);

 private:
  const SkeletonData& _data;
  std::vector<std::unique_ptr<Bone>> _bones;
  std::vector<std::unique_ptr<Slot>> _slots;
  std::vector<Slot*> _drawOrder;
};

}  // namespace engine
