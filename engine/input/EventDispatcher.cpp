/*
 * Turns raw touch and key input into listener callbacks. touchBegan offers a touch to the
 * listeners in the order inPriorityOrder builds and stores the claimers in _touches; touchMoved
 * and endTouch then serve just those, without sorting again. Keys pass through keyEvent and leave
 * no state behind. Callbacks may remove or free listeners and nodes, so the dispatch loops work on
 * retained copies and check each listener again right before calling it.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Each wanted node's place in drawing order.
void indexNodes(Node* node, const std::unordered_map<const Node*, size_t>& wanted,
                std::unordered_map<const Node*, size_t>& index, size_t& counter) {
  // The split below relies on sorted children: those with a negative local z order come before the
  // node itself, the rest after it. For leaf children at -1, 0 and 2 and a counter of 0, the
  // children take places 0, 2 and 3 and the node takes 1.
  node->sortAllChildren();
  const auto& children = node->getChildren();
  size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    indexNodes(children[i], wanted, index, counter);
  // The counter advances for each node visited, wanted or not, while the map receives only nodes
  // that have listeners.
  if (wanted.count(node)) index[node] = counter;
  ++counter;
  for (; i < children.size(); ++i) indexNodes(children[i], wanted, index, counter);
}

// Running is asked of the node alone, but visibility of the whole parent chain: a visible node
// under a hidden ancestor fails.
bool shownAndRunning(const Node* node) {
  if (!node->isRunning()) return false;
  for (const Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

// A fixed-priority listener has no node and skips the node test.
bool mayBeginTouch(const EventListener* l) {
  if (!l->isRegistered() || !l->isEnabled() || l->isPaused()) return false;
  return !l->getAssociatedNode() || shownAndRunning(l->getAssociatedNode());
}

// Leaves out pause and visibility on purpose of the claim: a listener paused or hidden in
// mid-touch still gets the end it may be waiting for.
bool mayFollowTouch(const EventListener* l) {
  if (!l->isRegistered() || !l->isEnabled()) return false;
  return !l->getAssociatedNode() || l->getAssociatedNode()->isRunning();
}

// A key needs a running node but not a visible one. Pausing does block keys, unlike the moves of a
// claimed touch.
bool mayGetKey(const EventListener* l) {
  if (!l->isRegistered() || !l->isEnabled() || l->isPaused()) return false;
  return !l->getAssociatedNode() || l->getAssociatedNode()->isRunning();
}

}  // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  auto* l = new EventListenerTouchOneByOne();
  l->autorelease();
  return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
  auto* l = new EventListenerKeyboard();
  l->autorelease();
  return l;
}

Touch* Touch::create(int id, const Vec2& location) {
  auto* t = new Touch(id, location);
  t->autorelease();
  return t;
}

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// Callers set _node and _fixedPriority first. The list is only appended to, which is what lets the
// stable sorts in inPriorityOrder keep equal listeners in the order added.
bool EventDispatcher::add(EventListener* listener) {
  if (listener->_registered) {
    log("EventDispatcher: the listener is registered already");
    return false;
  }
  listener->_registered = true;
  listener->_paused = false;
  listener->_order = _nextOrder++;
  _listeners.emplace_back(listener);
  return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node) {
    log("EventDispatcher: a listener needs a listener and a node");
    return;
  }
  // Tested here as well as in add(), because the assignments below would otherwise rebind a
  // listener that is already in use.
  if (listener->_registered) {
    log("EventDispatcher: the listener is registered already");
    return;
  }
  listener->_node = node;
  listener->_fixedPriority = 0;
  add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
  if (!listener || fixedPriority == 0) {
    log("EventDispatcher: a fixed-priority listener needs a listener and a priority other than 0");
    return;
  }
  if (listener->_registered) {
    log("EventDispatcher: the listener is registered already");
    return;
  }
  listener->_node = nullptr;
  listener->_fixedPriority = fixedPriority;
  add(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->_registered) return;
  // Cleared before the erase because a dispatch under way may still hold this listener in its own
  // list; the flag is what makes it skip the call.
  listener->_registered = false;
  auto it = std::find(_listeners.begin(), _listeners.end(), listener);
  if (it != _listeners.end()) _listeners.erase(it);  // may free it: nothing after this line
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  // A null node would match the fixed-priority listeners, whose _node is null.
  if (!node) return;
  bool any = std::any_of(_listeners.begin(), _listeners.end(),
                         [node](const RefPtr<EventListener>& l) { return l->_node == node; });
  if (any) {
    std::vector<RefPtr<EventListener>> kept;
    // Holds the removed listeners until _listeners has its new content, so that none is destroyed
    // while the list is being walked.
    std::vector<RefPtr<EventListener>> gone;
    for (auto& l : _listeners) {
      if (l->_node == node) {
        l->_registered = false;
        gone.push_back(l);
      } else {
        kept.push_back(l);
      }
    }
    _listeners.swap(kept);
  }
  if (recursive)
    for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeAllEventListeners() {
  std::vector<RefPtr<EventListener>> gone;
  // The member is emptied before any listener can be destroyed. Touches still down are then
  // forgotten without an end or cancel callback.
  gone.swap(_listeners);
  for (auto& l : gone) l->_registered = false;
  _touches.clear();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
  for (auto& l : _listeners)
    if (l->_node == node) l->_paused = true;
  if (recursive && node)
    for (Node* child : node->getChildren()) pauseEventListenersForTarget(child, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
  for (auto& l : _listeners)
    if (l->_node == node) l->_paused = false;
  if (recursive && node)
    for (Node* child : node->getChildren()) resumeEventListenersForTarget(child, true);
}

// Builds the order afresh for each event, since nodes may have moved in the tree. With fixed
// priorities 5, -1 and -3 and nodes at places 2 and 7, the result is -3, -1, node 7, node 2, 5.
// The returned references keep the listeners alive while callbacks change _listeners.
std::vector<RefPtr<EventListener>> EventDispatcher::inPriorityOrder(int type) const {
  std::vector<EventListener*> below, bound, above;
  std::unordered_map<const Node*, size_t> wanted;
  for (auto& l : _listeners) {
    if (!l->_registered || static_cast<int>(l->_type) != type) continue;
    if (l->_node) {
      bound.push_back(l.get());
      wanted[l->_node] = 0;
    } else {
      (l->_fixedPriority < 0 ? below : above).push_back(l.get());
    }
  }
  auto byPriority = [](const EventListener* a, const EventListener* b) {
    return a->_fixedPriority < b->_fixedPriority;
  };
  std::stable_sort(below.begin(), below.end(), byPriority);
  std::stable_sort(above.begin(), above.end(), byPriority);

  std::unordered_map<const Node*, size_t> index;
  Scene* scene = Director::getInstance()->getRunningScene();
  if (scene && !bound.empty()) {
    size_t counter = 0;
    indexNodes(scene, wanted, index, counter);
  }
  // Only nodes of the running scene take part; front-most first.
  bound.erase(std::remove_if(bound.begin(), bound.end(),
                             [&](const EventListener* l) { return !index.count(l->_node); }),
              bound.end());
  std::stable_sort(bound.begin(), bound.end(), [&](const EventListener* a, const EventListener* b) {
    return index.at(a->_node) > index.at(b->_node);
  });

  std::vector<RefPtr<EventListener>> ordered;
  ordered.reserve(below.size() + bound.size() + above.size());
  for (auto* list : {&below, &bound, &above})
    for (EventListener* l : *list) ordered.emplace_back(l);
  return ordered;
}

void EventDispatcher::touchBegan(int id, const Vec2& location) {
  if (!_enabled) return;
  // The old touch is cancelled at the new location, and its claimers hear of that before the new
  // touch is offered.
  if (_touches.count(id)) endTouch(id, location, EventTouch::EventCode::CANCELLED);
  TouchState& state = _touches[id];
  state.touch = Touch::create(id, location);
  // A second reference, because a callback may erase the _touches entry during the loop.
  RefPtr<Touch> touch = state.touch;

  EventTouch event(EventTouch::EventCode::BEGAN);
  std::vector<RefPtr<EventListener>> claimers;
  for (auto& l : inPriorityOrder(static_cast<int>(EventListener::Type::TOUCH_ONE_BY_ONE))) {
    auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
    if (!mayBeginTouch(listener) || !listener->onTouchBegan) continue;
    // Keeps the node alive through the call, which may remove it from the scene; the event still
    // points to it.
    RefPtr<Node> keepNode(listener->_node);
    event.setCurrentTarget(listener->_node);
    auto began = listener->onTouchBegan;  // the call may replace the listener's callbacks
    bool claimed = began(touch.get(), &event);
    if (claimed) claimers.push_back(l);
    // Comes after the claim is recorded, so a listener that claims the touch and stops the event
    // still gets its moves and end.
    if (event.isStopped() || (claimed && listener->_swallow)) break;
  }
  // A callback may have ended this touch meanwhile (a reset, for one).
  auto it = _touches.find(id);
  // The id alone is not enough: a callback may have ended this touch and begun another under the
  // same id. The local reference keeps the old Touch alive, so its address cannot be reused and
  // the comparison is reliable.
  if (it == _touches.end() || it->second.touch != touch) return;
  if (claimers.empty())
    _touches.erase(it);
  else
    it->second.claimers = std::move(claimers);
}

void EventDispatcher::touchMoved(int id, const Vec2& location) {
  auto it = _touches.find(id);
  // While dispatch is off the Touch is not moved either, so the first move after it is on again
  // has a delta covering the whole gap.
  if (!_enabled || it == _touches.end()) return;
  RefPtr<Touch> touch = it->second.touch;
  // Copied because a callback may end the touch and erase the entry that owns this list.
  std::vector<RefPtr<EventListener>> claimers = it->second.claimers;
  touch->moveTo(location);
  EventTouch event(EventTouch::EventCode::MOVED);
  for (auto& l : claimers) {
    auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
    if (!mayFollowTouch(listener) || !listener->onTouchMoved) continue;
    RefPtr<Node> keepNode(listener->_node);
    event.setCurrentTarget(listener->_node);
    auto moved = listener->onTouchMoved;
    moved(touch.get(), &event);
    if (event.isStopped()) break;
  }
}

void EventDispatcher::touchEnded(int id, const Vec2& location) {
  endTouch(id, location, EventTouch::EventCode::ENDED);
}

void EventDispatcher::touchCancelled(int id, const Vec2& location) {
  endTouch(id, location, EventTouch::EventCode::CANCELLED);
}

void EventDispatcher::cancelAllTouches() {
  // Ids and locations are copied out first, since endTouch erases from _touches and would
  // invalidate the iteration.
  std::vector<std::pair<int, Vec2>> down;
  for (const auto& entry : _touches) down.emplace_back(entry.first, entry.second.touch->getLocation());
  // A claimer's callback may end or begin touches: each id is looked up again.
  for (const auto& [id, location] : down) endTouch(id, location, EventTouch::EventCode::CANCELLED);
}

void EventDispatcher::endTouch(int id, const Vec2& location, EventTouch::EventCode code) {
  auto it = _touches.find(id);
  if (it == _touches.end()) return;
  RefPtr<Touch> touch = it->second.touch;
  std::vector<RefPtr<EventListener>> claimers = std::move(it->second.claimers);
  // Erased before any callback runs, so a callback that begins the same id, or cancels all
  // touches, does not meet this one again. It also precedes the enabled check: a touch that ends
  // while dispatch is off is forgotten silently and does not stay counted as down.
  _touches.erase(it);
  if (!_enabled) return;
  touch->moveTo(location);
  EventTouch event(code);
  for (auto& l : claimers) {
    auto* listener = static_cast<EventListenerTouchOneByOne*>(l.get());
    if (!mayFollowTouch(listener)) continue;
    auto& callback = code == EventTouch::EventCode::ENDED ? listener->onTouchEnded : listener->onTouchCancelled;
    if (!callback) continue;
    RefPtr<Node> keepNode(listener->_node);
    event.setCurrentTarget(listener->_node);
    // Called through a copy, as the handler may replace the listener's own callback and destroy
    // the function being run.
    auto call = callback;
    call(touch.get(), &event);
    if (event.isStopped()) break;
  }
}

void EventDispatcher::keyEvent(EventKeyboard::KeyCode code, bool pressed) {
  if (!_enabled) return;
  EventKeyboard event(code, pressed);
  // The list is fixed before the first callback, so a listener added by one of them waits for the
  // next key.
  for (auto& l : inPriorityOrder(static_cast<int>(EventListener::Type::KEYBOARD))) {
    auto* listener = static_cast<EventListenerKeyboard*>(l.get());
    if (!mayGetKey(listener)) continue;
    auto callback = pressed ? listener->onKeyPressed : listener->onKeyReleased;
    if (!callback) continue;
    RefPtr<Node> keepNode(listener->_node);
    event.setCurrentTarget(listener->_node);
    callback(code, &event);
    if (event.isStopped()) break;
  }
}

}  // namespace engine
