// One frame of a scene through the Director's frame renderer (visit + draw): a full-screen
// background and 200 sprites of 128 x 128, 20 of them rotated and scaled, against memcpy
// of the same pixels, the bound set by memory bandwidth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;

constexpr int kWidth = 1024, kHeight = 614, kSprites = 200, kTurned = 20, kSide = 128;

// Small deterministic generator, so every run draws the same frame.
struct Lcg {
  uint32_t state;
  explicit Lcg(uint32_t seed) : state(seed) {}
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
  int below(int n) { return int((next() >> 8) % uint32_t(n)); }
  float unit() { return float(next() >> 8) / float(1 << 24); }
};

RefPtr<Texture2D> makeTexture(int w, int h, uint32_t (*texel)(int, int)) {
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[size_t(y) * size_t(w) + size_t(x)] = texel(x, y);
  RefPtr<Texture2D> tex(new Texture2D());
  tex->release();
  tex->initWithData(pixels.data(), pixels.size() * 4, w, h);
  return tex;
}

uint32_t pack(unsigned r, unsigned g, unsigned b, unsigned a) { return r | g << 8 | b << 16 | a << 24; }

struct SceneFrame {
  RefPtr<Texture2D> background = makeTexture(kWidth, kHeight, [](int x, int y) {
    return pack(unsigned(x / 4), unsigned(y * 255 / kHeight), unsigned((x ^ y) & 255), 255);
  });
  // A soft disc: opaque middle, clear corners, a ramp of alpha between (premultiplied).
  RefPtr<Texture2D> disc = makeTexture(kSide, kSide, [](int x, int y) {
    const float dx = x + 0.5f - kSide / 2.f, dy = y + 0.5f - kSide / 2.f;
    const float d = std::sqrt(dx * dx + dy * dy);
    const unsigned a = unsigned((d < 48 ? 1.f : d > 64 ? 0.f : (64 - d) / 16.f) * 255 + 0.5f);
    return pack(unsigned(x * 2) * a / 255, 200 * a / 255, unsigned(255 - y * 2) * a / 255, a);
  });
  RefPtr<Scene> scene;
  std::vector<Vec2> corners;  // bottom-left of every sprite before turning

  SceneFrame() {
    scene = Scene::create();
    Sprite* bg = Sprite::createWithTexture(background.get());
    bg->setAnchorPoint(Vec2(0, 0));
    scene->addChild(bg);
    Lcg rng(7);
    for (int i = 0; i < kSprites; ++i) {
      Sprite* s = Sprite::createWithTexture(disc.get());
      s->setAnchorPoint(Vec2(0, 0));
      s->setPosition(Vec2(float(rng.below(kWidth - kSide)), float(rng.below(kHeight - kSide))));
      corners.push_back(s->getPosition());
      if (i % (kSprites / kTurned) == 0) {
        s->setAnchorPoint(Vec2(0.5f, 0.5f));
        s->setPosition(s->getPosition() + Vec2(kSide / 2.f, kSide / 2.f));
        s->setScale(0.6f + rng.unit());
        s->setRotation(rng.unit() * 360.f);
      }
      scene->addChild(s);
    }
    AutoreleasePool::getInstance().clear();
  }

  void draw(Renderer* renderer) {
    scene->visit(renderer, AffineTransform::IDENTITY, false);
    renderer->flush();
  }

  static constexpr size_t pixelCount() { return size_t(kWidth) * kHeight + size_t(kSprites) * kSide * kSide; }
};

// The copy a frame would be if drawing cost nothing: every background row and every
// sprite row moved once with memcpy, on one thread.
void copyFrame(const SceneFrame& frame, std::vector<uint32_t>& target) {
  const uint8_t* bg = frame.background->getPixels();
  const uint8_t* disc = frame.disc->getPixels();
  for (int y = 0; y < kHeight; ++y)
    std::memcpy(&target[size_t(y) * kWidth], bg + size_t(y) * kWidth * 4, size_t(kWidth) * 4);
  for (const Vec2& c : frame.corners)
    for (int y = 0; y < kSide; ++y)
      std::memcpy(&target[size_t(int(c.y) + y) * kWidth + size_t(c.x)], disc + size_t(y) * kSide * 4,
                  size_t(kSide) * 4);
}

template <typename F>
double medianMs(F&& f, int runs) {
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// Counters: the median frame and memcpy times of the same run and their ratio.
void BM_SceneFrame(benchmark::State& state) {
  Director* director = Director::getInstance();
  director->setDesignResolutionSize(kWidth, kHeight);
  director->setFrameSize(kWidth, kHeight);
  Renderer* renderer = director->getFrameRenderer();
  SceneFrame frame;
  std::vector<uint32_t> copyTarget(size_t(kWidth) * kHeight);

  for (auto _ : state) {
    frame.draw(renderer);
    benchmark::DoNotOptimize(renderer->pixels());
    benchmark::ClobberMemory();
  }
  const double frameMs = medianMs([&] { frame.draw(renderer); }, 51);
  const double copyMs = medianMs([&] {
    copyFrame(frame, copyTarget);
    benchmark::DoNotOptimize(copyTarget.data());
    benchmark::ClobberMemory();
  }, 51);
  state.counters["frame_ms"] = frameMs;
  state.counters["memcpy_ms"] = copyMs;
  state.counters["x_memcpy"] = frameMs / copyMs;
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(SceneFrame::pixelCount()));
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
