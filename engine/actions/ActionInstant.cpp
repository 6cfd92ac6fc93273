/*
 * Actions that do their whole work in one update call and ignore t; apart from CallFunc they act
 * on the target, so startWithTarget must come first.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {
Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) { _target->setVisible(true); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) { _target->setVisible(false); }

Place* Place::create(const Vec2& position) { return autoreleased(new Place(position)); }
void Place::update(float) { _target->setPosition(_position); }

RemoveSelf* RemoveSelf::create(bool cleanup) { return autoreleased(new RemoveSelf(cleanup)); }
void RemoveSelf::update(float) { _target->removeFromParentAndCleanup(_cleanup); }

CallFunc* CallFunc::create(std::function<void()> function) { return autoreleased(new CallFunc(std::move(function))); }

void CallFunc::update(float) {
  // Held: the call may drop every other reference to this action.
  RefPtr<CallFunc> keep(this);
  // An empty std::function would throw when called, so it is skipped.
  if (_function) _function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
  return autoreleased(new CallFuncN(std::move(function)));
}

void CallFuncN::update(float) {
  RefPtr<CallFuncN> keep(this);
  // The target is held as well: the function may take it out of its parent, and it must stay valid
  // until the call returns.
  RefPtr<Node> target(_target);
  if (_function) _function(target.get());
}

}  // namespace engine
