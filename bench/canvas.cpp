// One 1024 x 614 frame of the canvas (a full-screen background and 200 sprites of
// 128 x 128, 20 of them rotated and scaled) against memcpy of the same pixels into the
// same buffer, the bound set by memory bandwidth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "canvas/CanvasFixtures.h"

namespace {

using canvas_test::BenchFrame;

// The copy a frame would be if drawing cost nothing: every background row and every
// sprite row moved once with memcpy, on one thread.
void copyFrame(const BenchFrame& frame, std::vector<uint32_t>& target) {
  const int w = BenchFrame::kWidth, side = BenchFrame::kSide;
  for (int y = 0; y < BenchFrame::kHeight; ++y)
    std::memcpy(&target[size_t(y) * w], &frame.background.pixels[size_t(y) * w], size_t(w) * 4);
  for (const BenchFrame::Placement& p : frame.placements)
    for (int y = 0; y < side; ++y)
      std::memcpy(&target[size_t(p.y + y) * w + size_t(p.x)], &frame.sprite.pixels[size_t(y) * side],
                  size_t(side) * 4);
}

double medianMs(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

template <typename F>
double timeMs(F&& f, int runs) {
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return medianMs(samples);
}

// Arg: threads (0 = the canvas's default). Counters: the median frame and memcpy times of
// the same run and their ratio.
void BM_CanvasFrame(benchmark::State& state) {
  BenchFrame frame;
  engine::Canvas canvas(BenchFrame::kWidth, BenchFrame::kHeight);
  if (state.range(0) > 0) canvas.setThreadCount(int(state.range(0)));
  std::vector<uint32_t> copyTarget(size_t(BenchFrame::kWidth) * BenchFrame::kHeight);
  for (auto _ : state) {
    frame.queue.execute(canvas);
    benchmark::DoNotOptimize(canvas.data());
    benchmark::ClobberMemory();
  }
  const double frameMs = timeMs([&] { frame.queue.execute(canvas); }, 51);
  const double copyMs = timeMs([&] {
    copyFrame(frame, copyTarget);
    benchmark::DoNotOptimize(copyTarget.data());
    benchmark::ClobberMemory();
  }, 51);
  state.counters["threads"] = canvas.threadCount();
  state.counters["frame_ms"] = frameMs;
  state.counters["memcpy_ms"] = copyMs;
  state.counters["x_memcpy"] = frameMs / copyMs;
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(BenchFrame::pixelCount()));
}
BENCHMARK(BM_CanvasFrame)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyFrame(benchmark::State& state) {
  BenchFrame frame;
  std::vector<uint32_t> target(size_t(BenchFrame::kWidth) * BenchFrame::kHeight);
  for (auto _ : state) {
    copyFrame(frame, target);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(BenchFrame::pixelCount()));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
