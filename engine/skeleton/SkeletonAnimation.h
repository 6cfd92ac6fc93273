#pragma once
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonDrawList.h"

namespace engine {

// A node that shows a skeleton from a JSON and an atlas file and plays its animations
// on numbered tracks. A file that cannot be read gives a node that shows nothing.
// The animation advances in the node's update, so pausing the node freezes it.
class SkeletonAnimation : public Node {
 public:
  static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                               float scale = 1);
  static SkeletonAnimation* createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                           float scale = 1) {
    return createWithJsonFile(jsonFile, atlasFile, scale);
  }
  ~SkeletonAnimation() override;

  // False when the files could not be read (the node then shows nothing).
  bool isLoaded() const { return _skeleton != nullptr; }

  // Null, with a log line, for an unknown animation name.
  TrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
  TrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
  TrackEntry* getCurrent(int trackIndex = 0) const;
  void clearTrack(int trackIndex = 0);
  void clearTracks();
  void setTimeScale(float scale);
  float getTimeScale() const;

  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();

  void setStartListener(AnimationState::StartListener listener);
  void setEventListener(AnimationState::EventListener listener);
  void setCompleteListener(AnimationState::CompleteListener listener);

  Slot* findSlot(const std::string& name) const;
  Bone* findBone(const std::string& name) const;
  // Empty attachment name clears the slot; false for an unknown slot or attachment.
  bool setAttachment(const std::string& slotName, const std::string& attachmentName);
  Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;

  Skeleton* getSkeleton() const { return _skeleton.get(); }
  AnimationState* getState() const { return _state.get(); }

  // Around the attachments shown, in the parent's space (an empty box at the node's
  // origin when none is shown).
  Rect getBoundingBox() const override;
  void update(float dt) override;
  void cleanup() override;
  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
  // What the last draw sent to the renderer.
  const SkeletonDrawList& getDrawList() const { return _drawList; }

  // Use createWithJsonFile; public for createNode.
  SkeletonAnimation();

 private:
  bool load(const std::string& jsonFile, const std::string& atlasFile, float scale);

  std::unique_ptr<SkeletonData> _data;
  std::unique_ptr<Skeleton> _skeleton;
  std::unique_ptr<AnimationState> _state;
  SkeletonDrawList _drawList;
};

}  // namespace engine
