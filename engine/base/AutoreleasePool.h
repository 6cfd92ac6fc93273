#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Releases every object added to it when cleared; the Director clears it after each frame.
class AutoreleasePool {
 public:
  static AutoreleasePool& getInstance();

  void addObject(Ref* object);
  void clear();
  bool contains(const Ref* object) const;
  size_t size() const { return _objects.size(); }

 private:
  std::vector<Ref*> _objects;
  bool _clearing = false;
};

}  // namespace engine
