#pragma once

namespace engine {

class Node;

class Event {
 public:
  enum class Type { TOUCH, KEYBOARD };

  explicit Event(Type type) : _type(type) {}
  virtual ~Event() = default;
  Type getType() const { return _type; }
  // Listeners after the current one do not get this event.
  void stopPropagation() { _stopped = true; }
  bool isStopped() const { return _stopped; }
  // The node of the listener being called; nullptr for fixed-priority listeners.
  Node* getCurrentTarget() const { return _currentTarget; }
  void setCurrentTarget(Node* node) { _currentTarget = node; }

 private:
  Type _type;
  bool _stopped = false;
  Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
 public:
  enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
  explicit EventTouch(EventCode code) : Event(Type::TOUCH), _code(code) {}
  EventCode getEventCode() const { return _code; }

 private:
  EventCode _code;
};

class EventKeyboard : public Event {
 public:
  // KEY_ESCAPE is the same key as KEY_BACK: the desktop's Escape is the phone's back key.
  enum class KeyCode {
    KEY_NONE,
    KEY_BACK,
    KEY_ESCAPE = KEY_BACK,
    KEY_MENU,
    KEY_ENTER,
    KEY_SPACE,
    KEY_BACKSPACE,
    KEY_TAB,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
  };
  EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), _code(code), _pressed(pressed) {}
  KeyCode getKeyCode() const { return _code; }
  bool isPressed() const { return _pressed; }

 private:
  KeyCode _code;
  bool _pressed;
};

}  // namespace engine
