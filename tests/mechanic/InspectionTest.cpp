// Step 1: the lift button held brings the inspection head and its beam down over the car.
#include "mechanic/MechanicTest.h"

namespace {

using InspectionTest = MechanicTest;

// Part 0 is the button. The beam goes from 614 + 49 - 100 = 563 down to 614 - 191 - 150 = 273, so
// 290 points, just under a second at 300 points a second.
constexpr int kHeadTag = 1, kBeamTag = 2;
// The beam's bottom at the start (above the window) and where it stops.
constexpr float kBeamTop = 614 + 49 + (100 - 300) / 2.0f, kBeamDown = 614 - 191 - 150;

// Two holds of 0.4 s cover about 120 points each and leave about 50 of the 290 to go.
TEST_F(InspectionTest, ReleasingEarlyLeavesTheHeadWherePressingAgainGoesOnAtTheSameSpeed) {
  openAndStart();
  engine::Node* beam = part(kBeamTag);
  engine::Node* head = part(kHeadTag);
  ASSERT_NE(beam, nullptr);
  ASSERT_NE(head, nullptr);
  EXPECT_FLOAT_EQ(beam->getPositionY(), kBeamTop);
  EXPECT_FLOAT_EQ(head->getPositionY(), 614);

  touchDown(kButtonX, kButtonY);
  advance(0.4f);
  const float firstDrop = kBeamTop - beam->getPositionY();
  EXPECT_NEAR(firstDrop, 0.4f * 300, 6) << "300 points a second";
  EXPECT_TRUE(played("snd_button.mp3"));
  EXPECT_TRUE(played("snd_exam1.mp3"));
  touchUp(kButtonX, kButtonY);
  const float stoppedAt = beam->getPositionY();
  const float headAt = head->getPositionY();
  advance(0.1f);
  // The bounce dips 10 points and returns to where the release left the beam. The second hold is
  // measured from that point, so a bounce that did not return would push it outside the tolerance
  // of 6.
  EXPECT_NEAR(beam->getPositionY(), stoppedAt - 10, 0.5f) << "a small bounce";
  advance(1.0f);
  EXPECT_FLOAT_EQ(beam->getPositionY(), stoppedAt);
  EXPECT_FLOAT_EQ(head->getPositionY(), headAt);
  EXPECT_TRUE(ready()) << "only the head's arrival ends the inspection";
  EXPECT_FLOAT_EQ(part(0)->getPositionY(), kButtonY) << "the button is back up";

  rest();
  touchDown(kButtonX, kButtonY);
  advance(0.4f);
  EXPECT_NEAR(stoppedAt - beam->getPositionY(), 0.4f * 300, 6) << "the same speed from where it was";
  const float left = beam->getPositionY() - kBeamDown;
  // The next wait is left / 300 - 0.05 s, which would drop to zero at 15 points; more than 20
  // keeps it above zero.
  ASSERT_GT(left, 20);
  advance(left / 300 - 0.05f);
  EXPECT_TRUE(ready()) << "not yet down";
  advance(0.1f);
  EXPECT_FALSE(ready()) << "arrived";
  advance(0.6f);  // its shake
  // Read only after the shake, which moves the head about its resting place at 323.
  EXPECT_FLOAT_EQ(head->getPositionY(), 614 - 241 - 50);
  touchUp(kButtonX, kButtonY);
}

TEST_F(InspectionTest, TheArrivalShowsTheMarksOneAfterAnotherAndPaysTheFirstCard) {
  openAndStart();
  liftUntilArrived();
  const double arrived = elapsed();
  // The marks, "1_3_4.png" to "1_3_8.png", fade in at 0.8, 1.0, 1.2, 1.4 and 1.6 s.
  const float after[] = {0.8f, 1.0f, 1.2f, 1.4f, 1.6f};
  std::vector<engine::Sprite*> marks;
  // Searched by picture number, so that marks[k] belongs to after[k].
  for (int k = 4; k <= 8; ++k)
    for (auto* s : findAll<engine::Sprite>())
      if (shows(s, "1_3_" + std::to_string(k) + ".png")) marks.push_back(s);
  ASSERT_EQ(marks.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    // Each wait is worked out from the arrival, so small timing errors do not add up. It stops
    // 0.05 s before the mark's time, and the next 0.1 s carries it 0.05 s past.
    advance(static_cast<float>(arrived + after[k] - elapsed()) - 0.05f);
    EXPECT_EQ(marks[k]->getOpacity(), 0) << "mark " << k + 4 << " too soon";
    advance(0.1f);
    EXPECT_EQ(marks[k]->getOpacity(), 255) << "mark " << k + 4;
  }
  EXPECT_TRUE(played("snd_exam2.mp3"));
  // Pressing again and releasing changes nothing now.
  engine::Node* button = part(0);
  engine::Node* hint = button->getChildByTag(0);
  const engine::Vec2 headAt = part(kHeadTag)->getPosition(), beamAt = part(kBeamTag)->getPosition();
  // The lift has already played this sound, so only an unchanged count can show that the new press
  // was silent.
  const int presses = timesPlayed("game2_8_en/snd_button.mp3");
  touchDown(kButtonX, kButtonY);
  advance(0.3f);
  EXPECT_EQ(timesPlayed("game2_8_en/snd_button.mp3"), presses);
  EXPECT_FLOAT_EQ(button->getPositionY(), kButtonY) << "the button does not go down";
  touchUp(kButtonX, kButtonY);
  advance(0.2f);
  EXPECT_EQ(part(kHeadTag)->getPosition(), headAt) << "no bounce";
  EXPECT_EQ(part(kBeamTag)->getPosition(), beamAt);
  EXPECT_FALSE(hint->isVisible());
  ASSERT_TRUE(waitFor([&] { return slotRowItem(0) != nullptr; }, 3));
  EXPECT_TRUE(shows(slotRowItem(0), "1.png"));
  EXPECT_TRUE(played("card_0.mp3"));
  ASSERT_TRUE(waitForStep(2, 3));
  // Timed from the arrival: the presses in between, done by about 2.2 s, must not delay the next
  // step.
  EXPECT_NEAR(elapsed() - arrived, 2.5 + 2.0, 0.1);
  EXPECT_TRUE(played("narr_02.mp3"));
}

}  // namespace
