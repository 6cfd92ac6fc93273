// One 1024 x 614 frame (a full-screen background and 200 sprites of 128 x 128, 20 of them
// rotated and scaled) drawn by the canvas, by pixman on one thread (a well-tuned compositor
// doing the same work) and as a plain memcpy of the same pixels (the bound set by memory
// bandwidth), all in the same run.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Timing.h"
#include "canvas/CanvasFixtures.h"
#include "engine/render/CanvasThreads.h"

namespace {

using bench::medianMs;
using canvas_test::BenchFrame;
constexpr int kW = BenchFrame::kWidth, kH = BenchFrame::kHeight, kSide = BenchFrame::kSide;
constexpr int kRuns = 31;

// The copy a frame would be if drawing cost nothing: every background row and every sprite
// row that falls in rows [y0, y1) moved once with memcpy.
void copyRows(const BenchFrame& frame, uint32_t* target, int y0, int y1) {
  for (int y = y0; y < y1; ++y)
    std::memcpy(&target[size_t(y) * kW], &frame.background.pixels[size_t(y) * kW], size_t(kW) * 4);
  for (const BenchFrame::Placement& p : frame.placements)
    for (int y = std::max(y0, p.y); y < std::min(y1, p.y + kSide); ++y)
      std::memcpy(&target[size_t(y) * kW + size_t(p.x)], &frame.sprite.pixels[size_t(y - p.y) * kSide],
                  size_t(kSide) * 4);
}

// The same copy split into the bands the canvas would use on `threads` threads.
void copyFrame(const BenchFrame& frame, std::vector<uint32_t>& target, int threads) {
  if (threads <= 1) return copyRows(frame, target.data(), 0, kH);
  const int rows = std::max(8, (kH + threads * 4 - 1) / (threads * 4));
  std::function<void(int)> job = [&](int band) {
    copyRows(frame, target.data(), band * rows, std::min(kH, (band + 1) * rows));
  };
  engine::raster::BandPool::shared().run(threads, (kH + rows - 1) / rows, job);
}

bool straight(const BenchFrame::Placement& p) { return p.degrees == 0 && p.scale == 1; }

using PixmanImage = std::unique_ptr<pixman_image_t, decltype(&pixman_image_unref)>;

// Canvas pixels are premultiplied R, G, B, A bytes: a8b8g8r8 on a little-endian machine.
PixmanImage wrap(const uint32_t* pixels, int w, int h) {
  return PixmanImage(pixman_image_create_bits(PIXMAN_a8b8g8r8, w, h, const_cast<uint32_t*>(pixels), w * 4),
                     pixman_image_unref);
}

// The frame as pixman composites it: OVER throughout; the straight sprites untransformed,
// the turned ones through the inverse of their rotation and scale, transparent outside.
class PixmanFrame {
 public:
  PixmanFrame(const BenchFrame& frame, pixman_filter_t filter)
      : _frame(frame),
        _target(size_t(kW) * kH),
        _dst(wrap(_target.data(), kW, kH)),
        _background(wrap(frame.background.pixels.data(), kW, kH)),
        _sprite(wrap(frame.sprite.pixels.data(), kSide, kSide)),
        _turned(wrap(frame.sprite.pixels.data(), kSide, kSide)) {
    pixman_image_set_filter(_background.get(), filter, nullptr, 0);
    pixman_image_set_filter(_sprite.get(), filter, nullptr, 0);
    pixman_image_set_filter(_turned.get(), filter, nullptr, 0);
    pixman_image_set_repeat(_turned.get(), PIXMAN_REPEAT_NONE);
  }

  // withTurned false leaves the turned sprites out.
  void draw(bool withTurned = true) {
    pixman_image_composite32(PIXMAN_OP_OVER, _background.get(), nullptr, _dst.get(), 0, 0, 0, 0, 0, 0, kW, kH);
    for (const BenchFrame::Placement& p : _frame.placements) {
      if (straight(p)) {
        pixman_image_composite32(PIXMAN_OP_OVER, _sprite.get(), nullptr, _dst.get(), 0, 0, 0, 0, p.x, p.y,
                                 kSide, kSide);
        continue;
      }
      if (!withTurned) continue;
      // Texel = R(-angle) (pixel - centre) / scale + the texture's centre, at pixel centres.
      const double rad = double(p.degrees) * M_PI / 180, c = std::cos(rad) / p.scale, s = std::sin(rad) / p.scale;
      const double cx = p.x + kSide / 2.0, cy = p.y + kSide / 2.0, half = kSide / 2.0;
      pixman_f_transform f;
      pixman_f_transform_init_identity(&f);
      f.m[0][0] = c, f.m[0][1] = s, f.m[0][2] = half - c * cx - s * cy;
      f.m[1][0] = -s, f.m[1][1] = c, f.m[1][2] = half + s * cx - c * cy;
      pixman_transform t;
      pixman_transform_from_pixman_f_transform(&t, &f);
      pixman_image_set_transform(_turned.get(), &t);
      // The box around the turned square.
      const double reach = half * p.scale * (std::fabs(std::cos(rad)) + std::fabs(std::sin(rad)));
      const int x0 = std::max(0, int(std::floor(cx - reach))), y0 = std::max(0, int(std::floor(cy - reach)));
      const int x1 = std::min(kW, int(std::ceil(cx + reach))), y1 = std::min(kH, int(std::ceil(cy + reach)));
      pixman_image_composite32(PIXMAN_OP_OVER, _turned.get(), nullptr, _dst.get(), x0, y0, 0, 0, x0, y0,
                               x1 - x0, y1 - y0);
    }
  }
  const uint32_t* pixels() const { return _target.data(); }

 private:
  const BenchFrame& _frame;
  std::vector<uint32_t> _target;
  PixmanImage _dst, _background, _sprite, _turned;
};

// Share of pixels where some channel of a and b differ by more than 8: near 0 when both
// drew the same scene.
double differing(const uint8_t* a, const uint32_t* b) {
  const uint8_t* bb = reinterpret_cast<const uint8_t*>(b);
  size_t n = 0;
  for (size_t i = 0; i < size_t(kW) * kH; ++i)
    for (int c = 0; c < 4; ++c)
      if (std::abs(int(a[i * 4 + c]) - int(bb[i * 4 + c])) > 8) {
        ++n;
        break;
      }
  return double(n) / (double(kW) * kH);
}

void touch(const void* p) {
  benchmark::DoNotOptimize(p);
  benchmark::ClobberMemory();
}

// Arg: threads (0 = the canvas's default). Counters, from medians of the same run: the
// frame, pixman's bilinear frame on one thread, memcpy at the canvas's thread count, and
// the ratios to both.
void BM_CanvasFrame(benchmark::State& state) {
  BenchFrame frame;
  engine::Canvas canvas(kW, kH);
  if (state.range(0) > 0) canvas.setThreadCount(int(state.range(0)));
  PixmanFrame pixman(frame, PIXMAN_FILTER_BILINEAR);
  std::vector<uint32_t> copyTarget(size_t(kW) * kH);
  for (auto _ : state) {
    frame.queue.execute(canvas);
    touch(canvas.data());
  }
  const int threads = canvas.threadCount();
  const double frameMs = medianMs([&] { frame.queue.execute(canvas); touch(canvas.data()); }, kRuns);
  const double pixmanMs = medianMs([&] { pixman.draw(); touch(pixman.pixels()); }, kRuns);
  const double copyMs = medianMs([&] { copyFrame(frame, copyTarget, threads); touch(copyTarget.data()); }, kRuns);
  state.counters["threads"] = threads;
  state.counters["frame_ms"] = frameMs;
  state.counters["pixman1_ms"] = pixmanMs;
  state.counters["memcpy_ms"] = copyMs;
  state.counters["x_pixman1"] = frameMs / pixmanMs;
  state.counters["x_memcpy"] = frameMs / copyMs;
  state.counters["differs"] = differing(canvas.data(), pixman.pixels());
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(BenchFrame::pixelCount()));
}
BENCHMARK(BM_CanvasFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame without its turned sprites, where both draw untransformed rows: one thread,
// canvas against pixman in the same run.
void BM_StraightFrame(benchmark::State& state) {
  BenchFrame frame;
  engine::RenderQueue queue;
  const auto bg = frame.background.view(), sp = frame.sprite.view();
  const canvas_test::Quad full = canvas_test::quad(0, 0, kW, kH);
  queue.addQuad(&bg, full.corners, engine::BlendFunc::ALPHA_PREMULTIPLIED, engine::Sampling::Bilinear);
  for (const BenchFrame::Placement& p : frame.placements) {
    if (!straight(p)) continue;
    const canvas_test::Quad q = canvas_test::quad(float(p.x), float(p.y), float(p.x + kSide), float(p.y + kSide));
    queue.addQuad(&sp, q.corners, engine::BlendFunc::ALPHA_PREMULTIPLIED, engine::Sampling::Bilinear);
  }
  engine::Canvas canvas(kW, kH);
  canvas.setThreadCount(1);
  PixmanFrame pixman(frame, PIXMAN_FILTER_BILINEAR);
  for (auto _ : state) {
    queue.execute(canvas);
    touch(canvas.data());
  }
  const double frameMs = medianMs([&] { queue.execute(canvas); touch(canvas.data()); }, kRuns);
  const double pixmanMs = medianMs([&] { pixman.draw(false); touch(pixman.pixels()); }, kRuns);
  state.counters["frame_ms"] = frameMs;
  state.counters["pixman1_ms"] = pixmanMs;
  state.counters["x_pixman1"] = frameMs / pixmanMs;
}
BENCHMARK(BM_StraightFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: the filter, 0 nearest, 1 bilinear; one thread.
void BM_PixmanFrame(benchmark::State& state) {
  BenchFrame frame;
  PixmanFrame pixman(frame, state.range(0) ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST);
  for (auto _ : state) {
    pixman.draw();
    touch(pixman.pixels());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(BenchFrame::pixelCount()));
}
BENCHMARK(BM_PixmanFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: threads (0 = the canvas's default).
void BM_MemcpyFrame(benchmark::State& state) {
  BenchFrame frame;
  const int threads = state.range(0) > 0 ? int(state.range(0)) : engine::Canvas::defaultThreadCount();
  std::vector<uint32_t> target(size_t(kW) * kH);
  for (auto _ : state) {
    copyFrame(frame, target, threads);
    touch(target.data());
  }
  state.counters["threads"] = threads;
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(BenchFrame::pixelCount()));
}
BENCHMARK(BM_MemcpyFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
