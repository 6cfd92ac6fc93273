/*
 * Keeps the scene tree: a node holds a reference to each child and clears the child's parent
 * pointer when it lets go. Changes go through insertChild() and detachChild(), which also refresh
 * the cascaded opacity and colour and, under a running parent, call the enter or exit callbacks.
 * Geometry setters only mark transforms dirty; the getters and visit() work them out when needed.
 * Actions, schedules and event listeners live in the Director's shared managers with the node as
 * their target, and are paused and resumed as it leaves and enters the running scene.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
namespace {
// One counter for all nodes. Every insertion or reorder takes the next number, so siblings with
// equal z order have a definite order.
uint64_t g_orderOfArrival = 0;

// Children may add or remove children from their callbacks: walk a held copy.
std::vector<RefPtr<Node>> held(const std::vector<Node*>& children) {
  // The references keep a child alive through the walk even if a callback removes it. Callers
  // still check _parent == this, to skip children that left meanwhile.
  return std::vector<RefPtr<Node>>(children.begin(), children.end());
}
}  // namespace

Node* Node::create() { return createNode<Node>(); }

Node::Node()
    : _scheduler(Director::getInstance()->getScheduler()),
      _actionManager(Director::getInstance()->getActionManager()),
      _eventDispatcher(Director::getInstance()->getEventDispatcher()) {}

Node::~Node() {
  // The action manager holds its targets, so a node going away has no actions left.
  if (Director::isAlive()) {
    // Schedules made by this class capture a bare this, so they must not outlive the node. Once
    // the Director is gone its managers may not be touched, hence the check above.
    _scheduler->unscheduleAllForTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
  }
  for (Node* child : _children) {
    // A child that someone else still retains lives on, and must not keep a pointer to this dead
    // parent.
    child->_parent = nullptr;
    child->release();
  }
}

// --- Children

void Node::addChild(Node* child) {
  // Keeps the z order the child already has. A nullptr is ignored here without the log line of the
  // other overload.
  if (child) addChild(child, child->_localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
  if (!child) {
    log("Node::addChild: no child");
    return;
  }
  if (child->_parent) {
    log("Node::addChild: the child has a parent already");
    return;
  }
  // A cycle would make each walk up the parents endless. Since the child has no parent at this
  // point, it can only be this node itself or the root of its tree.
  if (isAncestorOrSelf(child)) {
    log("Node::addChild: a node cannot hold itself or an ancestor");
    return;
  }
  insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  // Set before the insertion so that the child's onEnter() can already see the tag. A child that
  // has a parent will be refused, so its tag is left alone.
  if (child && !child->_parent) child->_tag = tag;
  addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (child && !child->_parent) child->_name = name;
  addChild(child, localZOrder);
}

bool Node::isAncestorOrSelf(const Node* node) const {
  for (const Node* n = this; n; n = n->_parent)
    if (n == node) return true;
  return false;
}

void Node::insertChild(Node* child, int localZOrder) {
  // This is the parent's reference; detachChild() or ~Node() gives it back.
  child->retain();
  _children.push_back(child);
  child->_localZOrder = localZOrder;
  child->_orderOfArrival = ++g_orderOfArrival;
  _reorderChildDirty = true;
  child->_parent = this;
  // The cached world transform belongs to the child's former place, so the next visit() must
  // compute it anew.
  child->_worldDirty = true;
  // Opacity and colour are brought up to date before onEnter(), with 255 and white standing for a
  // parent that does not cascade.
  child->updateDisplayedOpacity(_cascadeOpacityEnabled ? _displayedOpacity : 255);
  child->updateDisplayedColor(_cascadeColorEnabled ? _displayedColor : Color3B(255, 255, 255));
  // Under a parent that is not running nothing is called yet; the parent's own onEnter() reaches
  // the child later.
  if (_running) {
    child->onEnter();
    if (_isTransitionFinished) child->onEnterTransitionDidFinish();
  }
}

Node* Node::getChildByTag(int tag) const {
  // The first match in the current order wins, and that order can change when the children are
  // sorted.
  for (Node* child : _children)
    if (child->_tag == tag) return child;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (Node* child : _children)
    if (child->_name == name) return child;
  return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (child && child->_parent == this) detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  // Calls detachChild() directly, not the virtual removeChild(), so a subclass that watches
  // removals has to override both.
  for (auto& child : held(_children))
    if (child->_parent == this) detachChild(child.get(), cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
  // The parent's reference may be the last one; this one keeps the child alive to the end of the
  // method.
  RefPtr<Node> keep(child);
  if (_running) {
    // The callbacks run while the child is still attached, so they can reach the parent.
    child->onExitTransitionDidStart();
    child->onExit();
  }
  // Without cleanup the child keeps its actions and schedules, paused by onExit(), and goes on
  // with them when added to a running parent again.
  if (cleanup) child->cleanup();
  // The callbacks above may have taken it out already.
  auto it = std::find(_children.begin(), _children.end(), child);
  if (it == _children.end()) return;
  _children.erase(it);
  child->_parent = nullptr;
  // With no parent, the displayed values fall back to the child's own opacity and colour.
  child->updateDisplayedOpacity(255);
  child->updateDisplayedColor(Color3B(255, 255, 255));
  child->release();
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->_parent != this) return;
  child->_localZOrder = localZOrder;
  // A new arrival number puts the child on top of the siblings that share its z order, even when
  // its z order stays the same.
  child->_orderOfArrival = ++g_orderOfArrival;
  _reorderChildDirty = true;
}

void Node::setLocalZOrder(int localZOrder) {
  if (localZOrder == _localZOrder) return;
  // The parent has to do it, because its list must be sorted again.
  if (_parent)
    _parent->reorderChild(this, localZOrder);
  else
    _localZOrder = localZOrder;
}

void Node::sortAllChildren() {
  if (!_reorderChildDirty) return;
  // std::sort does not keep the order of equal elements, but arrival numbers are unique among
  // siblings, so no two compare equal and the result is the same every time.
  std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
    return a->_localZOrder != b->_localZOrder ? a->_localZOrder < b->_localZOrder
                                              : a->_orderOfArrival < b->_orderOfArrival;
  });
  _reorderChildDirty = false;
}

// --- Transform

void Node::markTransformDirty() {
  // The parent transform and its inverse are recomputed on demand and have separate flags.
  // _worldDirty is for visit(), which clears it after refreshing the drawn transform.
  _transformDirty = _inverseDirty = true;
  _worldDirty = true;
}

void Node::setPosition(const Vec2& position) {
  // Setting the same value leaves the flags clean, so an unmoved subtree keeps its cached
  // transforms.
  if (position == _position) return;
  _position = position;
  markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
  if (anchor == _anchorPoint) return;
  _anchorPoint = anchor;
  // The anchor in points depends on both the anchor and the size, so setContentSize() updates it
  // too. Size 40 x 20 with anchor (0.5, 0.5) gives (20, 10).
  _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
  markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  if (ignore == _ignoreAnchorPointForPosition) return;
  _ignoreAnchorPointForPosition = ignore;
  markTransformDirty();
}

void Node::setContentSize(const Size& size) {
  if (size == _contentSize) return;
  _contentSize = size;
  _anchorPointInPoints = Vec2(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
  markTransformDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
  setScaleX(scaleX);
  setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
  if (scaleX == _scaleX) return;
  _scaleX = scaleX;
  markTransformDirty();
}

void Node::setScaleY(float scaleY) {
  if (scaleY == _scaleY) return;
  _scaleY = scaleY;
  markTransformDirty();
}

void Node::setRotation(float degrees) {
  setRotationSkewX(degrees);
  setRotationSkewY(degrees);
}

void Node::setRotationSkewX(float degrees) {
  if (degrees == _rotationX) return;
  _rotationX = degrees;
  markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
  if (degrees == _rotationY) return;
  _rotationY = degrees;
  markTransformDirty();
}

// position * rotation * scale * (-anchor); the anchor is the pivot.
const AffineTransform& Node::getNodeToParentTransform() const {
  if (!_transformDirty) return _transform;
  float x = _position.x, y = _position.y;
  if (_ignoreAnchorPointForPosition) {
    // Cancels the anchor offset subtracted below: at scale 1 and without rotation, the position is
    // then the bottom-left corner.
    x += _anchorPointInPoints.x;
    y += _anchorPointInPoints.y;
  }
  // The X angle turns the node's y axis and the Y angle its x axis; equal angles make a plain
  // rotation. The sign is flipped so that positive degrees turn clockwise with y pointing up: at
  // 90 degrees and scale 1, a is 0 and b is -1, so the x axis points down.
  float cx = 1, sx = 0, cy = 1, sy = 0;
  if (_rotationX != 0) {
    float r = -degreesToRadians(_rotationX);
    cx = std::cos(r);
    sx = std::sin(r);
  }
  if (_rotationY == _rotationX) {  // a plain turn: the same angle, worked out once
    cy = cx;
    sy = sx;
  } else if (_rotationY != 0) {
    float r = -degreesToRadians(_rotationY);
    cy = std::cos(r);
    sy = std::sin(r);
  }
  AffineTransform t;
  t.a = cy * _scaleX;
  t.b = sy * _scaleX;
  t.c = -sx * _scaleY;
  t.d = cx * _scaleY;
  // Chosen so that the anchor lands on the position. Position (100, 50), anchor (20, 10) and scale
  // 2 give tx = 100 - 40 = 60 and ty = 50 - 20 = 30; the anchor then maps to 60 + 40 = 100 and 30
  // + 20 = 50.
  t.tx = x - t.a * _anchorPointInPoints.x - t.c * _anchorPointInPoints.y;
  t.ty = y - t.b * _anchorPointInPoints.x - t.d * _anchorPointInPoints.y;
  _transform = t;
  _transformDirty = false;
  return _transform;
}

const AffineTransform& Node::getParentToNodeTransform() const {
  if (_inverseDirty) {
    _inverse = getNodeToParentTransform().inverse();
    _inverseDirty = false;
  }
  return _inverse;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Walks up to the root, putting each parent's transform outside the result so far. It does not
  // use the _worldTransform cached by visit(), so it is right even when nodes moved since the last
  // draw.
  for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

// The upright box around the node in its parent's space. Children that reach beyond the content
// size do not widen it.
Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect(0, 0, _contentSize.width, _contentSize.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  // The AR variants measure from the anchor instead of the bottom-left corner.
  return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
  return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

// --- Opacity and colour

void Node::setOpacity(uint8_t opacity) {
  _realOpacity = opacity;
  updateCascadeOpacity();
}

void Node::updateCascadeOpacity() {
  // Only the direct parent matters, as its displayed opacity already includes its own ancestors.
  uint8_t parentOpacity = _parent && _parent->_cascadeOpacityEnabled ? _parent->_displayedOpacity : 255;
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  // Multiplied as int, so it cannot overflow, then rounded down: 128 under a parent at 128 gives
  // 16384 / 255 = 64. _realOpacity stays untouched, so the node recovers when the parent does.
  _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
  updateColor();
  if (_cascadeOpacityEnabled)
    for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  if (enabled == _cascadeOpacityEnabled) return;
  _cascadeOpacityEnabled = enabled;
  // When the cascade is switched off, the children are told 255 once, or they would keep the last
  // dimmed value.
  for (Node* child : _children) child->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

void Node::setColor(const Color3B& color) {
  _realColor = color;
  updateCascadeColor();
}

void Node::updateCascadeColor() {
  Color3B parentColor = _parent && _parent->_cascadeColorEnabled ? _parent->_displayedColor
                                                                 : Color3B(255, 255, 255);
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  // Each channel works like the opacity: white leaves the other colour unchanged and 0 in either
  // gives 0.
  _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                            static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                            static_cast<uint8_t>(_realColor.b * parentColor.b / 255));
  updateColor();
  if (_cascadeColorEnabled)
    for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
  if (enabled == _cascadeColorEnabled) return;
  _cascadeColorEnabled = enabled;
  for (Node* child : _children)
    child->updateDisplayedColor(enabled ? _displayedColor : Color3B(255, 255, 255));
}

// --- Life cycle

void Node::onEnter() {
  _isTransitionFinished = false;
  // Children enter before this node is resumed and marked as running.
  for (auto& child : held(_children))
    if (child->_parent == this) child->onEnter();
  // Starts what was added while the node was not running, including actions that an override runs
  // before it calls this method.
  resume();
  _running = true;
}

void Node::onEnterTransitionDidFinish() {
  _isTransitionFinished = true;
  for (auto& child : held(_children))
    if (child->_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  for (auto& child : held(_children))
    if (child->_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
  // The reverse of onEnter(): this node is paused first, then its children exit.
  pause();
  _running = false;
  for (auto& child : held(_children))
    if (child->_parent == this) child->onExit();
}

void Node::cleanup() {
  // Drops the actions and schedules of the whole subtree. Event listeners are not touched here;
  // ~Node() removes those.
  stopAllActions();
  unscheduleAllCallbacks();
  for (auto& child : held(_children))
    if (child->_parent == this) child->cleanup();
}

// --- Drawing

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) {
  if (!_visible) {
    // Catch up on the parent's moves when shown again.
    if (parentDirty) _worldDirty = true;
    return;
  }
  // A moved node passes dirty on to its whole subtree, since every world transform below it
  // changes; a subtree where nothing moved reuses its cached ones.
  bool dirty = parentDirty || _worldDirty;
  if (dirty) _worldTransform = parentToWorld.concat(getNodeToParentTransform());
  _worldDirty = false;
  sortAllChildren();
  size_t i = 0;
  // Sorting has put negative z orders first, so these children are drawn behind the node and the
  // rest over it: with -1, 0 and 2 the order is -1, the node itself, 0, 2.
  for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
    _children[i]->visit(renderer, _worldTransform, dirty);
  draw(renderer, _worldTransform);
  for (; i < _children.size(); ++i) _children[i]->visit(renderer, _worldTransform, dirty);
}

void Node::visit() {
  Renderer* renderer = Director::getInstance()->getRenderer();
  if (!renderer) return;
  // Allows drawing to start at any node. The cached transforms may be stale at this point, so the
  // parent's is worked out afresh and true forces the subtree to refresh.
  AffineTransform parentToWorld = _parent ? _parent->getNodeToWorldTransform() : AffineTransform::IDENTITY;
  visit(renderer, parentToWorld, true);
}

void Node::draw(Renderer*, const AffineTransform&) {}

// --- Actions

Action* Node::runAction(Action* action) {
  // On a node that is not running the action is added paused, and waits for the resume() in
  // onEnter().
  _actionManager->addAction(action, this, !_running);
  return action;
}

void Node::stopAction(Action* action) { _actionManager->removeAction(action); }
void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { _actionManager->removeAllActionsByTag(tag, this); }
void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }
Action* Node::getActionByTag(int tag) const { return _actionManager->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const {
  return _actionManager->getNumberOfRunningActionsInTarget(this);
}

// --- Schedules

void Node::scheduleUpdateWithPriority(int priority) {
  // Registers update() with this node as the target, which is how unscheduleUpdate() and ~Node()
  // find it again.
  _scheduler->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !_running);
}

void Node::unscheduleUpdate() { _scheduler->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
  schedule(std::move(callback), 0, Scheduler::REPEAT_FOREVER, 0, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
  schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
  // The other schedule() overloads and scheduleOnce() end up here. The key together with the node
  // identifies the callback for unschedule() and isScheduled().
  _scheduler->schedule(std::move(callback), this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
  // A repeat count of 0 means a single call, so the delay alone decides when it comes.
  schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return _scheduler->isScheduled(key, this); }
void Node::unscheduleAllCallbacks() { _scheduler->unscheduleAllForTarget(this); }

void Node::pause() {
  // Covers only this node; onExit() and onEnter() reach the children by their own walk.
  _scheduler->pauseTarget(this);
  _actionManager->pauseTarget(this);
  _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
  _scheduler->resumeTarget(this);
  _actionManager->resumeTarget(this);
  _eventDispatcher->resumeEventListenersForTarget(this);
}

}  // namespace engine
