#include "engine/scene/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

constexpr float kAnimatedDuration = 0.15f;
// A finger must travel this far before the touch counts as a drag, so taps stay taps.
constexpr float kMoveThreshold = 7.f;
// Per frame of 1/60 s while gliding.
constexpr float kDecelerationRate = 0.95f;
constexpr float kStopDistance = 1.f;
// How far past an end, as a part of the view, a glide may carry before springing back.
constexpr float kBounceInset = 0.2f;
constexpr int kAnimatedScrollTag = 0x5C0011;
const char* const kDecelerateKey = "ScrollView.decelerate";
const char* const kAnimatedScrollKey = "ScrollView.animatedScroll";

}  // namespace

ScrollView* ScrollView::create() { return create(Size(200, 200)); }

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
  auto* view = new ScrollView();
  if (!view->initWithViewSize(viewSize, container)) {
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

bool ScrollView::init() { return initWithViewSize(Size(200, 200)); }

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
  if (!Layer::init()) return false;
  _viewSize = viewSize;
  Layer::setContentSize(viewSize);
  if (!container) {
    container = Node::create();
    container->setContentSize(viewSize);
  }
  setContainer(container);
  setTouchEnabled(true);
  return true;
}

// --- Content

void ScrollView::setContainer(Node* container) {
  if (!container || container == _container) return;
  RefPtr<Node> keep(container);
  if (_container) Layer::removeChild(_container, true);
  _container = container;
  container->setIgnoreAnchorPointForPosition(false);
  container->setAnchorPoint(Vec2(0, 0));
  Layer::addChild(container, 0);
  setContentOffset(Vec2());
}

void ScrollView::setContentSize(const Size& size) {
  if (_container) _container->setContentSize(size);
}

const Size& ScrollView::getContentSize() const {
  return _container ? _container->getContentSize() : _contentSize;
}

void ScrollView::setViewSize(const Size& size) {
  _viewSize = size;
  Layer::setContentSize(size);
}

void ScrollView::addChild(Node* child, int localZOrder) {
  if (_container && child != _container)
    _container->addChild(child, localZOrder);
  else
    Layer::addChild(child, localZOrder);
}

Vec2 ScrollView::getContentOffset() const { return _container ? _container->getPosition() : Vec2(); }

Vec2 ScrollView::maxContainerOffset() const { return Vec2(0, 0); }

Vec2 ScrollView::minContainerOffset() const {
  if (!_container) return Vec2();
  const Size& content = _container->getContentSize();
  return Vec2(_viewSize.width - content.width * _container->getScaleX(),
              _viewSize.height - content.height * _container->getScaleY());
}

// Content shorter than the view rests against the view's left and top edges.
Vec2 ScrollView::clampOffset(const Vec2& offset) const {
  Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
  float x = std::max(std::min(offset.x, hi.x), std::min(lo.x, hi.x));
  float y = std::min(std::max(offset.y, lo.y), std::max(lo.y, hi.y));
  return Vec2(x, y);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
  if (!_container) return;
  if (animated) {
    setContentOffsetInDuration(offset, kAnimatedDuration);
    return;
  }
  stopAnimatedScroll();
  _container->setPosition(_bounceable ? offset : clampOffset(offset));
  onScrolled();
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
  if (!_container) return;
  if (duration <= 0) {
    setContentOffset(offset, false);
    return;
  }
  stopAnimatedScroll();
  auto* move = MoveTo::create(duration, offset);
  move->setTag(kAnimatedScrollTag);
  _container->runAction(move);
  schedule([this](float dt) { watchAnimatedScroll(dt); }, kAnimatedScrollKey);
}

// Reports every step of an animated scroll, and the last one once the move is done.
void ScrollView::watchAnimatedScroll(float) {
  bool done = !_container || !_container->getActionByTag(kAnimatedScrollTag);
  if (done) unschedule(kAnimatedScrollKey);
  onScrolled();
}

void ScrollView::stopAnimatedScroll() {
  if (!isScheduled(kAnimatedScrollKey)) return;
  unschedule(kAnimatedScrollKey);
  if (_container) _container->stopActionByTag(kAnimatedScrollTag);
}

void ScrollView::onScrolled() {
  if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::relocateContainer(bool animated) {
  Vec2 now = getContentOffset(), target = clampOffset(now);
  if (_direction == Direction::VERTICAL) target.x = now.x;
  if (_direction == Direction::HORIZONTAL) target.y = now.y;
  if (target != now) setContentOffset(target, animated);
}

Rect ScrollView::getViewRect() const {
  return getNodeToWorldTransform().apply(Rect(Vec2(), _viewSize));
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) {
  if (!_visible || !_clippingToBounds || !renderer) {
    Layer::visit(renderer, parentToWorld, parentDirty);
    return;
  }
  AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
  renderer->pushClipRect(toWorld.apply(Rect(Vec2(), _viewSize)));
  Layer::visit(renderer, parentToWorld, parentDirty);
  renderer->popClipRect();
}

// --- Touch

void ScrollView::setTouchEnabled(bool enabled) {
  if (enabled == isTouchEnabled()) return;
  if (!enabled) {
    _eventDispatcher->removeEventListener(_touchListener);
    _touchListener.reset();
    _dragging = _touchMoved = false;
    _touchId = -1;
    return;
  }
  _touchListener = EventListenerTouchOneByOne::create();
  _touchListener->setSwallowTouches(true);
  _touchListener->onTouchBegan = [this](Touch* t, Event* e) {
    RefPtr<ScrollView> keep(this);
    return onTouchBegan(t, e);
  };
  _touchListener->onTouchMoved = [this](Touch* t, Event* e) {
    RefPtr<ScrollView> keep(this);
    onTouchMoved(t, e);
  };
  _touchListener->onTouchEnded = [this](Touch* t, Event* e) {
    RefPtr<ScrollView> keep(this);
    onTouchEnded(t, e);
  };
  _touchListener->onTouchCancelled = [this](Touch* t, Event* e) {
    RefPtr<ScrollView> keep(this);
    onTouchCancelled(t, e);
  };
  _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
  if (!_visible || !_container || _touchId >= 0) return false;
  if (!getViewRect().containsPoint(touch->getLocation())) return false;
  _touchId = touch->getId();
  _touchPoint = convertTouchToNodeSpace(touch);
  _dragging = true;
  _touchMoved = false;
  _scrollDistance = Vec2();
  stopDeceleration();
  return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
  if (!_dragging || touch->getId() != _touchId) return;
  Vec2 point = convertTouchToNodeSpace(touch);
  Vec2 move = point - _touchPoint;
  if (_direction == Direction::VERTICAL) move.x = 0;
  if (_direction == Direction::HORIZONTAL) move.y = 0;
  if (_direction == Direction::NONE) move = Vec2();
  if (!_touchMoved) {
    if (move.length() < kMoveThreshold) return;
    // The threshold is slack taken up by the finger, not a jump of the content.
    _touchMoved = true;
    _touchPoint = point;
    return;
  }
  _touchPoint = point;
  if (!getViewRect().containsPoint(touch->getLocation())) return;
  _scrollDistance = move;
  setContentOffset(getContentOffset() + move);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
  if (touch->getId() != _touchId) return;
  _touchId = -1;
  bool moved = _touchMoved;
  _dragging = _touchMoved = false;
  if (moved) schedule([this](float dt) { decelerate(dt); }, kDecelerateKey);
}

void ScrollView::onTouchCancelled(Touch* touch, Event*) {
  if (touch->getId() != _touchId) return;
  _touchId = -1;
  bool moved = _touchMoved;
  _dragging = _touchMoved = false;
  if (moved) relocateContainer(true);
}

void ScrollView::stopDeceleration() {
  if (isScheduled(kDecelerateKey)) unschedule(kDecelerateKey);
}

void ScrollView::decelerate(float dt) {
  if (_dragging || !_container) {
    stopDeceleration();
    return;
  }
  float frames = dt * 60.f;
  setContentOffset(getContentOffset() + _scrollDistance * frames);
  _scrollDistance *= std::pow(kDecelerationRate, frames);

  Vec2 offset = getContentOffset();
  Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
  Vec2 inset = _bounceable ? Vec2(_viewSize.width, _viewSize.height) * kBounceInset : Vec2();
  bool horizontal = _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
  bool vertical = _direction == Direction::VERTICAL || _direction == Direction::BOTH;
  // The resting range is the one clampOffset keeps to.
  bool pastEnd =
      (horizontal && (offset.x > hi.x + inset.x || offset.x < std::min(lo.x, hi.x) - inset.x)) ||
      (vertical && (offset.y > std::max(lo.y, hi.y) + inset.y || offset.y < lo.y - inset.y));
  bool slow = std::fabs(_scrollDistance.x) <= kStopDistance && std::fabs(_scrollDistance.y) <= kStopDistance;
  if (slow || pastEnd) {
    stopDeceleration();
    relocateContainer(true);
  }
}

}  // namespace engine
