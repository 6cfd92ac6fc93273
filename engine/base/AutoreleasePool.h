#pragma once
#include <cstddef>
#include <cstdint>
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
  // Goes up with every clear: the frames gone by.
  uint64_t getClears() const { return _clears; }

 private:
  std::vector<Ref*> _objects;
  uint64_t _clears = 0;
  bool _clearing = false;
};

}  // namespace engine
