/*
 * Loads an atlas and a skeleton JSON, then poses and draws the result as a scene node. Loading
 * builds the data first, then the skeleton and the animation state on top of it; each update
 * advances the state, applies it to the skeleton, refreshes world transforms and only then
 * delivers events. Drawing rebuilds the draw list from whatever pose the skeleton holds at that
 * moment. After a failed load the skeleton and state stay null, and the methods that forward to
 * them do nothing or return a neutral value.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine {

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                         float scale) {
  SkeletonAnimation* node = createNode<SkeletonAnimation>();
  // A failed load is only logged. The node is still returned, so callers can tell the two cases
  // apart with isLoaded(), not by a null pointer.
  if (node && !node->load(jsonFile, atlasFile, scale))
    log("skeleton: %s with %s shows nothing", jsonFile.c_str(), atlasFile.c_str());
  return node;
}

bool SkeletonAnimation::load(const std::string& jsonFile, const std::string& atlasFile, float scale) {
  FileUtils& files = FileUtils::getInstance();
  std::string atlasPath = files.fullPathForFilename(atlasFile);
  std::string atlasText = atlasPath.empty() ? std::string() : files.getStringFromFile(atlasPath);
  if (atlasText.empty()) {
    log("skeleton: cannot read %s", atlasFile.c_str());
    return false;
  }
  std::string json = files.getStringFromFile(jsonFile, SkeletonJson::kMaxFileBytes);
  if (json.empty()) {
    log("skeleton: cannot read %s", jsonFile.c_str());
    return false;
  }
  size_t slash = atlasPath.find_last_of('/');
  // The trailing slash is kept: "ui/hero.atlas" gives "ui/", and a path without a slash gives an
  // empty folder.
  std::string folder = slash == std::string::npos ? std::string() : atlasPath.substr(0, slash + 1);
  auto atlas = Atlas::parse(atlasText, folder, [](const std::string& path) -> RefPtr<Texture2D> {
    return TextureCache::getInstance()->addImage(path);
  });
  if (!atlas) return false;
  _data = SkeletonJson::read(json, atlas.get(), scale);
  if (!_data) return false;
  // The skeleton keeps references into *_data, which is why _data is declared before it and so
  // destroyed after it.
  _skeleton = std::make_unique<Skeleton>(*_data);
  _state = std::make_unique<AnimationState>(*_data);
  _skeleton->updateWorldTransform();
  // Reached only on success, so a node that failed to load schedules no updates here.
  scheduleUpdate();
  return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
  if (!_state) return nullptr;
  RefPtr<SkeletonAnimation> keep(this);  // a start listener may remove this node
  return _state->setAnimation(trackIndex, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
  if (!_state) return nullptr;
  RefPtr<SkeletonAnimation> keep(this);
  return _state->addAnimation(trackIndex, name, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const {
  return _state ? _state->getCurrent(trackIndex) : nullptr;
}

void SkeletonAnimation::clearTrack(int trackIndex) {
  if (_state) _state->clearTrack(trackIndex);
}

void SkeletonAnimation::clearTracks() {
  if (_state) _state->clearTracks();
}

void SkeletonAnimation::setTimeScale(float scale) {
  if (_state) _state->setTimeScale(scale);
}

float SkeletonAnimation::getTimeScale() const { return _state ? _state->getTimeScale() : 1; }

void SkeletonAnimation::setToSetupPose() {
  if (!_skeleton) return;
  _skeleton->setToSetupPose();
  // Without this, a draw or bounds query before the next update would still use the old world
  // transforms.
  _skeleton->updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose() {
  if (!_skeleton) return;
  _skeleton->setBonesToSetupPose();
  _skeleton->updateWorldTransform();
}

void SkeletonAnimation::setSlotsToSetupPose() {
  // Slots have no transform of their own, so no world update is needed.
  if (_skeleton) _skeleton->setSlotsToSetupPose();
}

void SkeletonAnimation::setStartListener(AnimationState::StartListener listener) {
  // With no state to hold it, a listener set on an unloaded node is dropped.
  if (_state) _state->setStartListener(std::move(listener));
}

void SkeletonAnimation::setEventListener(AnimationState::EventListener listener) {
  if (_state) _state->setEventListener(std::move(listener));
}

void SkeletonAnimation::setCompleteListener(AnimationState::CompleteListener listener) {
  if (_state) _state->setCompleteListener(std::move(listener));
}

Slot* SkeletonAnimation::findSlot(const std::string& name) const {
  return _skeleton ? _skeleton->findSlot(name) : nullptr;
}

Bone* SkeletonAnimation::findBone(const std::string& name) const {
  return _skeleton ? _skeleton->findBone(name) : nullptr;
}

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
  return _skeleton && _skeleton->setAttachment(slotName, attachmentName);
}

Attachment* SkeletonAnimation::getAttachment(const std::string& slotName, const std::string& attachmentName) const {
  if (!_skeleton) return nullptr;
  int slot = _skeleton->findSlotIndex(slotName);
  return slot < 0 ? nullptr : _skeleton->getAttachment(slot, attachmentName);
}

Rect SkeletonAnimation::getBoundingBox() const {
  Rect local;
  // getBounds() writes an empty box when nothing is shown, so its result needs no check.
  if (_skeleton) _skeleton->getBounds(local);
  return getNodeToParentTransform().apply(local);
}

void SkeletonAnimation::update(float dt) {
  if (!_state) return;
  RefPtr<SkeletonAnimation> keep(this);  // listeners may remove this node
  _state->update(dt);
  // load() makes the skeleton before the state, so a state here means there is a skeleton too.
  _state->apply(*_skeleton);
  _skeleton->updateWorldTransform();
  // Last, so that listeners find this tick's pose with its world transforms. If one releases the
  // node's last outside reference, keep holds it until this method returns.
  _state->deliverEvents();
}

void SkeletonAnimation::cleanup() {
  Node::cleanup();
  // Removed for good from inside a listener: the rest of this tick's notices go too.
  if (_state) _state->dropPendingEvents();
}

void SkeletonAnimation::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (!_skeleton) return;
  const Color3B& c = getDisplayedColor();
  // Opacity 0 to 255 becomes alpha 0 to 1: 51 gives 0.2.
  _drawList.build(*_skeleton, nodeToWorld, Color4F(c, getDisplayedOpacity() / 255.f));
  _drawList.draw(renderer);
}

}  // namespace engine
