// A job's scene built as the menu's tap builds it, with warm caches: the scene created,
// put on screen and drawn once. One figure for every job; a job not in the game yet is
// reported as skipped.
#include <benchmark/benchmark.h>

#include <string>

#include "JobBench.h"
#include "app/SceneFactory.h"
#include "common/GameIndex.h"
#include "common/Util.h"
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Scene.h"

namespace {

const char* const kJobs[] = {"fire", "police", "delivery", "carpenter", "painter",
                             "farmer", "teacher", "dentist", "mechanic", "train"};
static_assert(sizeof kJobs / sizeof *kJobs == kGameCount, "bench/jobscene.cpp kJobs: one name per job");

// Created, on screen and drawn; false when the job has no scene.
bool build(bench::JobBench& job, int game) {
  engine::Scene* scene = createGameScene(game);
  if (scene == nullptr) return false;
  engine::Director::getInstance()->replaceScene(scene);
  job.tick(0);
  return true;
}

void BM_JobSceneBuilt(benchmark::State& state) {
  const int game = int(state.range(0));
  bench::JobBench job(game);
  state.SetLabel(kJobs[game]);
  // The first build loads the job's textures and sheets; the ones measured find them cached.
  if (!build(job, game)) {
    state.SkipWithError("this job has no scene yet");
    return;
  }
  for (auto _ : state) {
    build(job, game);
    state.PauseTiming();
    engine::AutoreleasePool::getInstance().clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_JobSceneBuilt)->DenseRange(0, kGameCount - 1)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
