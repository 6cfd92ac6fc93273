/*
 * Builds the actions, cached animations and layers a job's play is put together from.
 * addFrameAnimations looks up each row's frames in the sprite frame cache and stores the animation
 * under its name, and animateForever and animateOnce later fetch it by that name. So the sprite
 * frames must be loaded before the rows are registered, and the rows registered before a sprite
 * plays them. Nothing is kept here between calls.
 */
#include "framework/JobKit.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/app/Director.h"
#include "engine/base/Format.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"

namespace jobkit {

engine::FiniteTimeAction* delay(float seconds) { return engine::DelayTime::create(seconds); }

engine::FiniteTimeAction* call(std::function<void()> function) { return engine::CallFunc::create(std::move(function)); }

engine::FiniteTimeAction* callWithNode(std::function<void(engine::Node*)> function) {
  return engine::CallFuncN::create(std::move(function));
}

engine::FiniteTimeAction* later(float seconds, std::function<void()> function) {
  return engine::Sequence::create(delay(seconds), call(std::move(function)), nullptr);
}

// Both ends are included: first 1 and last 3 give three names. A first above last gives an empty
// list.
std::vector<std::string> numberedFrames(const char* pattern, int first, int last) {
  std::vector<std::string> names;
  for (int i = first; i <= last; ++i) names.push_back(engine::format(pattern, i));
  return names;
}

engine::Animation* frameAnimation(const std::vector<std::string>& frameNames, float delayPerFrame,
                                  unsigned int loops) {
  engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
  std::vector<engine::SpriteFrame*> frames;
  for (const std::string& name : frameNames) frames.push_back(cache->getSpriteFrameByName(name));
  return engine::Animation::createWithSpriteFrames(frames, delayPerFrame, loops);
}

void addFrameAnimations(const FrameAnimationRow* rows, std::size_t count, float delayPerFrame) {
  engine::AnimationCache* animations = engine::AnimationCache::getInstance();
  for (std::size_t i = 0; i < count; ++i)
    animations->addAnimation(frameAnimation(numberedFrames(rows[i].pattern, 1, rows[i].frames), delayPerFrame),
                             rows[i].name);
}

void animateForever(engine::Sprite* sprite, const std::string& name) {
  if (!sprite) return;
  // Ends everything running on the sprite, moves and fades included, so that two loops don't
  // compete for its picture. This happens even when the named animation is missing.
  sprite->stopAllActions();
  if (engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(name))
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

bool animateOnce(engine::Sprite* sprite, const std::string& name) {
  // A null sprite ends the same way as a missing animation. Unlike in animateForever, actions
  // already running on the sprite go on beside the new one.
  engine::Animation* animation = sprite ? engine::AnimationCache::getInstance()->getAnimation(name) : nullptr;
  if (!animation) return false;
  sprite->runAction(engine::Animate::create(animation));
  return true;
}

engine::Sprite* backdrop(engine::Sprite* picture) {
  if (picture->getContentSize().width <= 0) picture->setContentSize(engine::Director::getInstance()->getWinSize());
  return picture;
}

// The old layer's children leave the scene with it. The caller must keep the returned layer to
// pass it as old next time.
engine::Layer* freshLayer(engine::Node* parent, engine::Layer* old) {
  if (old) old->removeFromParent();
  engine::Layer* layer = engine::Layer::create();
  parent->addChild(layer);
  return layer;
}

engine::TableView* clipWindow(engine::TableViewDataSource* source, engine::TableViewDelegate* delegate,
                              const engine::Size& viewSize) {
  engine::TableView* window = engine::TableView::create(source, viewSize);
  window->setDirection(engine::ScrollView::Direction::VERTICAL);
  window->setDelegate(delegate);
  window->setTouchEnabled(false);
  window->setIgnoreAnchorPointForPosition(false);
  window->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  return window;
}

void holdChildren(engine::Node* node, bool hold) {
  if (!node) return;
  // The node itself is not touched, so its own actions go on while its children are held.
  for (engine::Node* child : node->getChildren()) hold ? child->pause() : child->resume();
}

}  // namespace jobkit
