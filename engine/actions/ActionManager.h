#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Steps every running action once a tick, targets in the order they got their first
// action and each target's actions in the order they were run. A target is kept alive
// while it has actions. Actions and targets may be removed at any time, also from inside
// an action's own step. Pausing, as in the scheduler, holds what the target runs now.
class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Starts the action on the target now; its first step is the next tick (an action run
  // from inside a tick waits for the following one).
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, const Node* target);
  void removeAllActionsByTag(int tag, const Node* target);
  void removeAllActionsFromTarget(const Node* target);
  void removeAllActions();

  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  size_t getNumberOfRunningActions() const;

  void pauseTarget(const Node* target);
  void resumeTarget(const Node* target);
  bool isTargetPaused(const Node* target) const;

  void update(float dt);

 private:
  struct Entry {
    RefPtr<Action> action;
    uint64_t addedAt = 0;
    bool removed = false;
  };
  struct Element {
    RefPtr<Node> target;
    std::vector<Entry> actions;
    bool paused = false;
    bool dead = false;
  };

  Element* find(const Node* target) const;
  void markDead(Element* element);
  void compact();

  std::vector<std::unique_ptr<Element>> _elements;  // in order of first action
  std::unordered_map<const Node*, Element*> _byTarget;
  bool _garbage = false;  // something is marked removed or dead: compact() has work
  uint64_t _tick = 0;  // serial of the running update, 0 between updates
  uint64_t _ticks = 0;
};

}  // namespace engine
