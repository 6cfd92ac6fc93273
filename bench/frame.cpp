// One Director tick of a scene of 500 nodes with 500 running actions: the actions, the
// scheduler, the visit with its transforms and, for sprites, the drawing. Plain nodes show
// the engine core alone; sprites (16 x 16 each) add the renderer. Beside the plain nodes, a
// flat loop does the same arithmetic over arrays: the bound for that work on this machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Timing.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/platform/Clock.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;

constexpr int kNodes = 500;
constexpr float kFrame = 1.0f / 60;

// Actions of every kind the game runs for ever: moves, turns, fades, delayed calls.
Action* actionFor(int i, int* calls) {
  switch (i % 4) {
    case 0:
      return RepeatForever::create(Sequence::create(MoveBy::create(1.0f, Vec2(40, 0)),
                                                    MoveBy::create(1.0f, Vec2(-40, 0)), nullptr));
    case 1:
      return RepeatForever::create(RotateBy::create(2.0f, 360));
    case 2:
      return RepeatForever::create(Sequence::create(FadeTo::create(0.5f, 60), FadeTo::create(0.5f, 255), nullptr));
    default:
      return RepeatForever::create(
          Sequence::create(DelayTime::create(0.25f), CallFunc::create([calls] { ++*calls; }),
                           JumpBy::create(0.5f, Vec2(0, 0), 20, 1), nullptr));
  }
}

RefPtr<Texture2D> squareTexture() {
  std::vector<uint32_t> pixels(16 * 16, 0xff3080c0u);
  RefPtr<Texture2D> texture(Texture2D::create());
  texture->initWithData(pixels.data(), pixels.size() * 4, 16, 16);
  return texture;
}

// The scene's arithmetic without the engine: each node's action advanced by its own clock,
// then its transform composed with its parent's, parents first. Like a node, it works out a
// sine and cosine only for a turned item.
class FlatFrame {
 public:
  FlatFrame() {
    int lastTop = -1;
    for (int i = 0; i < kNodes; ++i) {
      Item item;
      item.kind = i % 4;
      item.x0 = item.x = 20.0f + float(i % 25) * 40;
      item.y0 = item.y = 20.0f + float(i / 25) * 29;
      item.parent = i % 5 == 0 || lastTop < 0 ? -1 : lastTop;
      if (item.parent < 0) lastTop = i;
      _items.push_back(item);
    }
  }

  void tick(float dt) {
    for (Item& it : _items) {
      it.t += dt;
      switch (it.kind) {
        case 0: {  // there and back, 40 points a second
          float phase = std::fmod(it.t, 2.0f);
          it.x = it.x0 + 40 * (phase < 1 ? phase : 2 - phase);
          break;
        }
        case 1:  // a turn every 2 s
          it.rotation = std::fmod(it.t, 2.0f) * 180;
          break;
        case 2: {  // down to 60 and back up in a second
          float phase = std::fmod(it.t, 1.0f);
          it.opacity = phase < 0.5f ? 255 - 195 * phase * 2 : 60 + 195 * (phase - 0.5f) * 2;
          break;
        }
        default: {  // a wait, a call, a jump of 20
          float phase = std::fmod(it.t, 0.75f);
          if (phase >= 0.25f && phase - dt < 0.25f) ++_calls;
          float f = phase < 0.25f ? 0 : (phase - 0.25f) * 2;
          it.y = it.y0 + 20 * 4 * f * (1 - f);
          break;
        }
      }
    }
    for (Item& it : _items) {
      float c = 1, s = 0;
      if (it.rotation != 0) {
        const float rad = -it.rotation * float(M_PI) / 180;
        c = std::cos(rad);
        s = std::sin(rad);
      }
      // translate(position) x rotate x translate(-anchor), the anchor in the middle of 16 x 16
      const float local[6] = {c, s, -s, c, it.x - 8 * c + 8 * s, it.y - 8 * s - 8 * c};
      if (it.parent < 0) {
        std::copy(local, local + 6, it.world);
        continue;
      }
      const float* p = _items[size_t(it.parent)].world;
      it.world[0] = p[0] * local[0] + p[2] * local[1];
      it.world[1] = p[1] * local[0] + p[3] * local[1];
      it.world[2] = p[0] * local[2] + p[2] * local[3];
      it.world[3] = p[1] * local[2] + p[3] * local[3];
      it.world[4] = p[0] * local[4] + p[2] * local[5] + p[4];
      it.world[5] = p[1] * local[4] + p[3] * local[5] + p[5];
    }
    benchmark::DoNotOptimize(_items.data());
    benchmark::DoNotOptimize(_calls);
    benchmark::ClobberMemory();
  }

 private:
  struct Item {
    int kind = 0, parent = -1;
    float t = 0, x0 = 0, y0 = 0, x = 0, y = 0, rotation = 0, opacity = 255;
    float world[6] = {1, 0, 0, 1, 0, 0};
  };
  std::vector<Item> _items;
  int _calls = 0;
};

void runFrames(benchmark::State& state, bool sprites) {
  Director* director = Director::getInstance();
  director->reset();
  ManualClock clock;
  director->setClock(&clock);
  RefPtr<Texture2D> texture = squareTexture();
  Scene* scene = Scene::create();
  int calls = 0;
  for (int i = 0; i < kNodes; ++i) {
    Node* node = sprites ? Sprite::createWithTexture(texture.get()) : Node::create();
    node->setContentSize(Size(16, 16));
    node->setPosition(20.0f + float(i % 25) * 40, 20.0f + float(i / 25) * 29);
    // A few levels deep, as a game's layers are.
    Node* parent = i % 5 == 0 || scene->getChildrenCount() == 0 ? static_cast<Node*>(scene) : scene->getChildren().back();
    parent->addChild(node, i % 3);
    node->runAction(actionFor(i, &calls));
  }
  director->runWithScene(scene);
  director->tick(0);
  for (auto _ : state) {
    clock.advance(kFrame);
    director->tick(kFrame);
  }
  state.counters["actions"] = double(director->getActionManager()->getNumberOfRunningActions());
  if (!sprites) {
    // Medians of the same run, so both see the same load.
    constexpr int kRuns = 201;
    const double tickUs = 1000 * bench::medianMs([&] {
      clock.advance(kFrame);
      director->tick(kFrame);
    }, kRuns);
    // The tick also clears the frame, which the flat loop does not; with nothing drawn the
    // frame holds the clear colour already and the clear costs nothing. The core's ratio
    // leaves out what it does cost.
    Renderer* frame = director->getFrameRenderer();
    const double clearUs = 1000 * bench::medianMs([&] {
      frame->clear(Color4B(0, 0, 0, 255));
      frame->flush();
      benchmark::DoNotOptimize(frame->pixels());
      benchmark::ClobberMemory();
    }, kRuns);
    FlatFrame flat;
    const double flatUs = 1000 * bench::medianMs([&] { flat.tick(kFrame); }, kRuns);
    state.counters["tick_us"] = tickUs;
    state.counters["clear_us"] = clearUs;
    state.counters["flat_us"] = flatUs;
    state.counters["x_flat"] = tickUs / flatUs;
    state.counters["x_flat_core"] = (tickUs - clearUs) / flatUs;
  }
  benchmark::DoNotOptimize(calls);
  director->reset();
}

void BM_FrameTickNodes(benchmark::State& state) { runFrames(state, false); }
void BM_FrameTickSprites(benchmark::State& state) { runFrames(state, true); }

BENCHMARK(BM_FrameTickNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTickSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
