#pragma once
// What one call costs: how far the heap rose above where it stood, the work it gave the
// font engine, and how its time grows with its input. Readers of outside input are held to
// bounds with these; the wall clock only fences off a hang.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>

#include "engine/render/Font.h"
#include "resources/HeapWatch.h"

namespace bounded {

struct Cost {
  double seconds = 0;
  long long peakBytes = 0;  // 0 when the build has no heap figures
};

inline double secondsOf(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename F>
Cost measure(F&& call) {
  const heap_watch::Watch heap;
  const auto start = std::chrono::steady_clock::now();
  std::forward<F>(call)();
  Cost cost;
  cost.seconds = secondsOf(start);
  if (heap_watch::available()) cost.peakBytes = heap.peakGrowth();
  return cost;
}

constexpr long long kMB = 1 << 20;

// Only a hang: a linear reader takes seconds at most, whatever the load beside it.
constexpr double kFenceSeconds = 60.0;

// CPU time this thread has spent: load beside the test stretches the wall clock, not this.
inline double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// How many times more CPU time `large` takes than `small`: they run in turn, the best of
// several of each, and on this thread's own clock, so that load beside the test (which
// lets a short call through in one slice and makes a long one wait many) cannot tip it. A
// cost linear in the input gives about the ratio of the two sizes, a quadratic one its
// square.
template <typename Small, typename Large>
double growth(Small&& small, Large&& large, int rounds = 3) {
  double bestSmall = 0, bestLarge = 0;
  for (int round = 0; round < rounds; ++round) {
    double start = threadSeconds();
    small();
    const double s = threadSeconds() - start;
    start = threadSeconds();
    large();
    const double l = threadSeconds() - start;
    bestSmall = round == 0 ? s : std::min(bestSmall, s);
    bestLarge = round == 0 ? l : std::min(bestLarge, l);
  }
  return bestLarge / std::max(bestSmall, 1e-6);
}

// Hostile tables compare each case with the same case kShrink times smaller: a linear
// reader's time grows by about kShrink, a quadratic one's by its square.
constexpr size_t kShrink = 16;
constexpr double kMostGrowth = 4.0 * kShrink;

// "[first,item,item,...]" with `count` items after the first: the huge arrays of the
// hostile tables.
inline std::string longArray(const std::string& first, const std::string& item, size_t count) {
  std::string array = "[" + first;
  array.reserve(array.size() + (item.size() + 1) * count + 1);
  for (size_t i = 0; i < count; ++i) array += "," + item;
  return array + "]";
}

// Work the font engine was given over a stretch of a test.
class FontWatch {
 public:
  FontWatch() : _start(engine::Font::work()) {}
  engine::FontWork done() const {
    const engine::FontWork& now = engine::Font::work();
    engine::FontWork d;
    d.bytesMeasured = now.bytesMeasured - _start.bytesMeasured;
    d.bytesSet = now.bytesSet - _start.bytesSet;
    d.advances = now.advances - _start.advances;
    return d;
  }

 private:
  engine::FontWork _start;
};

}  // namespace bounded
