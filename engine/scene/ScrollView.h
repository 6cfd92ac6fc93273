#pragma once
#include "engine/base/Ref.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"

namespace engine {

class Event;
class ScrollView;
class Touch;

// Told when a scroll view's content moves.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
  // Views do not zoom; kept so delegates can say they ignore it.
  virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

// A window of `viewSize` onto a larger container: only what lies inside the window is
// drawn. The content offset is the container's position in the view, so (0, 0) shows the
// container's bottom-left corner at the view's bottom-left corner and a negative offset
// shows more of its right or upper part. With touch on, a finger drags the container
// along the view's direction, and when it lets go the content glides to a stop and, if
// it was pulled past its ends, springs back into range. Offsets set by code are taken as
// they are, in range or not (unless the view is not bounceable).
class ScrollView : public Layer {
 public:
  enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL, BOTH };

  static ScrollView* create();
  // Without a container the view makes an empty one of its own size.
  static ScrollView* create(const Size& viewSize, Node* container = nullptr);
  bool init() override;
  virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

  // --- Content
  void setContainer(Node* container);
  Node* getContainer() const { return _container; }
  // The container's size; the view's own box stays its view size.
  void setContentSize(const Size& size) override;
  const Size& getContentSize() const;
  void setViewSize(const Size& size);
  const Size& getViewSize() const { return _viewSize; }

  // Animated: over 0.15 s.
  void setContentOffset(const Vec2& offset, bool animated = false);
  void setContentOffsetInDuration(const Vec2& offset, float duration);
  Vec2 getContentOffset() const;
  // The offsets that show the content's upper-right end and its lower-left end.
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;

  // --- Behaviour
  virtual void setDirection(Direction direction) { _direction = direction; }
  Direction getDirection() const { return _direction; }
  // A bounceable view may be dragged past its ends and springs back; otherwise offsets
  // are kept in range.
  void setBounceable(bool bounceable) { _bounceable = bounceable; }
  bool isBounceable() const { return _bounceable; }
  // Off: the view takes no touches at all, so they reach whatever lies behind it.
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return _touchListener != nullptr; }
  bool isDragging() const { return _dragging; }
  bool isTouchMoved() const { return _touchMoved; }
  void setClippingToBounds(bool clipping) { _clippingToBounds = clipping; }
  bool isClippingToBounds() const { return _clippingToBounds; }
  void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
  ScrollViewDelegate* getDelegate() const { return _delegate; }

  // The rectangle the view shows, in world space: its clip rectangle when drawn.
  Rect getViewRect() const;

  // Children go into the container.
  using Layer::addChild;
  void addChild(Node* child, int localZOrder) override;

  void visit(Renderer* renderer, const AffineTransform& parentToWorld, bool parentDirty) override;

  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);

 protected:
  // Every change of the content offset ends here.
  virtual void onScrolled();
  // The offset clamped into the range the content may rest in.
  Vec2 clampOffset(const Vec2& offset) const;
  void relocateContainer(bool animated);

 private:
  void stopAnimatedScroll();
  void stopDeceleration();
  void decelerate(float dt);
  void watchAnimatedScroll(float dt);

  Node* _container = nullptr;  // a child
  Size _viewSize;
  Direction _direction = Direction::BOTH;
  bool _bounceable = true;
  bool _clippingToBounds = true;
  ScrollViewDelegate* _delegate = nullptr;
  RefPtr<EventListenerTouchOneByOne> _touchListener;

  int _touchId = -1;
  Vec2 _touchPoint;      // last finger point, in the view's space
  Vec2 _scrollDistance;  // last move of the container, per frame of 1/60 s
  bool _dragging = false;
  bool _touchMoved = false;
};

}  // namespace engine
