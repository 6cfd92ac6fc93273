#pragma once
// The heap's highest point over a stretch of a test, from the sanitizer's allocator
// hooks (the test build always runs under AddressSanitizer).
#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_WATCH_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HEAP_WATCH_ASAN 1
#endif

#ifdef HEAP_WATCH_ASAN
// From the sanitizer runtime; GCC does not ship the header that declares them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

namespace heap_watch {

inline std::atomic<long long>& current() {
  static std::atomic<long long> bytes{0};
  return bytes;
}
inline std::atomic<long long>& peak() {
  static std::atomic<long long> bytes{0};
  return bytes;
}

#ifdef HEAP_WATCH_ASAN
inline void onMalloc(const volatile void*, size_t size) {
  const long long now = current() += static_cast<long long>(size);
  long long seen = peak().load();
  while (now > seen && !peak().compare_exchange_weak(seen, now)) {
  }
}
inline void onFree(const volatile void* p) {
  current() -= static_cast<long long>(__sanitizer_get_allocated_size(p));
}
#endif

// True when the figures are real; the hooks are installed once per process.
inline bool available() {
#ifdef HEAP_WATCH_ASAN
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
  return installed;
#else
  return false;
#endif
}

// Growth of the heap's highest point above where it stood when the watch started.
class Watch {
 public:
  Watch() : _start(current().load()) {
    available();
    peak() = _start;
  }
  long long peakGrowth() const { return peak().load() - _start; }

 private:
  long long _start;
};

}  // namespace heap_watch
