// One frame of the mechanic at its busiest: the washing's rinse, 31 foams on the car and
// the hose held, so a stream of drops flies and each is tested against every foam each
// frame (update and draw).
#include <benchmark/benchmark.h>

#include "JobBench.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "games/GameMechanic.h"

namespace {

using bench::kFrame;

class WashingPlay : public bench::JobBench {
 public:
  WashingPlay() : JobBench(GAME_MECHANIC) {}

  // The opening tapped; steps 1 to 4 ended by their step-end code (the bench is about the
  // washing); the car foamed by a sponge stroke through 31 places; then the hose held on
  // the car for 2 s, so the stream reaches the window's left edge.
  bool startBusy() {
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(GameMechanic::createScene());
    tick(0);
    advance(1.2f);
    tap(512, 307);
    advance(1.2f);
    GameMechanic* job = game();
    if (!job) return false;
    for (int step = 1; step < 5; ++step) {
      job->mechanicCallBack(nullptr, 11, 0);
      advance(2.2f);
    }
    if (job->currentStep() != 5) return false;

    down(900, 200);
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 8; ++col) {
        director->handleTouchMoved(0, engine::Vec2(410 + 40 * col, 460 - 40 * row));
        tick(kFrame);
      }
    }
    up(900, 200);
    advance(2.2f);
    if (job->currentMode() != 2) return false;
    down(450, 560);
    advance(2.0f);
    return true;
  }

  static GameMechanic* game() {
    GameMechanic* found = nullptr;
    forEachNode([&](engine::Node* node) {
      if (auto* job = dynamic_cast<GameMechanic*>(node)) found = job;
    });
    return found;
  }
};

void BM_MechanicBusiestFrame(benchmark::State& state) {
  WashingPlay play;
  if (!play.startBusy()) {
    state.SkipWithError("the rinse did not start");
    return;
  }
  GameMechanic* job = play.game();
  const auto drops = job->movableList().size();
  const auto foams = job->targetList().size();
  for (auto _ : state) play.tick(kFrame);
  state.counters["drops"] = static_cast<double>(drops);
  state.counters["foams"] = static_cast<double>(foams);
}
// About 2 s more of the rinse.
BENCHMARK(BM_MechanicBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
