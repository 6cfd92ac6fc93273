/*
 * Builds frame animations from ready-made frames, sprite frames, textures or picture files. The
 * adding methods narrow down step by step, from file to texture to sprite frame to AnimationFrame,
 * and end in addFrame, the one place that stores a frame and updates the total of delay units. A
 * missing input is logged and skipped, so the animation just becomes shorter.
 */
#include "engine/render/Animation.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Returned autoreleased: a caller that wants to keep it must hold a reference.
AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits) {
  auto* f = new AnimationFrame();
  f->_spriteFrame = spriteFrame;
  f->_delayUnits = delayUnits;
  f->autorelease();
  return f;
}

Animation* Animation::create() {
  auto* a = new Animation();
  a->autorelease();
  return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                             unsigned int loops) {
  Animation* a = create();
  a->_delayPerUnit = delay;
  a->_loops = loops;
  for (SpriteFrame* f : frames) a->addSpriteFrame(f);
  return a;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops) {
  Animation* a = create();
  a->_delayPerUnit = delayPerUnit;
  a->_loops = loops;
  for (AnimationFrame* f : frames) a->addFrame(f);
  return a;
}

void Animation::addFrame(AnimationFrame* frame) {
  if (!frame || !frame->getSpriteFrame()) {
    log("Animation: missing frame skipped");
    return;
  }
  _frames.emplace_back(frame);
  // The frame's units are read once, here. Three sprite frames at a delay of 0.1 add up to 3 units
  // and last 0.3.
  _totalDelayUnits += frame->getDelayUnits();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    log("Animation: missing frame skipped");
    return;
  }
  addFrame(AnimationFrame::create(frame, 1));
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) {
    log("Animation: no picture %s", filename.c_str());
    return;
  }
  addSpriteFrameWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
  if (!texture) {
    log("Animation: missing texture skipped");
    return;
  }
  addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

// The copy gets its own AnimationFrame objects, so changing their delays leaves the original
// alone, but the sprite frames are shared.
Animation* Animation::clone() const {
  Animation* a = create();
  a->_delayPerUnit = _delayPerUnit;
  a->_loops = _loops;
  a->_restoreOriginalFrame = _restoreOriginalFrame;
  for (const auto& f : _frames) a->addFrame(AnimationFrame::create(f->getSpriteFrame(), f->getDelayUnits()));
  return a;
}

}  // namespace engine
