// The command list: banded execution, callbacks in order, batching, state left as found.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "canvas/CanvasFixtures.h"
#include "engine/render/RenderQueue.h"

namespace {

using canvas_test::BenchFrame;
using canvas_test::draw;
using canvas_test::LogCapture;
using canvas_test::quad;
using canvas_test::Quad;
using canvas_test::Texture;
using engine::Canvas;
using engine::BlendFunc;
using engine::RenderQueue;
using engine::Rgba8;
using engine::Sampling;

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};

// Every kind of command at once: blends, samplings, tints, turned sprites, clips, a
// stencil with a threshold, inverted content and erasing strokes.
struct MixedScene {
  // Values stay within a byte: x * 4 reaches 252, y * 6 reaches 234 and alpha 40 + 63 * 3 = 229.
  // Alpha stays below 255, so blending matters at every texel.
  Texture ramp{64, 40, [](int x, int y) {
                 return engine::premultiply(uint8_t(x * 4), uint8_t(y * 6), 90, uint8_t(40 + x * 3));
               }};
  Texture dots{16, 16, [](int x, int y) {
                 bool on = ((x / 4) + (y / 4)) % 2 == 0;
                 return on ? Rgba8(200, 40, 40, 255) : Rgba8(0, 20, 40, 64);
               }};
  // Holds only views of the two textures, given without an owner, so the textures are members
  // beside it and live as long as it does.
  RenderQueue queue;

  MixedScene() {
    const auto rampView = ramp.view(), dotsView = dots.view();
    const BlendFunc blends[] = {BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ALPHA_NON_PREMULTIPLIED,
                                  BlendFunc::ADDITIVE_PREMULTIPLIED, BlendFunc::ADDITIVE,
                                  BlendFunc::ERASE};
    Quad bg = quad(0, 0, 320, 200);
    queue.addQuad(&rampView, bg.corners, BlendFunc::ALPHA_PREMULTIPLIED, Sampling::Bilinear);
    // A fixed seed keeps the scene repeatable.
    canvas_test::Lcg rng(42);
    // Sprites 20 to 34 are drawn inside the clip, 40 to 49 through the stencil and the others
    // freely. Blend, sampling and rotation cycle with i % 5, i % 2 and i % 3, so each combination
    // comes round every 30 sprites, and 60 give each of them twice.
    for (int i = 0; i < 60; ++i) {
      if (i == 20) queue.pushClip({30, 17, 201, 120});
      if (i == 35) queue.popClip();
      if (i == 40) {
        queue.beginStencilWrite(0.4f);
        canvas_test::addSprite(queue, rampView, 160, 100, 250, 150, 17, {255, 255, 255, 255});
        // i is 40 here, so the test is inverted: sprites show outside the marked shape.
        queue.beginStencilTest(i % 2 == 0);
      }
      if (i == 50) queue.endStencil();
      Rgba8 tint = engine::premultiply(uint8_t(rng.below(256)), 255, uint8_t(rng.below(256)),
                                       uint8_t(100 + rng.below(156)));
      canvas_test::addSprite(queue, dotsView, rng.unit() * 340 - 10, rng.unit() * 220 - 10,
                             8 + rng.unit() * 60, 8 + rng.unit() * 60,
                             i % 3 == 0 ? 0.f : rng.unit() * 360, tint, blends[i % 5],
                             i % 2 ? Sampling::Nearest : Sampling::Bilinear);
    }
  }
};

TEST(RenderQueueBands, ManyThreadsDrawWhatOneThreadDraws) {
  MixedScene mixed;
  BenchFrame frame;
  struct Scene {
    const char* name;
    const RenderQueue& queue;
    int width, height;
  } scenes[] = {{"mixed", mixed.queue, 320, 200},
                {"bench frame", frame.queue, BenchFrame::kWidth, BenchFrame::kHeight}};
  for (const Scene& scene : scenes) {
    Canvas single(scene.width, scene.height);
    single.setThreadCount(1);
    // Executing leaves the queue as it was, so one queue is replayed for every thread count and
    // the single-threaded picture serves as the reference.
    scene.queue.execute(single);
    const std::vector<uint8_t> expected = single.readPixels();
    size_t distinct = 0;
    // Counts changes of the red byte between neighbouring pixels. At 320 x 200 the buffer has
    // 256000 bytes, so more than 6400 changes are needed, about one pixel in ten.
    for (size_t i = 4; i < expected.size(); i += 4) distinct += expected[i] != expected[i - 4];
    EXPECT_GT(distinct, expected.size() / 40) << scene.name << ": the scene drew next to nothing";
    // 3 doesn't divide 200 rows evenly, so bands of unequal height are covered too.
    for (int threads : {2, 3, 8}) {
      SCOPED_TRACE(std::string(scene.name) + ", " + std::to_string(threads) + " threads");
      Canvas banded(scene.width, scene.height);
      banded.setThreadCount(threads);
      scene.queue.execute(banded);
      // Bytes must match exactly: a sprite cut by a band border has to sample and round as it does
      // in one piece.
      EXPECT_TRUE(banded.readPixels() == expected);
    }
  }
}

// Sampling the canvas being drawn reads rows that other bands would be writing.
TEST(RenderQueueBands, ACanvasDrawnIntoItselfIsTheSameOnAnyThreadCount) {
  std::vector<uint8_t> results[2];
  for (int run = 0; run < 2; ++run) {
    Canvas canvas(256, 256);
    canvas.setThreadCount(run == 0 ? 1 : 8);
    Quad stripe = quad(0, 0, 256, 16, kRed);
    draw(canvas, nullptr, stripe);
    // The view refers to the live pixels, so each sprite reads what the stripe and the sprites
    // before it have left. That makes the result depend on strict drawing order.
    const auto self = canvas.view();
    // Seeded inside the loop, so both runs use the same eight angles.
    canvas_test::Lcg rng(5);
    RenderQueue queue;
    for (int i = 0; i < 8; ++i)
      canvas_test::addSprite(queue, self, 128, 128, 256, 256, rng.unit() * 360, {255, 255, 255, 255},
                             BlendFunc::ADDITIVE_PREMULTIPLIED);
    queue.execute(canvas);
    results[run] = canvas.readPixels();
  }
  EXPECT_TRUE(results[0] == results[1]);
}

// A render texture drawn in the middle of a frame: the callback sees everything queued
// before it, and what it draws is there for the commands after it.
TEST(RenderQueueCallback, RunsBetweenTheCommandsAroundIt) {
  Canvas frame(256, 256), offscreen(256, 256);
  RenderQueue queue;
  Quad left = quad(0, 0, 128, 256, kRed);
  queue.addQuad(nullptr, left.corners);
  Rgba8 seen;
  queue.addCallback([&](Canvas& target) {
    // Read while the queue is executing: the red quad before the callback must already be on the
    // canvas, not waiting in some band.
    seen = target.pixel(10, 10);
    Quad all = quad(0, 0, 256, 256, kGreen);
    // A queue can be executed from within another one's callback, here onto a different canvas.
    RenderQueue inner;
    inner.addQuad(nullptr, all.corners);
    inner.execute(offscreen);
  });
  // Taken while the offscreen canvas is still empty. The view follows its pixels rather than a
  // copy, so the quad queued with it shows the green that the callback draws later.
  const auto view = offscreen.view();
  Quad right = quad(128, 0, 256, 256);
  queue.addQuad(&view, right.corners);
  queue.execute(frame);
  EXPECT_EQ(seen, kRed);
  EXPECT_EQ(frame.pixel(10, 10), kRed);
  EXPECT_EQ(frame.pixel(200, 10), kGreen);
}

TEST(RenderQueueState, UnmatchedCommandsDoNotOutliveTheQueue) {
  LogCapture logs;
  Canvas canvas(8, 8);
  canvas.pushClip({0, 0, 6, 6});
  RenderQueue queue;
  queue.popClip();  // must not pop the canvas's own clip
  queue.pushClip({2, 2, 2, 2});
  // Never ended by the queue. The dot below lies outside the clip just pushed and marks nothing,
  // so a stencil test left on would hide all later drawing.
  queue.beginStencilWrite(1.f);
  Quad dot = quad(0, 0, 1, 1, kRed);
  queue.addQuad(nullptr, dot.corners);
  queue.beginStencilTest(false);
  queue.execute(canvas);
  EXPECT_TRUE(logs.contains("unmatched"));

  draw(canvas, nullptr, quad(0, 0, 8, 8, kGreen));
  // Pixel (0, 0) is outside the queue's clip, so green here means that both the clip and the
  // stencil are gone. Pixel (6, 6) stays empty because the canvas's own clip, x and y 0 to 5, is
  // still in force.
  EXPECT_EQ(canvas.pixel(0, 0), kGreen);
  EXPECT_EQ(canvas.pixel(5, 5), kGreen);
  EXPECT_EQ(canvas.pixel(6, 6), Rgba8());
}

TEST(RenderQueueBatching, LikeDrawsJoinAndDrawAsIfDrawnOneByOne) {
  Texture tex(4, 4, [](int x, int y) { return Rgba8(uint8_t(x * 60), uint8_t(y * 60), 0, 255); });
  const auto view = tex.view();
  // The first two overlap, so the joined draw must also keep their order.
  const Quad quads[] = {quad(0, 0, 4, 4), quad(2, 2, 10, 10), quad(5, 1, 9, 5, {128, 128, 128, 128})};
  auto owner = std::make_shared<int>(0);

  RenderQueue queue;
  queue.addQuad(&view, quads[0].corners, BlendFunc::ALPHA_PREMULTIPLIED, Sampling::Nearest, owner);
  queue.addQuad(&view, quads[1].corners, BlendFunc::ALPHA_PREMULTIPLIED, Sampling::Nearest, owner);
  // Same texture, blend and sampling: the second quad joins the first command. The next one
  // differs in blend and starts a new command.
  EXPECT_EQ(queue.size(), 1u);
  queue.addQuad(&view, quads[2].corners, BlendFunc::ADDITIVE_PREMULTIPLIED, Sampling::Nearest, owner);
  EXPECT_EQ(queue.size(), 2u);
  // One reference is the local variable and one belongs to each of the two commands; the quad that
  // joined added none.
  EXPECT_EQ(owner.use_count(), 3);  // the queue holds the texture's owner until cleared

  Canvas batched(12, 12), oneByOne(12, 12);
  queue.execute(batched);
  draw(oneByOne, &view, quads[0], BlendFunc::ALPHA_PREMULTIPLIED, Sampling::Nearest);
  draw(oneByOne, &view, quads[1], BlendFunc::ALPHA_PREMULTIPLIED, Sampling::Nearest);
  draw(oneByOne, &view, quads[2], BlendFunc::ADDITIVE_PREMULTIPLIED, Sampling::Nearest);
  EXPECT_TRUE(batched.readPixels() == oneByOne.readPixels());

  queue.clear();
  EXPECT_TRUE(queue.empty());
  // Clearing lets go of both references, leaving the local one.
  EXPECT_EQ(owner.use_count(), 1);
}

TEST(RenderQueueInput, BadDrawsAreDroppedWithALogLine) {
  Texture tex(2, 2, [](int, int) { return kRed; });
  Quad q = quad(0, 0, 4, 4, kRed);
  engine::TextureView broken;
  const uint32_t pastTheEnd[3] = {0, 1, 9};
  LogCapture logs;
  RenderQueue queue;
  // Index 9 with 4 vertices, then a default view with no pixels, then a vertex count with a null
  // pointer. Each is refused when it is added, with one log line, before any canvas is involved.
  queue.addTriangles(nullptr, q.corners, 4, pastTheEnd, 3);
  queue.addQuad(&broken, q.corners);
  queue.addTriangles(nullptr, nullptr, 3, nullptr, 0);
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(logs.lines.size(), 3u);
  Canvas canvas(4, 4);
  // Executing an empty queue is allowed and leaves the canvas transparent.
  queue.execute(canvas);
  EXPECT_EQ(canvas.pixel(1, 1), Rgba8());
}

}  // namespace
