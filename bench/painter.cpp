// One frame of the painter while painting: the finger sweeps along a row of the first
// picture, so every frame queues a segment, samples it over the check cells and wipes it
// out of the window-sized sketch, and the room is drawn with the sketch over the picture.
#include <benchmark/benchmark.h>

#include "JobBench.h"
#include "common/Util.h"
#include "engine/app/Director.h"
#include "engine/scene/RenderTexture.h"
#include "games/GamePainter.h"

namespace {

using bench::kFrame;

void BM_PainterPaintingFrame(benchmark::State& state) {
  bench::JobBench play(GAME_PAINTER);
  engine::Director* director = engine::Director::getInstance();
  director->runWithScene(GamePainter::createScene());
  play.tick(0);
  play.advance(1.2f);
  play.tap(512, 307);
  play.advance(1.2f);
  engine::Vec2 finger(160, 310);
  play.down(finger.x, finger.y);
  play.tick(kFrame);
  bool sketch = false;
  play.forEachNode([&](engine::Node* node) { sketch |= dynamic_cast<engine::RenderTexture*>(node) != nullptr; });
  if (!sketch) {
    state.SkipWithError("the first picture did not come up");
    return;
  }
  float dx = 6;
  for (auto _ : state) {
    // Back and forth along one row: its cells are covered once and the picture stays.
    finger.x += dx;
    if (finger.x > 470 || finger.x < 160) dx = -dx;
    director->handleTouchMoved(0, finger);
    play.tick(kFrame);
  }
}
// Two seconds of strokes.
BENCHMARK(BM_PainterPaintingFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
