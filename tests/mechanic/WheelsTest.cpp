// Step 4: the old wheels off, the spare tyres dragged onto their hubs, each wheel turned.
#include "mechanic/MechanicTest.h"

namespace {

class WheelsTest : public MechanicTest {
 protected:
  void SetUp() override {
    MechanicTest::SetUp();
    playToStep(4);
  }
  engine::Sprite* hub(int k) const { return game()->targetList()[k].get(); }
  engine::Sprite* spare(int k) const { return game()->movableList()[k].get(); }
  engine::Vec2 onCircle(int k, float degrees) const {
    const float rad = degrees * 0.01745329f;
    return {kFitted[k][0] + 60 * std::cos(rad), kFitted[k][1] + 60 * std::sin(rad)};
  }
};

TEST_F(WheelsTest, AWheelComesOffOnceAndTheSecondBringsTheRack) {
  tap(kWheels[0][0], kWheels[0][1]);
  rest();
  tap(kWheels[0][0], kWheels[0][1]);
  EXPECT_EQ(timesPlayed("game2_8_en/snd_tire1.mp3"), 1) << "a wheel comes off once";
  advance(1.2f);
  EXPECT_LT(game()->targetList()[0]->getPositionY(), 0) << "dropped out of sight";
  EXPECT_EQ(game()->currentMode(), 1);
  rest();
  tap(kWheels[1][0], kWheels[1][1]);
  ASSERT_TRUE(waitFor([&] { return findByTag(654) != nullptr; }, 2)) << "the rack";
  EXPECT_TRUE(played("snd_exam1.mp3"));
  ASSERT_TRUE(waitFor([&] { return game()->currentMode() == 2 && ready(); }, 2));
  EXPECT_FLOAT_EQ(findByTag(654)->getPositionY(), kH - 548);
  EXPECT_FLOAT_EQ(spare(1)->getPositionY(), kSpares[1][1]);
  EXPECT_EQ(hub(0)->getOpacity(), 255);
}

TEST_F(WheelsTest, ATyreFitsItsOwnHubOnlyAndGoesBackToTheRackWhenDroppedElsewhere) {
  wheelsOff();
  // Tyre 0 onto hub 1: not taken; released, it is back on the rack.
  touchDown(kSpares[0][0], kSpares[0][1]);
  EXPECT_TRUE(played("snd_tire2.mp3"));
  EXPECT_FALSE(isShown(spare(0)));
  for (int i = 1; i <= 10; ++i) {
    touchMove(kSpares[0][0] + (kHubs[1][0] - kSpares[0][0]) * i / 10, kSpares[0][1] + (kHubs[1][1] - kSpares[0][1]) * i / 10);
    tick();
  }
  EXPECT_EQ(hub(1)->getTag(), 0) << "the other hub";
  touchUp(kHubs[1][0], kHubs[1][1]);
  EXPECT_TRUE(isShown(spare(0))) << "back on the rack";
  EXPECT_FALSE(played("snd_tire3.mp3"));
  rest();

  dragTo({kSpares[0][0], kSpares[0][1]}, {kHubs[0][0], kHubs[0][1]});
  EXPECT_TRUE(played("snd_tire3.mp3"));
  EXPECT_TRUE(shows(hub(0), "4_1_2.png"));
  EXPECT_EQ(findByTag(655), nullptr) << "its marker";
  EXPECT_NE(findByTag(656), nullptr);
  EXPECT_FALSE(isShown(spare(0))) << "used";
  advance(0.6f);
  EXPECT_EQ(hub(0)->getPosition(), engine::Vec2(kFitted[0][0], kFitted[0][1])) << "settled";
  EXPECT_EQ(game()->currentMode(), 2);
}

TEST_F(WheelsTest, OnlySmallTurnsTheNegativeWayCount) {
  tyresOn();
  struct Case {
    float from, by;  // the finger's angle about the hub, degrees anticlockwise
    float turns;     // what the wheel turns by
  };
  const Case cases[] = {
      {45, 99, -99},      // just under the limit
      {45, 100.2f, 0},    // a jump of 100 or more
      {45, -5, 0},        // the wrong way
      {350, 20, 0},       // across the seam of the angle (the finger right of the hub)
      {90, 10, -10},
  };
  float expected = 0;
  for (const Case& c : cases) {
    const engine::Vec2 from = onCircle(0, c.from), to = onCircle(0, c.from + c.by);
    touchDown(from.x, from.y);
    touchMove(to.x, to.y);
    touchUp(to.x, to.y);
    rest();
    expected += c.turns;
    EXPECT_NEAR(hub(0)->getRotation(), expected, 0.01f) << "from " << c.from << " by " << c.by;
  }
}

TEST_F(WheelsTest, AFullTurnTightensAWheelAndTheSecondEndsTheStep) {
  tyresOn();
  engine::Node* leftHint = findByTag(10);
  ASSERT_NE(leftHint, nullptr);
  EXPECT_TRUE(played("narr_06.mp3"));
  // Thirteen moves of 30 degrees, one of them across the seam of the angle (which never
  // counts): a full turn, not yet past it.
  touchDown(onCircle(0, 10).x, onCircle(0, 10).y);
  for (int i = 1; i <= 13; ++i) touchMove(onCircle(0, 10 + 30 * i).x, onCircle(0, 10 + 30 * i).y);
  EXPECT_NEAR(hub(0)->getRotation(), -360, 0.01f);
  EXPECT_TRUE(isShown(leftHint));
  touchMove(onCircle(0, 10 + 30 * 14).x, onCircle(0, 10 + 30 * 14).y);
  EXPECT_FALSE(isShown(leftHint)) << "tightened";
  EXPECT_EQ(hub(0)->getRotation(), 0);
  EXPECT_TRUE(played("sound/ui_base_4.mp3"));
  bool nuts = false;
  for (engine::Node* child : hub(0)->getChildren()) nuts |= shows(dynamic_cast<engine::Sprite*>(child), "4_4_1.png");
  EXPECT_TRUE(nuts);
  touchMove(onCircle(0, 10 + 30 * 15).x, onCircle(0, 10 + 30 * 15).y);
  EXPECT_EQ(hub(0)->getRotation(), 0) << "done";
  touchUp(0, 0);
  rest();

  EXPECT_TRUE(isShown(findByTag(11)));
  circle(kFitted[1][0], kFitted[1][1], 14);
  EXPECT_FALSE(isShown(findByTag(11)));
  EXPECT_FALSE(ready());
  ASSERT_TRUE(waitFor([&] { return step() == 5; }, 1.5f));
  ASSERT_TRUE(waitFor([&] { return slotRowItem(3) != nullptr; }, 3));
  EXPECT_TRUE(shows(slotRowItem(3), "4.png"));
}

}  // namespace
