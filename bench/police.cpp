// The police officer: a route planned from every road tile to every other, in both towns,
// and one frame at its busiest: the car driving with its engine on, three holes open, a
// thief and a rabbit up in their windows and the town's decorations animating (update and
// draw).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "JobBench.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "games/GamePolice.h"

namespace {

using engine::Vec2;

using bench::JobBench;

// The scene on screen, its opening picture tapped and the start's fade waited out.
GamePolice* openPolice(JobBench& play) {
  engine::Director::getInstance()->runWithScene(GamePolice::createScene());
  play.tick(0);
  play.advance(1.2f);
  play.tap(512, 307);
  play.advance(1.1f);
  GamePolice* found = nullptr;
  JobBench::forEachNode([&](engine::Node* node) {
    if (auto* job = dynamic_cast<GamePolice*>(node)) found = job;
  });
  return found;
}

// The town in the layout asked for.
void useLayout(GamePolice* job, bool forest) {
  if (job->isForestLayout() == forest) return;
  job->initGame();
  job->makeBg();
}

void BM_PoliceEveryRoute(benchmark::State& state) {
  JobBench play(GAME_POLICE);
  GamePolice* job = openPolice(play);
  if (!job) {
    state.SkipWithError("no police scene");
    return;
  }
  useLayout(job, state.range(0) == 1);
  std::vector<PoliceTile*> roads;
  for (int col = 0; col < GamePolice::kCols; ++col)
    for (int row = 0; row < GamePolice::kRows; ++row)
      if (job->getTile(col, row)->isRoad()) roads.push_back(job->getTile(col, row));
  long planned = 0, unreachable = 0;
  for (auto _ : state) {
    for (PoliceTile* start : roads) {
      for (PoliceTile* end : roads) {
        if (start == end) continue;
        const std::vector<PoliceTile*> route = job->planRoute(start, end, job->getNearCornerList(start, end));
        benchmark::DoNotOptimize(route.data());
        ++planned;
        unreachable += route.empty();
      }
    }
  }
  state.counters["roads"] = static_cast<double>(roads.size());
  state.counters["routes"] = benchmark::Counter(static_cast<double>(planned), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["no_route"] = static_cast<double>(unreachable) / static_cast<double>(state.iterations());
}
// 0: the snow town, 1: the forest.
BENCHMARK(BM_PoliceEveryRoute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A seed of rand() whose next draws, modulo their ranges, fall in [lo, hi].
unsigned seedFor(std::initializer_list<std::array<int, 3>> draws) {
  for (unsigned seed = 1;; ++seed) {
    std::srand(seed);
    bool fits = true;
    for (const auto& d : draws) {
      const int got = std::rand() % d[0];
      fits = fits && got >= d[1] && got <= d[2];
    }
    if (fits) return seed;
  }
}

void BM_PoliceBusiestFrame(benchmark::State& state) {
  JobBench play(GAME_POLICE);
  GamePolice* job = openPolice(play);
  if (!job) {
    state.SkipWithError("no police scene");
    return;
  }
  play.advance(1.0f);  // the play's first tick
  job->unschedule(GamePolice::kThiefSchedule);
  // Three holes turning together: a thief, a refused second thief, a rabbit, all staying
  // up longer than the frames measured. The car drives the length of the middle road.
  std::srand(seedFor({{7, 3, 3}, {7, 3, 3}, {7, 3, 3}, {100, 0, 59}, {10, 9, 9}, {100, 0, 59}, {100, 60, 99}}));
  for (int i = 0; i < 3; ++i) job->makeGround();
  play.advance(1.0f);
  job->getCar()->setPosition(job->getTile(19, 6)->getCenterPosition(job->isForestLayout()));
  play.tap(1024.0f / 21 * 1.5f, 614.0f / 13 * 6.5f);
  play.advance(0.1f);
  int windows = 0;
  JobBench::forEachNode([&](engine::Node* node) { windows += dynamic_cast<engine::TableView*>(node) != nullptr; });
  if (windows != 2 || job->getHoles().size() != 3) {
    state.SkipWithError("the holes and windows did not come up");
    return;
  }
  const double holes = static_cast<double>(job->getHoles().size());
  for (auto _ : state) play.tick(bench::kFrame);
  state.counters["holes"] = holes;
  state.counters["windows"] = windows;
}
// About 1 s of play, the car still on its way and the windows up.
BENCHMARK(BM_PoliceBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
