#include "engine/base/Ref.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

Ref* Ref::autorelease() {
  AutoreleasePool::getInstance().addObject(this);
  return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear() {
  // Objects released here may autorelease others from their destructors; those wait
  // for the next clear.
  std::vector<Ref*> objects;
  objects.swap(_objects);
  _clearing = true;
  for (Ref* o : objects) o->release();
  _clearing = false;
  ++_clears;
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
