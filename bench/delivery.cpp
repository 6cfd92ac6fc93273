// One frame of the parcel deliverer at its busiest: the drive at its top speed with houses
// on screen, just after a delivery, so the card's popup over its spinning light, the gift
// rising off the truck and the truck's hop all run in the same frames (update and draw).
// The job is played through the test harness, as its tests play it.
#include <benchmark/benchmark.h>

#include "delivery/DeliveryTest.h"

namespace {

class DeliveryPlay : public DeliveryTest {
 public:
  DeliveryPlay() { SetUp(); }
  ~DeliveryPlay() override { TearDown(); }

  // Five deliveries bring the drive to its top speed; the sixth is the moment measured.
  bool startBusy() {
    openAndStart();
    for (int k = 0; k < 6; ++k)
      if (!deliverNext()) return false;
    return true;
  }
  void frame() { tick(); }
  int housesOnScreen() const { return static_cast<int>(houses().size()); }
  float factor() const { return game() ? game()->speedFactor() : 0; }

 private:
  void TestBody() override {}
};

void BM_DeliveryBusiestFrame(benchmark::State& state) {
  DeliveryPlay play;
  if (!play.startBusy()) {
    state.SkipWithError("six deliveries did not come");
    return;
  }
  const int houses = play.housesOnScreen();
  for (auto _ : state) play.frame();
  state.counters["houses"] = houses;
  state.counters["factor"] = play.factor();
}
// The card's popup lasts 1 s: 60 frames.
BENCHMARK(BM_DeliveryBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
