#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {
namespace {
template <typename T>
T* pooled(T* action) {
  action->autorelease();
  return action;
}
}  // namespace

Show* Show::create() { return pooled(new Show()); }
void Show::update(float) { _target->setVisible(true); }

Hide* Hide::create() { return pooled(new Hide()); }
void Hide::update(float) { _target->setVisible(false); }

Place* Place::create(const Vec2& position) { return pooled(new Place(position)); }
void Place::update(float) { _target->setPosition(_position); }

RemoveSelf* RemoveSelf::create(bool cleanup) { return pooled(new RemoveSelf(cleanup)); }
void RemoveSelf::update(float) { _target->removeFromParentAndCleanup(_cleanup); }

CallFunc* CallFunc::create(std::function<void()> function) { return pooled(new CallFunc(std::move(function))); }

void CallFunc::update(float) {
  // Held: the call may drop every other reference to this action.
  RefPtr<CallFunc> keep(this);
  if (_function) _function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
  return pooled(new CallFuncN(std::move(function)));
}

void CallFuncN::update(float) {
  RefPtr<CallFuncN> keep(this);
  RefPtr<Node> target(_target);
  if (_function) _function(target.get());
}

}  // namespace engine
