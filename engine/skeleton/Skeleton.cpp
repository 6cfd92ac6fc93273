/*
 * Turns shared skeleton data into one live pose: bones with local and world transforms, slots tied
 * to bones, and a draw order over those slots. Callers change local bone values, then
 * updateWorldTransform() carries them from parent to child for getBounds() and other readers.
 * Resetting to the setup pose changes local values only, so a world update has to follow before
 * positions are read. Slots and draw order hold plain pointers and own nothing.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Attachment.h"

namespace engine {

void Bone::setToSetupPose() {
  x = _data.x;
  y = _data.y;
  rotation = _data.rotation;
  scaleX = _data.scaleX;
  scaleY = _data.scaleY;
  shearX = _data.shearX;
  shearY = _data.shearY;
}

void Bone::updateWorldTransform() {
  // Each axis gets its own angle, so unequal shears skew the bone. Rotation 90 with scale 1 and no
  // shear gives angles 90 and 180, so a = 0, b = -1, c = 1, d = 0, and local (1, 0) turns to (0,
  // 1).
  float rx = degreesToRadians(rotation + shearX);
  float ry = degreesToRadians(rotation + 90 + shearY);
  float la = std::cos(rx) * scaleX, lb = std::cos(ry) * scaleY;
  float lc = std::sin(rx) * scaleX, ld = std::sin(ry) * scaleY;
  if (!_parent) {
    _a = la;
    _b = lb;
    _c = lc;
    _d = ld;
    _worldX = x;
    _worldY = y;
    return;
  }
  const Bone& p = *_parent;
  _worldX = p._a * x + p._b * y + p._worldX;
  _worldY = p._c * x + p._d * y + p._worldY;
  _a = p._a * la + p._b * lc;
  _b = p._a * lb + p._b * ld;
  _c = p._c * la + p._d * lc;
  _d = p._c * lb + p._d * ld;
}

const std::string& Slot::getAttachmentName() const {
  // Static because the method returns a reference, which must outlive the call.
  static const std::string kNone;
  return _attachment ? _attachment->getName() : kNone;
}

Skeleton::Skeleton(const SkeletonData& data) : _data(data) {
  _bones.reserve(data.bones.size());
  // Parents must come before their children in the data: a child takes its parent's pointer from
  // the bones already built, and updateWorldTransform() relies on the same order.
  for (const BoneData& b : data.bones)
    _bones.push_back(std::make_unique<Bone>(b, b.parentIndex >= 0 ? _bones[b.parentIndex].get() : nullptr));
  _slots.reserve(data.slots.size());
  for (const SlotData& s : data.slots) _slots.push_back(std::make_unique<Slot>(s, *_bones[s.boneIndex]));
  // Sized first, since the setup pose writes the draw order by index.
  _drawOrder.resize(_slots.size());
  setToSetupPose();
  updateWorldTransform();
}

void Skeleton::updateWorldTransform() {
  for (auto& b : _bones) b->updateWorldTransform();
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
  for (auto& b : _bones) b->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
  for (size_t i = 0; i < _slots.size(); ++i) {
    Slot& slot = *_slots[i];
    _drawOrder[i] = &slot;
    slot.color = slot.getData().color;
    const std::string& name = slot.getData().attachmentName;
    slot.setAttachment(name.empty() ? nullptr : getAttachment(static_cast<int>(i), name));
  }
}

Bone* Skeleton::findBone(const std::string& name) const {
  int i = _data.findBoneIndex(name);
  return i < 0 ? nullptr : _bones[i].get();
}

Slot* Skeleton::findSlot(const std::string& name) const {
  int i = _data.findSlotIndex(name);
  return i < 0 ? nullptr : _slots[i].get();
}

bool Skeleton::getBounds(Rect& out) const {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool any = false;
  for (const Slot* slot : _drawOrder) {
    const Attachment* a = slot->getAttachment();
    if (!a || a->getType() != Attachment::Type::Region) continue;
    float v[8];
    static_cast<const RegionAttachment*>(a)->computeWorldVertices(slot->getBone(), v);
    for (int i = 0; i < 4; ++i) {
      float x = v[2 * i], y = v[2 * i + 1];
      // The first corner starts the box, so it isn't stretched to take in the origin.
      if (!any) {
        minX = maxX = x;
        minY = maxY = y;
        any = true;
      }
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  out = any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
  return any;
}

Attachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const {
  return _data.defaultSkin ? _data.defaultSkin->getAttachment(slotIndex, name) : nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
  int i = findSlotIndex(slotName);
  if (i < 0) return false;
  if (attachmentName.empty()) {
    _slots[i]->setAttachment(nullptr);
    return true;
  }
  Attachment* a = getAttachment(i, attachmentName);
  // An unknown name leaves the slot showing what it did.
  if (!a) return false;
  _slots[i]->setAttachment(a);
  return true;
}

}  // namespace engine
