// One frame of the painter while painting: the finger sweeps along a row of the first
// picture, so every frame queues a segment, samples it over the check cells and wipes it
// out of the window-sized sketch, and the room is drawn with the sketch over the picture.
#include <benchmark/benchmark.h>

#include "JobBench.h"
#include "engine/scene/RenderTexture.h"
#include "games/GamePainter.h"

namespace {

void BM_PainterPaintingFrame(benchmark::State& state) {
  bench::JobPlay play(GAME_PAINTER);
  play.start(GamePainter::createScene());
  engine::Vec2 finger(160, 310);
  play.down(finger);
  play.tick();
  if (!bench::JobPlay::find<engine::RenderTexture>()) {
    state.SkipWithError("the first picture did not come up");
    return;
  }
  float dx = 6;
  for (auto _ : state) {
    // Back and forth along one row: its cells are covered once and the picture stays.
    finger.x += dx;
    if (finger.x > 470 || finger.x < 160) dx = -dx;
    play.move(finger);
    play.tick();
  }
}
// Two seconds of strokes.
BENCHMARK(BM_PainterPaintingFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
