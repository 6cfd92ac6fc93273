// One Director tick of a scene of 500 nodes with 500 running actions: the actions, the
// scheduler, the visit with its transforms and, for sprites, the drawing. Plain nodes show
// the engine core alone; sprites (16 x 16 each) add the renderer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/platform/Clock.h"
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
  benchmark::DoNotOptimize(calls);
  director->reset();
}

void BM_FrameTickNodes(benchmark::State& state) { runFrames(state, false); }
void BM_FrameTickSprites(benchmark::State& state) { runFrames(state, true); }

BENCHMARK(BM_FrameTickNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTickSprites)->Unit(benchmark::kMicrosecond);

}  // namespace
