// The car as a child drives it: taps on the town, the drive along the roads at 300 points
// a second, the engine's sound, the car's direction and the face on it.
#include <set>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "police/PoliceTest.h"

namespace {

using engine::Vec2;

class DriveTest : public PoliceTest {
 protected:
  // The play begun in the layout asked for, the car standing on a tile.
  GamePolice* playIn(bool forest, int col, int row) {
    GamePolice* job = openAndStart();
    if (!job) return nullptr;
    useLayout(job, forest);
    putCar(job, col, row);
    advance(0.2f);  // past the start tap's touch lock
    return job;
  }
  Vec2 carAt(GamePolice* job) const { return job->getCar()->getPosition(); }
  int engineSounds() const { return timesPlayed("game2_1_en/snd_police3.mp3"); }
  bool engineRunning() const { return soundPlayingNow("game2_1_en/snd_police3.mp3"); }
};

TEST_F(DriveTest, ATapStraightAheadDrivesThereInOneSegmentAt300PointsASecond) {
  GamePolice* job = playIn(false, 10, 6);
  ASSERT_NE(job, nullptr);
  const Vec2 from = carAt(job), to = centreOf(job, 12, 6);
  tapTile(12, 6);
  EXPECT_TRUE(engineRunning());
  advance(0.15f);
  EXPECT_EQ(carAt(job).y, from.y);
  EXPECT_NEAR(carAt(job).x, from.x + 300 * 0.15f, 6);
  EXPECT_EQ(job->getCar()->getTag(), GamePolice::DIR_RIGHT);
  // The whole way takes its length / 300 s.
  ASSERT_TRUE(waitFor([&] { return carAt(job) == to; }, from.distance(to) / 300 - 0.15f + 0.05f));
  tick();
  EXPECT_FALSE(engineRunning()) << "the engine stops with the car";
  EXPECT_EQ(engineSounds(), 1);
}

TEST_F(DriveTest, TheCarTurnsAtTheJunctionsAndDrivesDownTheSnowTownsShiftedRoad) {
  GamePolice* job = playIn(false, 10, 6);
  ASSERT_NE(job, nullptr);
  // Right to the junction (14, 6), then down the road drawn 8 points left of column 14.
  tapTile(14, 3);
  const float roadX = centreOf(job, 14, 6).x;
  ASSERT_EQ(roadX, job->getTile(14, 6)->rect.getMidX() - 8);
  ASSERT_TRUE(waitFor([&] { return job->getCar()->getTag() == GamePolice::DIR_DOWN; }, 1.0f));
  EXPECT_NEAR(carAt(job).x, roadX, 0.01);
  int frames = 0;
  while (carAt(job) != centreOf(job, 14, 3) && frames++ < 60) {
    tick();
    EXPECT_NEAR(carAt(job).x, roadX, 0.01);
  }
  EXPECT_EQ(carAt(job), centreOf(job, 14, 3));
}

TEST_F(DriveTest, TheFaceSitsOnTheCarByItsDirection) {
  struct Case {
    int col, row;  // where the car goes from (12, 6)
    int direction;
    float x, dy, rotation;
  };
  const Case cases[] = {
      {10, 6, GamePolice::DIR_LEFT, 53, -5, 20},
      {17, 6, GamePolice::DIR_RIGHT, 27, -6, -20},
  };
  for (const Case& c : cases) {
    GamePolice* job = playIn(true, 12, 6);
    ASSERT_NE(job, nullptr);
    // Face 0 of the demo pack ends in the byte 12: its offset is 12 x -0.25.
    const float k = job->getCar()->getContentSize().height - 3;
    // Off the start tile, through (12, 6) -> (12, 2) and back would turn; go along row 6.
    tapTile(c.col, c.row);
    advance(0.05f);
    EXPECT_EQ(job->getCar()->getTag(), c.direction);
    EXPECT_EQ(job->getFace()->getPosition(), Vec2(c.x, k + c.dy)) << c.direction;
    EXPECT_EQ(job->getFace()->getRotation(), c.rotation) << c.direction;
    ASSERT_TRUE(waitFor([&] { return !engineRunning(); }, 3)) << carAt(job).x << " " << carAt(job).y;
    tick();
    EXPECT_EQ(job->getFace()->getRotation(), 0) << "straight again when the car stops";
    // It bobs a point down and up again, half a second each.
    std::set<float> heights;
    for (int i = 0; i < 72; ++i, tick()) heights.insert(job->getFace()->getPositionY());
    EXPECT_EQ(heights, (std::set<float>{k + c.dy - 1, k + c.dy})) << c.direction;
  }
}

TEST_F(DriveTest, TapsOnTheCarsOwnTileTheTopRowOrAGapDoNothing) {
  GamePolice* job = playIn(false, 7, 6);
  ASSERT_NE(job, nullptr);
  const Vec2 at = carAt(job);
  for (const Vec2& p : {tileMiddle(7, 6), tileMiddle(7, 12), Vec2(kTileW * 9, kTileH * 6.5f), tileMiddle(3, 4)}) {
    tap(p);
    advance(0.5f);
    EXPECT_EQ(carAt(job), at) << p.x << ", " << p.y;
  }
  EXPECT_EQ(engineSounds(), 0);
}

TEST_F(DriveTest, WithNoRouteTheCarStaysAndOnlyFinishesItsDrive) {
  GamePolice* job = playIn(false, 19, 1);
  ASSERT_NE(job, nullptr);
  const Vec2 at = carAt(job);
  tapTile(14, 10);
  tick();
  EXPECT_EQ(engineSounds(), 1) << "the engine starts";
  EXPECT_FALSE(engineRunning()) << "and stops at once";
  EXPECT_EQ(job->getFace()->getRotation(), 0);
  advance(3);
  EXPECT_EQ(carAt(job), at);
  // Its face bobs as after any drive.
  const float y = job->getFace()->getPositionY();
  bool moved = false;
  for (int i = 0; i < 60; ++i, tick()) moved = moved || job->getFace()->getPositionY() != y;
  EXPECT_TRUE(moved);
}

TEST_F(DriveTest, ANewTapWhileDrivingReplansFromWhereTheCarIs) {
  GamePolice* job = playIn(false, 10, 6);
  ASSERT_NE(job, nullptr);
  tapTile(18, 6);
  advance(0.5f);
  const float x = carAt(job).x;
  EXPECT_GT(x, centreOf(job, 12, 6).x);
  tapTile(9, 10);
  tick();
  EXPECT_LT(carAt(job).x, x + 6) << "the car stopped and turned back";
  ASSERT_TRUE(waitFor([&] { return carAt(job) == centreOf(job, 9, 10); }, 4));
  EXPECT_EQ(engineSounds(), 1) << "the engine kept running";
}

TEST_F(DriveTest, WithTheSoundOffTheCarDrivesSilentlyAndTheEngineStartsOnceItIsBack) {
  GamePolice* job = playIn(false, 10, 6);
  ASSERT_NE(job, nullptr);
  Util::getInstance()->isBackSound = false;
  tapTile(18, 6);
  advance(0.5f);
  EXPECT_GT(carAt(job).x, centreOf(job, 12, 6).x) << "it drives all the same";
  EXPECT_EQ(engineSounds(), 0);

  Util::getInstance()->isBackSound = true;
  tapTile(9, 10);
  tick();
  EXPECT_TRUE(engineRunning()) << "the silent drive kept no engine";
  ASSERT_TRUE(waitFor([&] { return carAt(job) == centreOf(job, 9, 10); }, 4));
  tick();
  EXPECT_FALSE(engineRunning());
}

TEST_F(DriveTest, ADriveBegunBeforeThePlaysFirstTickStillStopsItsEngine) {
  GamePolice* job = openPolice();
  ASSERT_NE(job, nullptr);
  startPlay();
  // The fade is over and the car drives, but the play's one-second schedule has not yet
  // ticked: it does during the drive.
  ASSERT_FALSE(played("game2_1_en/narr_01.mp3"));
  tapTile(2, 6);
  ASSERT_TRUE(engineRunning());
  ASSERT_TRUE(waitFor([&] { return played("game2_1_en/narr_01.mp3"); }, 1.0f));
  ASSERT_TRUE(engineRunning());
  ASSERT_TRUE(waitFor([&] { return carAt(job) == centreOf(job, 2, 6); }, 3));
  tick();
  EXPECT_FALSE(engineRunning());
}

// A car that stopped between two tiles, or off its road, still drives on the next tap.
TEST_F(DriveTest, ACarOffItsTileStillFindsItsWay) {
  struct Case {
    const char* what;
    Vec2 (*at)(GamePolice*);
    int toCol, toRow;
  };
  const Case cases[] = {
      {"in the gap between two tiles of a road", [](GamePolice* j) { return Vec2(kTileW * 11, centreOf(j, 11, 6).y); }, 13,
       6},
      {"in the gap between two rows of a road", [](GamePolice* j) { return Vec2(centreOf(j, 9, 8).x, kTileH * 8); }, 9,
       10},
      {"50 points above the middle road", [](GamePolice* j) { return centreOf(j, 3, 6) + Vec2(0, 50); }, 7, 6},
      {"50 points above the middle road, going far", [](GamePolice* j) { return centreOf(j, 12, 6) + Vec2(0, 50); }, 15,
       1},
      {"50 points above the top road", [](GamePolice* j) { return centreOf(j, 3, 10) + Vec2(0, 50); }, 7, 10},
  };
  for (const Case& c : cases) {
    GamePolice* job = playIn(false, 7, 6);
    ASSERT_NE(job, nullptr);
    job->getCar()->setPosition(c.at(job));
    tapTile(c.toCol, c.toRow);
    EXPECT_TRUE(waitFor([&] { return carAt(job) == centreOf(job, c.toCol, c.toRow); }, 8)) << c.what;
  }
}

}  // namespace
