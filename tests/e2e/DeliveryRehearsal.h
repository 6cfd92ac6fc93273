// The parcel deliverer played in this process as a headless run will play it, to find the
// gift a child would load for each next house. A headless run's draws repeat (its wall
// clock seeds them when the job is set up), so on the same clock the same presses deliver
// there too.
#pragma once

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "JobPlays.h"
#include "RunnerProcess.h"
#include "delivery/DeliveryTest.h"
#include "engine/platform/Clock.h"

class DeliveryRehearsal : public DeliveryTest {
 protected:
  static constexpr double kPlaySeconds = 120;

  struct Rehearsal {
    std::vector<std::pair<double, int>> presses;  // seconds from the play's start, button
    std::vector<double> deliveries;
  };
  // Taps the opening as it is taken, and loads the gift of each next house as soon as it
  // shows; on the wall clock of the headless run to come.
  Rehearsal rehearse(std::time_t wallClock = e2e::kDefaultWallClock) {
    engine::setWallClock([wallClock] { return wallClock; });
    Rehearsal r;
    openJob();
    advance(1.2f);
    tap(kCentreX, kCentreY);
    const double playStart = elapsed() + 1.0;
    double lastPress = -1;
    waitFor(
        [&] {
          for (engine::Sprite* house : houses())
            if (served(house) && !house->getUserData()) {
              house->setUserData(house);
              r.deliveries.push_back(elapsed() - playStart);
            }
          if (r.deliveries.size() == 10) return true;
          engine::Sprite* next = nextHouse();
          if (next && loadedGift() != wantOf(next) && elapsed() - lastPress > 0.15) {
            lastPress = elapsed();
            r.presses.push_back({lastPress - playStart, wantOf(next)});
            pressGift(wantOf(next));
          }
          return false;
        },
        kPlaySeconds - 10);
    return r;
  }

  // The headless run's play: the presses, the ending 3 s after the last delivery at the
  // latest (its cover fades in for 1.5 s more).
  static e2e::JobPlay playOf(const Rehearsal& r) {
    e2e::JobPlay play;
    for (const auto& [t, gift] : r.presses)
      play.input.push_back({t, "tap " + std::to_string(static_cast<int>(kButtonX[gift - 1])) + " 69"});
    play.endsBy = r.deliveries.empty() ? kPlaySeconds : r.deliveries.back() + 3 + 1.5;
    return play;
  }
};
