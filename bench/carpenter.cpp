// The carpenter's busiest frame: the painting step with the finger sweeping across the
// furniture, so every frame queues a segment, samples it over the check points, paints it
// into the window-sized texture and draws the coloured picture through that stencil.
#include <benchmark/benchmark.h>

#include "JobBench.h"
#include "engine/scene/ClippingNode.h"
#include "games/GameCarpenter.h"

namespace {

// Saws through, hammers through and waits for the painting step.
bool reachPainting(bench::JobPlay& play) {
  play.start(GameCarpenter::createScene());
  for (int k = 0; k < GameCarpenter::kSawStrokes; ++k) {
    play.tap(engine::Vec2(k % 2 ? 700 : 300, 300));
    play.advance(0.2f);
  }
  play.advance(4.0f);
  for (int k = 0; k < 13; ++k) {
    play.tap(engine::Vec2(600, 200));
    play.advance(0.5f);
  }
  play.advance(2.5f);
  return bench::JobPlay::find<engine::ClippingNode>() != nullptr;
}

void BM_CarpenterPaintingFrame(benchmark::State& state) {
  bench::JobPlay play(GAME_CARPENTER);
  if (!reachPainting(play)) {
    state.SkipWithError("the painting step did not come");
    return;
  }
  // Between the check points' rows (y 230 and 310), so the step goes on.
  engine::Vec2 finger(200, 270);
  play.down(finger);
  play.tick();
  float dx = 10;
  for (auto _ : state) {
    finger.x += dx;
    if (finger.x > 800 || finger.x < 200) dx = -dx;
    play.move(finger);
    play.tick();
  }
}
// Two seconds of strokes.
BENCHMARK(BM_CarpenterPaintingFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
