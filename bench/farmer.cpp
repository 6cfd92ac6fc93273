// One frame of the farmer at its busiest: the watering, with a finger held at the far right
// of the field so nine drops leave the can every 0.1 s and well over a hundred are in
// flight, each turned along its arc every frame, with their splashes (update and draw).
#include <benchmark/benchmark.h>

#include "JobBench.h"
#include "common/Util.h"
#include "engine/app/Director.h"
#include "games/GameFarmer.h"

namespace {

// Where a child taps the nine plots.
constexpr float kPlots[9][2] = {{360, 254}, {512, 254}, {657, 254}, {807, 254}, {290, 169},
                                {441, 169}, {587, 169}, {737, 169}, {875, 169}};

GameFarmer* farmerOnScreen() {
  GameFarmer* found = nullptr;
  bench::JobBench::forEachNode([&](engine::Node* node) {
    if (auto* farmer = dynamic_cast<GameFarmer*>(node)) found = farmer;
  });
  return found;
}

// Opening, start tap, the nine plots planted, and the can watering the far plant.
GameFarmer* startWatering(bench::JobBench& play) {
  play.startPlay(GameFarmer::createScene());
  GameFarmer* farmer = farmerOnScreen();
  if (!farmer) return nullptr;
  for (const auto& plot : kPlots) {
    play.tap(plot[0], plot[1]);
    play.advance(1.2f);
  }
  if (farmer->currentStep() != GameFarmer::STEP_WATER) return nullptr;
  play.advance(2.2f);  // the card has flown into its slot
  // Far from the can, so the drops fly longest; not on a plant, so none grows and ends the step.
  play.down(980, 420);
  play.advance(2.0f);
  return farmer->watering() ? farmer : nullptr;
}

void BM_FarmerBusiestFrame(benchmark::State& state) {
  bench::JobBench play(GAME_FARMER);
  GameFarmer* farmer = startWatering(play);
  if (!farmer) {
    state.SkipWithError("the can did not water");
    return;
  }
  const auto drops = static_cast<double>(farmer->dropList().size());
  for (auto _ : state) play.tick(bench::kFrame);
  state.counters["drops"] = drops;
}
// About 2 s of watering: the drops in flight stay as many as they were.
BENCHMARK(BM_FarmerBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
