/*
 * Keeps animations by name in a map whose RefPtr values hold them alive, behind a single instance
 * made on first use.
 */
#include "engine/render/AnimationCache.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/render/Animation.h"

namespace engine {
namespace {
std::unique_ptr<AnimationCache>& instanceSlot() {
  static std::unique_ptr<AnimationCache> instance;
  return instance;
}
}  // namespace

AnimationCache* AnimationCache::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) slot.reset(new AnimationCache());
  return slot.get();
}

// A later getInstance starts again with an empty cache.
void AnimationCache::destroyInstance() { instanceSlot().reset(); }

// Defined here, where Animation is a complete type, because destroying the map releases its
// animations.
AnimationCache::~AnimationCache() = default;

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
  if (!animation) {
    log("AnimationCache: no animation given for %s", name.c_str());
    return;
  }
  _animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
  auto it = _animations.find(name);
  if (it == _animations.end()) {
    log("AnimationCache: no animation %s", name.c_str());
    return nullptr;
  }
  // The pointer is borrowed; replacing or removing the name drops the cache's reference.
  return it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { _animations.erase(name); }

}  // namespace engine
