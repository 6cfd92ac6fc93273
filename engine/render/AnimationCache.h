#pragma once
#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Animation;

// Named frame animations, shared by every scene. Main thread only.
class AnimationCache {
 public:
  static AnimationCache* getInstance();
  static void destroyInstance();
  ~AnimationCache();
  AnimationCache(const AnimationCache&) = delete;
  AnimationCache& operator=(const AnimationCache&) = delete;

  // Replaces an animation of the same name.
  void addAnimation(Animation* animation, const std::string& name);
  // nullptr with a log line when there is none.
  Animation* getAnimation(const std::string& name) const;
  void removeAnimation(const std::string& name);

 private:
  AnimationCache() = default;
  std::map<std::string, RefPtr<Animation>> _animations;
};

}  // namespace engine
