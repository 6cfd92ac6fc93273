#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scheduler;
class Touch;

// An element of the scene graph: a transform, children drawn in z order, opacity and
// colour that may cascade to the children, and its own actions, schedules and input
// listeners, which run while it is part of the running scene.
//
// Coordinates: origin bottom-left, y up; rotation in degrees, clockwise. The anchor point
// is a fraction of the content size; it is the pivot of scale and rotation and the point
// placed at `position` (unless ignoreAnchorPointForPosition, which places the bottom-left
// corner there instead).
class Node : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  static Node* create();
  Node();
  ~Node() override;
  // Subclasses set themselves up here; create() functions call it once.
  virtual bool init() { return true; }

  // --- Children
  // Without a z the child keeps its own z; a tag or name given here replaces its own.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  template <typename T>
  T getChildByTag(int tag) const {
    return dynamic_cast<T>(getChildByTag(tag));
  }
  template <typename T>
  T getChildByName(const std::string& name) const {
    return dynamic_cast<T>(getChildByName(name));
  }
  // In drawing order once the node has been drawn (or sortAllChildren called).
  const std::vector<Node*>& getChildren() const { return _children; }
  size_t getChildrenCount() const { return _children.size(); }
  Node* getParent() const { return _parent; }

  // With cleanup the removed nodes' actions and schedules stop for good. Removing a node
  // from inside its own action or callback is safe: it lives until the call returns.
  void removeFromParent() { removeFromParentAndCleanup(true); }
  virtual void removeFromParentAndCleanup(bool cleanup);
  virtual void removeChild(Node* child, bool cleanup = true);
  virtual void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeChildByName(const std::string& name, bool cleanup = true);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  virtual void removeAllChildrenWithCleanup(bool cleanup);

  // Children are drawn by z, equal z in the order they were added or last reordered.
  virtual void reorderChild(Node* child, int localZOrder);
  virtual void setLocalZOrder(int localZOrder);
  int getLocalZOrder() const { return _localZOrder; }
  virtual void sortAllChildren();

  // --- Transform
  virtual void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return _position; }
  void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
  void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
  float getPositionX() const { return _position.x; }
  float getPositionY() const { return _position.y; }

  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return _anchorPoint; }
  const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
  virtual void setIgnoreAnchorPointForPosition(bool ignore);
  void ignoreAnchorPointForPosition(bool ignore) { setIgnoreAnchorPointForPosition(ignore); }
  bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return _contentSize; }

  virtual void setScale(float scale);
  virtual void setScale(float scaleX, float scaleY);
  virtual void setScaleX(float scaleX);
  virtual void setScaleY(float scaleY);
  // The x scale; meant for nodes scaled the same both ways.
  float getScale() const { return _scaleX; }
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }

  virtual void setRotation(float degrees);
  // The x rotation; meant for nodes turned the same both ways.
  float getRotation() const { return _rotationX; }
  // Separate turns of the x and y axes (a skew when they differ).
  virtual void setRotationSkewX(float degrees);
  virtual void setRotationSkewY(float degrees);
  float getRotationSkewX() const { return _rotationX; }
  float getRotationSkewY() const { return _rotationY; }

  // Axis-aligned box of the transformed content rectangle, in the parent's space.
  virtual Rect getBoundingBox() const;
  const AffineTransform& getNodeToParentTransform() const;
  const AffineTransform& getParentToNodeTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  // Relative to the anchor point instead of the bottom-left corner.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

  // --- Look
  virtual void setVisible(bool visible) { _visible = visible; }
  bool isVisible() const { return _visible; }

  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return _realOpacity; }
  // Own opacity times the parent's displayed one when the parent cascades; what draw uses.
  uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);
  virtual void setCascadeOpacityEnabled(bool enabled);
  bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }

  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return _realColor; }
  const Color3B& getDisplayedColor() const { return _displayedColor; }
  virtual void updateDisplayedColor(const Color3B& parentColor);
  virtual void setCascadeColorEnabled(bool enabled);
  bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }

  // --- Identity and attachments
  void setTag(int tag) { _tag = tag; }
  int getTag() const { return _tag; }
  void setName(const std::string& name) { _name = name; }
  const std::string& getName() const { return _name; }
  void setUserData(void* data) { _userData = data; }
  void* getUserData() const { return _userData; }
  // Retained until replaced or the node goes.
  void setUserObject(Ref* object) { _userObject = object; }
  Ref* getUserObject() const { return _userObject.get(); }

  // --- Life cycle
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops the actions and schedules of this node and all below it.
  virtual void cleanup();
  bool isRunning() const { return _running; }

  // --- Drawing
  // Skips invisible nodes whole; draws the children with z < 0, then the node, then the
  // rest. `parentDirty` must be true whenever parentToWorld differs from the last visit.
  virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty);
  // Into the Director's current renderer, through the transform of the parent chain.
  void visit();
  virtual void draw(Renderer* renderer, const AffineTransform& nodeToWorld);
  // After a visit through some other transform (a stencil, a render texture), makes the
  // next visit work the node's place out again.
  void markWorldTransformDirty() { _worldDirty = true; }

  // --- Actions
  Action* runAction(Action* action);
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  void stopAllActions();
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- Schedules (keys are per node)
  void scheduleUpdate() { scheduleUpdateWithPriority(0); }
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  virtual void update(float dt);
  // Every tick.
  void schedule(std::function<void(float)> callback, const std::string& key);
  void schedule(std::function<void(float)> callback, float interval, const std::string& key);
  // Fires after `delay`, then every `interval`, `repeat` more times (Scheduler::REPEAT_FOREVER).
  void schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                const std::string& key);
  void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Timers and update.
  void unscheduleAllCallbacks();

  // Holds or frees the actions, schedules and input listeners the node has now.
  virtual void pause();
  virtual void resume();

  Scheduler* getScheduler() const { return _scheduler; }
  ActionManager* getActionManager() const { return _actionManager; }
  EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

 protected:
  // Subclasses that draw refresh their vertex colours here.
  virtual void updateColor() {}
  void markTransformDirty();
  void updateCascadeOpacity();
  void updateCascadeColor();

  Scheduler* _scheduler;
  ActionManager* _actionManager;
  EventDispatcher* _eventDispatcher;

  Vec2 _position;
  Vec2 _anchorPoint;
  Vec2 _anchorPointInPoints;
  Size _contentSize;
  float _scaleX = 1, _scaleY = 1;
  float _rotationX = 0, _rotationY = 0;
  bool _ignoreAnchorPointForPosition = false;

  int _localZOrder = 0;
  std::vector<Node*> _children;  // each retained
  Node* _parent = nullptr;
  bool _visible = true;
  bool _running = false;
  bool _isTransitionFinished = false;

  uint8_t _realOpacity = 255, _displayedOpacity = 255;
  Color3B _realColor = Color3B(255, 255, 255), _displayedColor = Color3B(255, 255, 255);
  bool _cascadeOpacityEnabled = false, _cascadeColorEnabled = false;

 private:
  void insertChild(Node* child, int localZOrder);
  void detachChild(Node* child, bool cleanup);
  bool isAncestorOrSelf(const Node* node) const;

  uint64_t _orderOfArrival = 0;
  bool _reorderChildDirty = false;
  int _tag = INVALID_TAG;
  std::string _name;
  void* _userData = nullptr;
  RefPtr<Ref> _userObject;

  mutable AffineTransform _transform;
  mutable AffineTransform _inverse;
  mutable bool _transformDirty = true;
  mutable bool _inverseDirty = true;
  bool _worldDirty = true;  // changed since the last visit
  AffineTransform _worldTransform;
};

// create() for node classes: constructs, runs init() and hands the node to the autorelease
// pool; nullptr when init() fails.
template <typename T, typename... Args>
T* createNode(Args&&... args) {
  auto* node = new T(std::forward<Args>(args)...);
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

}  // namespace engine
