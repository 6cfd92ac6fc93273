/*
 * Keeps a list of targets with their running actions and steps them once per update. Removal has
 * two stages: calls mark entries as removed or elements as dead, and compact() frees what was
 * marked. Between updates that happens at once; during an update, when _tick is not 0, it waits
 * until the loop has ended. The map gives the live element of a target and the vector keeps the
 * order, so a dead element may still sit in the vector while a newer one for the same target is in
 * the map.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
  auto it = _byTarget.find(target);
  return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::markDead(Element* element) {
  // A target can be given a new action in the same tick in which its element died. The map then
  // points to the newer element, and erasing by target a second time would lose it.
  if (element->dead) return;
  element->dead = true;
  for (auto& e : element->actions) e.removed = true;
  _garbage = true;
  _byTarget.erase(element->target.get());
  if (_tick == 0) compact();
}

// Drops removed actions and the elements left without any. What they release may run
// destructors that call back in here, so the lists are made consistent first.
void ActionManager::compact() {
  if (!_garbage) return;
  _garbage = false;
  std::vector<std::unique_ptr<Element>> dead;
  std::vector<RefPtr<Action>> released;
  for (auto& element : _elements) {
    // A dead element left the map when it was marked, and the map may hold a newer one for its
    // target by now, so the map is not touched here.
    if (element->dead) {
      for (auto& e : element->actions) released.push_back(std::move(e.action));
      dead.push_back(std::move(element));
      continue;
    }
    auto& list = element->actions;
    for (auto& e : list)
      if (e.removed) released.push_back(std::move(e.action));
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.removed; }),
               list.end());
    if (list.empty()) {  // its last action stopped: the target is not held any longer
      _byTarget.erase(element->target.get());
      dead.push_back(std::move(element));
    }
  }
  _elements.erase(std::remove(_elements.begin(), _elements.end(), nullptr), _elements.end());
  // Actions are let go before the elements, which still hold their targets while the actions are
  // being released.
  released.clear();
  dead.clear();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) {
    log("ActionManager: an action needs an action and a target");
    return;
  }
  if (Element* running = action->getTarget() ? find(action->getTarget()) : nullptr) {
    for (auto& e : running->actions)
      if (!e.removed && e.action.get() == action) {
        log("ActionManager: this action is running already; run a new one instead");
        return;
      }
  }
  Element* element = find(target);
  if (!element) {
    _elements.push_back(std::make_unique<Element>());
    element = _elements.back().get();
    element->target = target;
    // Counts only for a new element; a target that already has one keeps its paused state.
    element->paused = paused;
    _byTarget[target] = element;
  }
  // Outside an update the stamp is 0, so the next update steps the entry. Added in tick 7 it is
  // stamped 7, skipped in that tick and first stepped in tick 8.
  element->actions.push_back(Entry{RefPtr<Action>(action), _tick, false});
  action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Node* target = action->getTarget();
  Element* element = target ? find(target) : nullptr;
  if (!element) return;
  for (auto& e : element->actions)
    if (!e.removed && e.action.get() == action) {
      // Marking does not call stop(); update() does that for actions that finish.
      e.removed = _garbage = true;
      break;
    }
  if (_tick == 0) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  Element* element = find(target);
  if (!element) return;
  for (auto& e : element->actions)
    if (!e.removed && e.action->getTag() == tag) {
      e.removed = _garbage = true;
      break;
    }
  if (_tick == 0) compact();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
  Element* element = find(target);
  if (!element) return;
  for (auto& e : element->actions)
    if (e.action->getTag() == tag) e.removed = _garbage = true;
  if (_tick == 0) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  if (Element* element = find(target)) markDead(element);
}

void ActionManager::removeAllActions() {
  for (auto& element : _elements) {
    element->dead = _garbage = true;
    for (auto& e : element->actions) e.removed = true;
  }
  _byTarget.clear();
  if (_tick == 0) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Element* element = find(target);
  if (!element) return nullptr;
  for (auto& e : element->actions)
    if (!e.removed && e.action->getTag() == tag) return e.action.get();
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  Element* element = find(target);
  if (!element) return 0;
  return static_cast<size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                           [](const Entry& e) { return !e.removed; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
  size_t n = 0;
  // Going through the map leaves out elements that died in this tick; paused actions are counted.
  for (auto& [target, element] : _byTarget) n += getNumberOfRunningActionsInTarget(target);
  return n;
}

void ActionManager::pauseTarget(const Node* target) {
  if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
  if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  Element* element = find(target);
  return element && element->paused;
}

void ActionManager::update(float dt) {
  _tick = ++_ticks;
  // Elements and actions added meanwhile are appended: indexes stay valid. Nothing is
  // freed before compact(), so the element keeps its target and its entries their
  // actions alive through every step without holding them again here.
  size_t count = _elements.size();
  for (size_t i = 0; i < count; ++i) {
    Element* element = _elements[i].get();
    if (element->dead || element->paused) continue;
    // The size is read anew each round and entries are reached by index, since a step may append
    // to this vector and move its storage.
    for (size_t j = 0; j < element->actions.size(); ++j) {
      if (element->dead || element->paused) break;
      if (element->actions[j].removed || element->actions[j].addedAt == _tick) continue;
      Action* action = element->actions[j].action.get();
      action->step(dt);
      // A step may have removed its own action, which then gets no stop(). A finished one is
      // marked first, so calls made from its stop() no longer find it.
      if (!element->actions[j].removed && action->isDone()) {
        element->actions[j].removed = _garbage = true;
        action->stop();
      }
    }
    // Every element starts the tick with a running action: only a removal can empty one.
    if (_garbage && std::all_of(element->actions.begin(), element->actions.end(),
                                [](const Entry& e) { return e.removed; }))
      markDead(element);
  }
  // Set back before compact(), so removals made by destructors during the cleanup are freed at
  // once and do not wait for another update.
  _tick = 0;
  compact();
}

}  // namespace engine
