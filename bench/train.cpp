// One frame of the train driver at its busiest: the scenery scrolling, a dozen characters
// on screen, passengers flying to their seats and cards bobbing in the train (update and
// draw).
#include <benchmark/benchmark.h>

#include "JobBench.h"
#include "engine/scene/Sprite.h"
#include "games/GameTrain.h"

namespace {

void BM_TrainBusiestFrame(benchmark::State& state) {
  bench::JobBench play(GAME_TRAIN);
  play.startPlay(GameTrain::createScene());
  GameTrain* game = nullptr;
  bench::JobBench::forEachNode([&](engine::Node* node) {
    if (auto* train = dynamic_cast<GameTrain*>(node)) game = train;
  });
  if (!game) {
    state.SkipWithError("no train scene");
    return;
  }
  // Characters come every second; eight more are put on screen at once and three of them
  // board, so the flights and the cards run with the crowd.
  play.advance(6.0f);
  game->unschedule("characterSchedule");
  for (int i = 0; i < 8; ++i) game->makeAnimal(i < 3);
  int boarded = 0;
  for (const auto& character : game->getCharacters()) {
    if (boarded == 3) break;
    if (!character->getChildByTag(GameTrain::kMarkerTag)) continue;
    game->enterTrain(character.get());
    ++boarded;
  }
  play.advance(0.5f);
  const int onScreen = static_cast<int>(game->getCharacters().size());
  for (auto _ : state) play.tick(bench::kFrame);
  state.counters["characters"] = onScreen;
  state.counters["boarding"] = boarded;
}
// About 1 s of play, while the passengers are on their way.
BENCHMARK(BM_TrainBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
