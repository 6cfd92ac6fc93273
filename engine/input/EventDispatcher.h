#pragma once
#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/Event.h"

namespace engine {

class EventListener;
class Node;
class Touch;

// Hands touches and keys to listeners in priority order: fixed priorities below 0
// (lowest first), then listeners bound to nodes, front-most node first (the node drawn
// last), then fixed priorities above 0; equal ones in the order they were added.
// A touch begins only for listeners whose node is in the running scene, not paused and
// not hidden (itself or an ancestor); its moves and end go to the listeners that claimed
// it, as long as their node is still running, so a claim is always seen through.
// Listeners may be added or removed from inside any callback; one added during an event
// gets the next event. Nothing here depends on the scheduler, so input works while it
// is paused.
class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // The dispatcher retains the listener until it is removed.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // Priority 0 is kept for listeners bound to nodes.
  void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeAllEventListeners();
  void pauseEventListenersForTarget(Node* node, bool recursive = false);
  void resumeEventListenersForTarget(Node* node, bool recursive = false);

  // Off: nothing is dispatched.
  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }

  // The input side, called by the Director. A touch id that begins again while still
  // down starts afresh.
  void touchBegan(int id, const Vec2& location);
  void touchMoved(int id, const Vec2& location);
  void touchEnded(int id, const Vec2& location);
  void touchCancelled(int id, const Vec2& location);
  // Takes every touch down now away from the game: its claimers get onTouchCancelled at
  // its last location, and its later moves and end go nowhere.
  void cancelAllTouches();
  void keyEvent(EventKeyboard::KeyCode code, bool pressed);
  // Touches down now.
  size_t getTouchCount() const { return _touches.size(); }

 private:
  bool add(EventListener* listener);
  std::vector<RefPtr<EventListener>> inPriorityOrder(int type) const;
  void endTouch(int id, const Vec2& location, EventTouch::EventCode code);

  struct TouchState {
    RefPtr<Touch> touch;
    std::vector<RefPtr<EventListener>> claimers;  // in the order they claimed
  };

  std::vector<RefPtr<EventListener>> _listeners;  // in the order added
  std::map<int, TouchState> _touches;
  unsigned long long _nextOrder = 0;
  bool _enabled = true;
};

}  // namespace engine
