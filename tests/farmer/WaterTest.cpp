// Step 1: the can, where it waters and where it does not, the drops, and the plants
// growing by the drops that hit them.
#include <cmath>
#include <string>
#include <vector>

#include "farmer/FarmerTest.h"

namespace {

// The common start and the geometry of the watering tests. Touch points are reckoned from the
// spout, whose place follows from the can's centre: 102 - 100 + 148 = 150 across and 224 - 110 +
// 86 = 200 up. The aim test checks these constants against the game's own spout before it relies
// on them.
class WaterTest : public FarmerTest {
 protected:
  // The spout's point: the can at (102, 224), 200 x 220, the spout 148 and 86 from its corner.
  static constexpr float kSpoutX = 150, kSpoutY = 200;

  GameFarmer* toWatering() {
    GameFarmer* game = playUpTo(GameFarmer::STEP_WATER);
    advance(2.2f);  // the card has flown into its slot
    return game;
  }
  // A touch point seen from the spout at the given angle, dx points to its right; a negative angle
  // points down. With dx 100, 59.9 degrees gives y = 200 + 172.5 = 372.5 and -59.9 gives 27.5. The
  // angle holds only for a positive dx.
  static engine::Vec2 aimed(float dx, float degrees) {
    return {kSpoutX + dx, kSpoutY + dx * static_cast<float>(std::tan(degrees * M_PI / 180))};
  }
  // The face is the can's child with tag 0. The cast is unchecked and the can is gone once the
  // step ends, so call this only while the watering step runs.
  engine::Sprite* canFace(GameFarmer* game) const {
    return static_cast<engine::Sprite*>(game->can()->getChildByTag(0));
  }
};

// One touch point and whether water must flow from it; the single flag decides the state, the
// sound, the drops and the face expected.
struct AimRow {
  const char* what;
  engine::Vec2 at;
  bool waters;
};

// Two limits act together: the finger must be more than 10 points right of the spout, and less
// than 60 degrees above or below it. The rows at 10 and 11 points differ in distance alone, since
// one point of height over ten is under 6 degrees. The steep rows stand 100 points away, so there
// only the angle decides; 60.01 keeps rounding from putting the point back inside the limit.
TEST_F(WaterTest, TheCanWatersOnlyRightOfTheSpoutAndBelowSixtyDegrees) {
  GameFarmer* game = toWatering();
  ASSERT_EQ(game->spout()->getPosition(), engine::Vec2(kSpoutX, kSpoutY));
  const AimRow rows[] = {
      {"level, far right", {600, 200}, true},
      {"10 points right of the spout, level", {kSpoutX + 10, 201}, false},
      {"11 points right, level", {kSpoutX + 11, 201}, true},
      {"left of the spout", {100, 250}, false},
      {"59.9 degrees up", aimed(100, 59.9f), true},
      {"60 degrees up", aimed(100, 60.01f), false},
      {"59.9 degrees down", aimed(100, -59.9f), true},
      {"60 degrees down", aimed(100, -60.01f), false},
  };
  for (const AimRow& row : rows) {
    clearSounds();
    touchDown(row.at.x, row.at.y);
    advance(0.25f);
    EXPECT_EQ(game->watering(), row.waters) << row.what;
    EXPECT_EQ(soundPlayingNow("game2_5_en/snd_water.mp3"), row.waters) << row.what;
    EXPECT_EQ(!game->dropList().empty(), row.waters) << row.what;
    EXPECT_TRUE(shows(canFace(game), row.waters ? "face1" : "face0")) << row.what;
    touchUp(row.at.x, row.at.y);
    tick();
    EXPECT_FALSE(game->watering()) << row.what << ": a lifted finger stops the water";
    EXPECT_FALSE(soundPlayingNow("game2_5_en/snd_water.mp3")) << row.what;
    // Every watering row is followed by a refused one, which expects an empty drop list, so no
    // drop of this row may be left by then.
    advance(2.5f);  // the drops in flight land
  }
}

// The finger stays down throughout and only its x changes: 120 lies left of the spout at 150, 600
// well to its right. The sound is started once for each spell of water, not for each burst, so the
// count goes from 1 to 2 when the finger returns.
TEST_F(WaterTest, AFingerMovedOutOfRangeStopsTheWaterAndBackInStartsItAgain) {
  GameFarmer* game = toWatering();
  touchDown(600, 250);
  advance(0.3f);
  ASSERT_TRUE(game->watering());
  EXPECT_EQ(timesPlayed("game2_5_en/snd_water.mp3"), 1);

  touchMove(120, 250);
  advance(0.3f);
  EXPECT_FALSE(game->watering());
  EXPECT_FALSE(soundPlayingNow("game2_5_en/snd_water.mp3"));
  advance(2.5f);
  EXPECT_TRUE(game->dropList().empty()) << "no new drops while the water is off";

  touchMove(600, 250);
  advance(0.3f);
  EXPECT_TRUE(game->watering());
  EXPECT_EQ(timesPlayed("game2_5_en/snd_water.mp3"), 2);
  EXPECT_TRUE(soundPlayingNow("game2_5_en/snd_water.mp3"));
  EXPECT_FALSE(game->dropList().empty());
  touchUp(600, 250);
}

// A cancelled touch must end the water just as a lifted finger does; otherwise it would run on
// with no finger down.
TEST_F(WaterTest, AFingerTakenAwayStopsTheWater) {
  GameFarmer* game = toWatering();
  touchDown(600, 250);
  advance(0.3f);
  ASSERT_TRUE(game->watering());
  touchCancel(600, 250);
  tick();
  EXPECT_FALSE(game->watering());
  EXPECT_FALSE(soundPlayingNow("game2_5_en/snd_water.mp3"));
  advance(2.5f);
  EXPECT_TRUE(game->dropList().empty());
}

// The panel takes the finger, not the water already in the air: it stands still under the
// panel and lands on the plant once the play resumes; no more comes until a new touch.
TEST_F(WaterTest, WaterHeldWhenThePauseOpensStopsThereAndWhatIsInTheAirLandsAfterResume) {
  GameFarmer* game = toWatering();
  const engine::Vec2 plant = plantAt(game, 0);
  // Copies the positions out, so that a later call can be compared with an earlier one even though
  // the drops themselves have moved.
  auto inTheAir = [game] {
    std::vector<engine::Vec2> at;
    for (const auto& drop : game->dropList()) at.push_back(drop->getPosition());
    return at;
  };
  touchDown(plant.x, plant.y);
  advance(0.3f);
  pressBack();
  EXPECT_FALSE(game->watering());
  const std::vector<engine::Vec2> atPanel = inTheAir();
  ASSERT_FALSE(atPanel.empty()) << "water in the air";
  const int progress = game->plotProgress(0);
  touchMove(plant.x + 5, plant.y);
  advance(1.0f);
  EXPECT_EQ(inTheAir(), atPanel) << "the water stands still under the panel";
  EXPECT_EQ(game->plotProgress(0), progress);

  pressBack();
  touchMove(plant.x, plant.y);  // the finger the panel took: it waters no more
  advance(2.5f);
  EXPECT_TRUE(game->dropList().empty()) << "the water landed, and no more came";
  EXPECT_GT(game->plotProgress(0), progress) << "on the plant";
  // Read when no drop is left in the air, so any later rise before the new touch could only come
  // from water that should not flow.
  const int landed = game->plotProgress(0);
  touchUp(plant.x, plant.y);
  advance(1.0f);
  EXPECT_EQ(game->plotProgress(0), landed);
  EXPECT_TRUE(game->dropList().empty());
  EXPECT_FALSE(soundPlayingNow("game2_5_en/snd_water.mp3"));

  touchDown(plant.x, plant.y);
  advance(1.0f);
  EXPECT_GT(game->plotProgress(0), landed);
  touchUp(plant.x, plant.y);
}

// A face's offset byte is scaled by 0.6 and taken from the can's top, less 4 more. Face 0 with 12
// sits at top - 11.2; face 1 with -10 sits at top + 2, so a negative byte lifts the face.
TEST_F(WaterTest, TheCanShowsTheHerosFaceByItsOffsets) {
  GameFarmer* game = toWatering();
  // The demo faces end in the bytes 12 (face 0) and -10 (face 1).
  const float top = game->can()->getContentSize().height;
  EXPECT_EQ(canFace(game)->getPosition(), engine::Vec2(122, top - 0.6f * 12 - 4));
  EXPECT_FLOAT_EQ(canFace(game)->getScale(), 0.6f);
  touchDown(600, 250);
  tick();
  EXPECT_EQ(canFace(game)->getPosition(), engine::Vec2(122, top + 0.6f * 10 - 4));
  touchUp(600, 250);
}

TEST_F(WaterTest, NineDropsEveryTenthOfASecondFlyInArcsToTheFinger) {
  GameFarmer* game = toWatering();
  const engine::Vec2 finger(700, 300);
  touchDown(finger.x, finger.y);
  advance(0.1f);
  EXPECT_EQ(game->dropList().size(), 9u);
  advance(0.1f);
  EXPECT_EQ(game->dropList().size(), 18u);
  touchUp(finger.x, finger.y);

  // Each lands within a tenth of its way around the finger, its nose turned up while it
  // rises and down while it falls (clockwise degrees: 270 is level, to the right).
  const float spread = finger.distance(engine::Vec2(kSpoutX, kSpoutY)) / 10 + 10;
  // These references keep the 18 drops alive after the game lets go of them, so a landed drop can
  // still be asked for its parent, which is then null.
  std::vector<engine::RefPtr<engine::Sprite>> drops(game->dropList().begin(), game->dropList().end());
  std::vector<engine::Vec2> last(drops.size());
  std::vector<float> highest(drops.size(), 0);
  int rising = 0, falling = 0;
  for (int frame = 0; frame < 240; ++frame) {
    bool flying = false;
    for (size_t i = 0; i < drops.size(); ++i) {
      if (!drops[i]->getParent()) continue;
      flying = true;
      const engine::Vec2 was = last[i];
      last[i] = drops[i]->getPosition();
      highest[i] = std::max(highest[i], last[i].y);
      const float turn = drops[i]->getRotation();
      EXPECT_TRUE(std::isfinite(turn));
      // The first frame has no earlier position to compare with, and a drop that stood still has
      // no direction. Below, a change of half a point or less in height is not judged either,
      // because near the top of the arc the drop is almost level.
      if (frame == 0 || last[i] == was) continue;
      if (last[i].y > was.y + 0.5f) {
        ++rising;
        EXPECT_LT(turn, 270) << "drop " << i << " rising at frame " << frame;
      } else if (last[i].y < was.y - 0.5f) {
        ++falling;
        EXPECT_GT(turn, 270) << "drop " << i << " falling at frame " << frame;
      }
    }
    if (!flying) break;
    tick();
  }
  // Without these two checks the test could pass with no turn ever compared.
  EXPECT_GT(rising, 0);
  EXPECT_GT(falling, 0);
  for (size_t i = 0; i < drops.size(); ++i) {
    SCOPED_TRACE("drop " + std::to_string(i));
    EXPECT_FALSE(drops[i]->getParent()) << "landed";
    EXPECT_NEAR(last[i].x, finger.x, spread);
    EXPECT_NEAR(last[i].y, finger.y, spread);
    EXPECT_GT(highest[i], finger.y) << "the arc rises over the finger's height";
  }
}

// The burst and the update are called directly, with no frame between them, so the newest drop has
// travelled no distance. A direction worked out from a zero move would mean nothing, so the turn
// it was launched with must stay.
TEST_F(WaterTest, ADropThatHasNotMovedKeepsItsTurn) {
  GameFarmer* game = toWatering();
  touchDown(700, 300);
  tick();
  game->waterAnimation(0.1f);  // a burst that has had no frame yet
  ASSERT_FALSE(game->dropList().empty());
  engine::Sprite* drop = game->dropList().back();
  const float before = drop->getRotation();
  game->waterUpdate();
  EXPECT_TRUE(std::isfinite(drop->getRotation()));
  EXPECT_FLOAT_EQ(drop->getRotation(), before);
  touchUp(700, 300);
}

// The count before a hit decides: when it leaves 10 on division by 11, the hit starts or resumes
// growth. The 11th hit finds 10 and starts it. The hit that finds 21 lands while the plant still
// grows and changes nothing; those that find 22 to 31 leave 0 to 9; the one that finds 32 resumes
// it.
TEST_F(WaterTest, APlantGrowsFromItsEleventhHitPausesAndGrowsOnAtTheHitsThatResumeIt) {
  GameFarmer* game = toWatering();
  engine::SkeletonAnimation* plant = game->plantList()[4];
  const int plot = plant->getTag();
  const engine::Vec2 at = plant->getPosition();
  // Looked up afresh at each call, because track 3 holds no entry until growth starts.
  auto growth = [&] { return plant->getCurrent(3); };

  landDrops(game, at, 10);
  EXPECT_EQ(game->plotProgress(plot), 10);
  EXPECT_EQ(growth(), nullptr) << "no growth before the 11th hit";
  landDrop(game, at);
  ASSERT_NE(growth(), nullptr);
  EXPECT_EQ(animationOn(plant, 3), "2");

  // 0.5 s later it stands still; a hit before then (the count 21 comes too soon) or
  // one whose count does not end in 10 of 11 does not wake it.
  landDrops(game, at, 11);
  EXPECT_EQ(game->plotProgress(plot), 22);
  advance(0.6f);
  const float pausedAt = growth()->getTrackTime();
  EXPECT_NEAR(pausedAt, 0.5f, 0.05f);
  landDrops(game, at, 10);
  advance(0.5f);
  EXPECT_FLOAT_EQ(growth()->getTrackTime(), pausedAt);

  landDrop(game, at);  // the count before this hit is 32
  EXPECT_EQ(game->plotProgress(plot), 33);
  advance(0.5f);
  EXPECT_GT(growth()->getTrackTime(), pausedAt + 0.3f);
  // No drop lands during this wait: the count goes from 33 to kGrown by growth alone, and the
  // step's count and the fruit come with it.
  ASSERT_TRUE(waitFor([&] { return game->plotProgress(plot) == Farm::kGrown; }, 1.5f));
  EXPECT_EQ(game->stepCount(), 1);
  ASSERT_EQ(game->fruitList().size(), 1u);
  engine::Sprite* fruit = game->fruitList()[0];
  EXPECT_TRUE(shows(fruit, game->isTomato() ? "3_12.png" : "2_11.png"));
  EXPECT_EQ(fruit->getTag(), plot);
  EXPECT_FLOAT_EQ(fruit->getScale(), 0.7f);
  EXPECT_EQ(fruit->getPosition(), game->isTomato() ? engine::Vec2(296, kH - 315) : engine::Vec2(270, kH - 296));

  landDrops(game, at, 30);
  EXPECT_EQ(game->plotProgress(plot), Farm::kGrown) << "a grown plant counts no hits";
}

// Each row uses its own plant, so its hits start from zero. Counts 20 and 22 leave 9 and 0 on
// division by 11 and must not wake the plant; 21 and 32 leave 10 and must.
TEST_F(WaterTest, APausedPlantWakesOnlyAtAHitWhoseCountEndsInTenOfEleven) {
  GameFarmer* game = toWatering();
  struct Row {
    int hitsWhileGrowing;  // after the 11th, before the pause
    int countBeforeTheHit;  // of the hit watched, the last of those while paused
    bool wakes;
  } rows[] = {{0, 20, false}, {0, 21, true}, {11, 22, false}, {11, 32, true}};
  const int apart[] = {0, 2, 6, 8};  // the field's corners: no drop on one reaches another
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE("row " + std::to_string(i));
    engine::SkeletonAnimation* plant = game->plantList()[apart[i]];
    const engine::Vec2 at = plant->getPosition();
    landDrops(game, at, 11 + row.hitsWhileGrowing);
    advance(0.6f);
    const float pausedAt = plant->getCurrent(3)->getTrackTime();
    // Brings the count up to just before the watched hit. For {11, 32} the plant already has 22
    // hits, so 32 - 22 = 10 more land here; for {11, 22} none do.
    landDrops(game, at, row.countBeforeTheHit - 11 - row.hitsWhileGrowing);
    // Gives a plant woken too early time to move on, so that the check below would notice it.
    advance(0.3f);
    ASSERT_FLOAT_EQ(plant->getCurrent(3)->getTrackTime(), pausedAt) << "still paused before the last hit";
    landDrop(game, at);
    advance(0.3f);
    EXPECT_EQ(plant->getCurrent(3)->getTrackTime() > pausedAt, row.wakes);
  }
}

TEST_F(WaterTest, TheNinthGrownPlantEndsTheStepWithTheSecondCard) {
  GameFarmer* game = toWatering();
  waterAll(game);
  EXPECT_EQ(game->currentStep(), GameFarmer::STEP_FERTILIZE);
  EXPECT_EQ(game->fruitList().size(), 9u);
  // The can leaves with the step, and the farmer is back in view in its place.
  EXPECT_EQ(game->can(), nullptr);
  EXPECT_TRUE(game->dropList().empty());
  EXPECT_TRUE(game->farmer()->isVisible());
  EXPECT_EQ(game->farmer()->getPosition(), engine::Vec2(102, kH - 321));
  EXPECT_EQ(animationOn(game->farmer(), 0), "3-1");
  // The second card needs the same time to reach its slot as the first; the row counts from 0, so
  // it is item 1.
  advance(2.2f);
  EXPECT_TRUE(shows(slotRowItem(1), "2.png"));
  EXPECT_TRUE(played("game2_5_en/narr_03.mp3"));
}

}  // namespace
