#pragma once
// The police officer played through the harness, and what a child sees of the town:
// its tiles, the car, the holes and the windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/Util.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "games/GamePolice.h"
#include "support/JobTest.h"

class PoliceTest : public engine_test::JobTest {
 protected:
  static constexpr float kTileW = 1024.0f / 21, kTileH = 614.0f / 13;

  PoliceTest() : JobTest(GAME_POLICE) {}

  GamePolice* police() const { return job<GamePolice>(); }
  GamePolice* openPolice() {
    openJob();
    return police();
  }
  // The play begins at the first tick of the job's one-second schedule after the start
  // tap's fade: its narration is the sign.
  GamePolice* openAndStart() {
    const int narrations = timesPlayed("game2_1_en/narr_01.mp3");
    GamePolice* job = openPolice();
    startPlay();
    if (!waitFor([&] { return timesPlayed("game2_1_en/narr_01.mp3") > narrations; }, 1.5f)) return nullptr;
    return job;
  }

  // --- The town
  // The middle of a tile's rectangle, where a child taps it.
  static engine::Vec2 tileMiddle(int col, int row) { return engine::Vec2(kTileW * (col + 0.5f), kTileH * (row + 0.5f)); }
  void tapTile(int col, int row) { tap(tileMiddle(col, row)); }
  // The layout asked for: the town is built once more when it is the other one.
  static void useLayout(GamePolice* job, bool forest) {
    if (job->isForestLayout() != forest) {
      job->initGame();
      job->makeBg();
    }
    ASSERT_EQ(job->isForestLayout(), forest);
  }
  static engine::Vec2 centreOf(GamePolice* job, int col, int row) {
    return job->getTile(col, row)->getCenterPosition(job->isForestLayout());
  }
  // The car standing at the centre of a tile.
  static void putCar(GamePolice* job, int col, int row) {
    job->getCar()->stopAllActions();
    job->getCar()->setPosition(centreOf(job, col, row));
  }

  // The road tile beside a window from which the car hits it: its bottom's middle, or 15
  // points over its top, in the window. False when there is none.
  static bool roadBeside(GamePolice* job, const engine::Node* window, int& col, int& row) {
    const engine::Rect box = window->getBoundingBox();
    const float half = job->getCar()->getContentSize().height / 2;
    col = static_cast<int>(window->getPositionX() / kTileW);
    for (int r : {1, 6, 10}) {
      const engine::Vec2 at = centreOf(job, col, r);
      if (box.containsPoint(engine::Vec2(at.x, at.y - half)) || box.containsPoint(engine::Vec2(at.x, at.y + half + 15))) {
        row = r;
        return true;
      }
    }
    return false;
  }

  // A seed of rand() whose first draws, each taken modulo its range, fall in [lo, hi].
  struct Draw {
    int range, lo, hi;
  };
  static unsigned seedFor(const std::vector<Draw>& draws) {
    for (unsigned seed = 1; seed < 1000000; ++seed) {
      std::srand(seed);
      bool fits = true;
      for (const Draw& d : draws) {
        const int got = std::rand() % d.range;
        fits = fits && got >= d.lo && got <= d.hi;
      }
      if (fits) return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 1;
  }
};
