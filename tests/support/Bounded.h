#pragma once
// What one call costs: wall time and how far the heap rose above where it stood.
// Readers of outside input are held to bounds with it.
#include <chrono>
#include <utility>

#include "resources/HeapWatch.h"

namespace bounded {

struct Cost {
  double seconds = 0;
  long long peakBytes = 0;  // 0 when the build has no heap figures
};

template <typename F>
Cost measure(F&& call) {
  const heap_watch::Watch heap;
  const auto start = std::chrono::steady_clock::now();
  std::forward<F>(call)();
  Cost cost;
  cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (heap_watch::available()) cost.peakBytes = heap.peakGrowth();
  return cost;
}

constexpr long long kMB = 1 << 20;

// Under the sanitizers everything runs several times slower, and the tests share the
// machine with each other: the bound leaves that headroom and still catches a reader gone
// quadratic or recursive (those took from 14 s to minutes).
constexpr double kSeconds = 6.0;

}  // namespace bounded
