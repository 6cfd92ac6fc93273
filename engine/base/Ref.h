#pragma once
#include <cassert>
#include <cstdint>
#include <utility>

namespace engine {

// Intrusive reference count. create() functions return autoreleased objects: the
// Director's pool releases them after the frame unless someone retained them.
class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  // Inline: holders take and drop references on every frame's paths.
  void retain() {
    assert(_referenceCount > 0);
    ++_referenceCount;
  }
  void release() {
    assert(_referenceCount > 0);
    if (--_referenceCount == 0) delete this;
  }
  Ref* autorelease();
  unsigned int getReferenceCount() const { return _referenceCount; }

 protected:
  Ref() = default;

 private:
  unsigned int _referenceCount = 1;
};

// For create() functions: hands a new object to the pool and gives it back as it is typed.
template <typename T>
T* autoreleased(T* object) {
  object->autorelease();
  return object;
}

// Owning pointer for fields: retains on assignment, releases on reset.
template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : _p(p) {  // NOLINT: implicit on purpose, like a raw pointer
    if (_p) _p->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o._p) {}
  RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
  template <typename U>
  RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
  ~RefPtr() { reset(); }

  RefPtr& operator=(const RefPtr& o) {
    RefPtr(o).swap(*this);
    return *this;
  }
  RefPtr& operator=(RefPtr&& o) noexcept {
    RefPtr(std::move(o)).swap(*this);
    return *this;
  }
  RefPtr& operator=(T* p) {
    RefPtr(p).swap(*this);
    return *this;
  }

  void reset() {
    T* p = _p;
    _p = nullptr;
    if (p) p->release();
  }
  void swap(RefPtr& o) noexcept { std::swap(_p, o._p); }

  T* get() const { return _p; }
  T* operator->() const { return _p; }
  T& operator*() const { return *_p; }
  explicit operator bool() const { return _p != nullptr; }
  operator T*() const { return _p; }  // NOLINT

 private:
  T* _p = nullptr;
};

}  // namespace engine
