#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class Texture2D;

// One step of a frame animation: a sprite frame shown for `delayUnits` units.
class AnimationFrame : public Ref {
 public:
  static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits);

  SpriteFrame* getSpriteFrame() const { return _spriteFrame.get(); }
  void setSpriteFrame(SpriteFrame* frame) { _spriteFrame = frame; }
  float getDelayUnits() const { return _delayUnits; }
  void setDelayUnits(float units) { _delayUnits = units; }

 private:
  AnimationFrame() = default;
  RefPtr<SpriteFrame> _spriteFrame;
  float _delayUnits = 1;
};

// Frames with a delay per unit, played `loops` times (UINT_MAX, as from -1, means forever).
// Keeps its frames, and so their textures, alive on its own.
class Animation : public Ref {
 public:
  static Animation* create();
  // Missing (null) frames are skipped with a log line.
  static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay = 0,
                                           unsigned int loops = 1);
  static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                           unsigned int loops = 1);

  void addSpriteFrame(SpriteFrame* frame);
  // The whole picture as one frame; nothing added (with a log line) when it cannot be loaded.
  void addSpriteFrameWithFile(const std::string& filename);
  void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

  const std::vector<RefPtr<AnimationFrame>>& getFrames() const { return _frames; }
  float getTotalDelayUnits() const { return _totalDelayUnits; }
  float getDelayPerUnit() const { return _delayPerUnit; }
  void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
  float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
  unsigned int getLoops() const { return _loops; }
  void setLoops(unsigned int loops) { _loops = loops; }
  bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
  void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }

  Animation* clone() const;

 private:
  Animation() = default;
  void addFrame(AnimationFrame* frame);

  std::vector<RefPtr<AnimationFrame>> _frames;
  float _totalDelayUnits = 0;
  float _delayPerUnit = 0;
  unsigned int _loops = 1;
  bool _restoreOriginalFrame = false;
};

}  // namespace engine
