#pragma once
// Medians of wall-clock runs, for benches that set two ways of doing the same work side by
// side in one run, so both see the same load on the machine.
#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

template <typename F>
double medianMs(F&& f, int runs) {
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

}  // namespace bench
