// One frame of the firefighter at its busiest: four fires burning, two of them flared with
// their animals up, and a finger held on the far fire so drops and splashes are in flight
// (update and draw).
#include <benchmark/benchmark.h>

#include "JobBench.h"
#include "common/Util.h"
#include "engine/app/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/GameFire.h"

namespace {

using bench::kFrame;

class FirePlay : public bench::JobBench {
 public:
  FirePlay() : JobBench(GAME_FIRE) {}

  // Opening, start tap, and the play up to the moment its four fires burn (slots 0 and 3
  // flared, with this seed) while the finger sprays the far lower fire.
  bool startBusy() {
    startPlay(GameFire::createScene());
    down(847, 219);
    advance(6.0f);
    return fires() == 4;
  }

  // Fires burning, or only those flared.
  int fires(bool flared = false) const {
    int n = 0;
    forEachNode([&](engine::Node* node) {
      auto* fire = dynamic_cast<engine::SkeletonAnimation*>(node);
      n += fire && (!flared || fire->getTag() == GameFire::FIRE_FLARED);
    });
    return n;
  }
  int drops() const {
    engine::SpriteFrame* water = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("water.png");
    int n = 0;
    forEachNode([&](engine::Node* node) {
      auto* sprite = dynamic_cast<engine::Sprite*>(node);
      n += sprite && sprite->isFrameDisplayed(water);
    });
    return n;
  }
};

void BM_FireBusiestFrame(benchmark::State& state) {
  FirePlay play;
  if (!play.startBusy()) {
    state.SkipWithError("the four fires did not burn together");
    return;
  }
  const int dropsInFlight = play.drops();
  const int flared = play.fires(true);
  for (auto _ : state) play.tick(kFrame);
  state.counters["fires"] = play.fires();
  state.counters["flared"] = flared;
  state.counters["drops"] = dropsInFlight;
}
// About 2 s of play, so the fires stay as they were lit.
BENCHMARK(BM_FireBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
