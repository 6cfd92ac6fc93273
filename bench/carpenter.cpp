// The carpenter's busiest frame: the painting step with the finger sweeping across the
// furniture, so every frame queues a segment, samples it over the check points, paints it
// into the window-sized texture and draws the coloured picture through that stencil.
#include <benchmark/benchmark.h>

#include "JobBench.h"
#include "common/Util.h"
#include "engine/app/Director.h"
#include "engine/scene/ClippingNode.h"
#include "games/GameCarpenter.h"

namespace {

using bench::kFrame;

// The opening tapped, the saw and the hammer worked through, and the painting step up.
bool reachPainting(bench::JobBench& play) {
  engine::Director::getInstance()->runWithScene(GameCarpenter::createScene());
  play.tick(0);
  play.advance(1.2f);
  play.tap(512, 307);
  play.advance(1.2f);
  for (int k = 0; k < GameCarpenter::kSawStrokes; ++k) {
    play.tap(k % 2 ? 700 : 300, 300);
    play.advance(0.2f);
  }
  play.advance(4.0f);
  for (int k = 0; k < 13; ++k) {
    play.tap(600, 200);
    play.advance(0.5f);
  }
  play.advance(2.5f);
  bool painting = false;
  play.forEachNode([&](engine::Node* node) { painting |= dynamic_cast<engine::ClippingNode*>(node) != nullptr; });
  return painting;
}

void BM_CarpenterPaintingFrame(benchmark::State& state) {
  bench::JobBench play(GAME_CARPENTER);
  if (!reachPainting(play)) {
    state.SkipWithError("the painting step did not come");
    return;
  }
  // Between the check points' rows (y 230 and 310), so the step goes on.
  engine::Vec2 finger(200, 270);
  play.down(finger.x, finger.y);
  play.tick(kFrame);
  float dx = 10;
  for (auto _ : state) {
    finger.x += dx;
    if (finger.x > 800 || finger.x < 200) dx = -dx;
    engine::Director::getInstance()->handleTouchMoved(0, finger);
    play.tick(kFrame);
  }
}
// Two seconds of strokes.
BENCHMARK(BM_CarpenterPaintingFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
