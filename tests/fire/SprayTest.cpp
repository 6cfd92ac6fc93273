// The finger, the nozzle and the water: who sprays, where the drops go, and the kid's face.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/FileUtils.h"
#include "fire/FireTest.h"

namespace {

using engine::Vec2;

// Presses, moves and lifts a simulated finger on the running fire job, steps time, and reads back
// the nozzle's turn, the drops in flight, the looping sound and the kid's picture and face. The
// helpers search the scene afresh on each call, the kid by its place and the nozzle by its
// picture, and the face is reached as the kid's first child. The sound and the face change with
// the touch itself, while tests give the kid's animation a frame to follow. Drops already in the
// air fly on after the finger lifts, so tests wait before expecting none.
class SprayTest : public FireTest {
 protected:
  engine::Sprite* kid() const {
    for (auto* sprite : findAll<engine::Sprite>())
      if (sprite->getPosition() == Vec2(66, 377) && sprite->getParent() && !sprite->getChildren().empty())
        return sprite;
    return nullptr;
  }
  engine::Sprite* face() const {
    engine::Sprite* k = kid();
    return k && !k->getChildren().empty() ? dynamic_cast<engine::Sprite*>(k->getChildren().front()) : nullptr;
  }
  engine::Sprite* nozzle() const {
    for (auto* sprite : findAll<engine::Sprite>())
      if (shows(sprite, "a_6_car.png")) return sprite;
    return nullptr;
  }
  // Which of the kid's two animations shows: 1 standing, 2 spraying; 0 neither.
  int kidAnimation() const {
    // Tries the three pictures of each animation by name and returns at the first match, so
    // a_1_kid_2_3.png gives 2.
    for (int a = 1; a <= 2; ++a)
      for (int f = 1; f <= 3; ++f)
        if (shows(kid(), "a_1_kid_" + std::to_string(a) + "_" + std::to_string(f) + ".png")) return a;
    return 0;
  }
  bool faceShows(const std::string& name) const {
    return shows(face(), name);
  }
};

// The demo faces end in 12 (face0_0) and -6 (face0_3); the kid's picture is 220 high.
constexpr float kFace0 = 12 * -0.4f, kFace3 = -6 * -0.4f, kKid = 220;

TEST_F(SprayTest, AFingerRightOfTheNozzleTurnsItAndSpraysFiveDropsATenthOfASecond) {
  openAndStart();
  const Vec2 finger(700, 450);
  touchDown(finger.x, finger.y);
  // The factor turns radians into degrees. A finger above the nozzle's height of 375 gives a
  // positive angle, which the engine's rotation takes with its sign reversed.
  const float angle = std::atan((finger.y - 375) / (finger.x - kNozzleX)) * 57.29578f;
  EXPECT_FLOAT_EQ(nozzle()->getRotation(), -angle);
  EXPECT_TRUE(soundPlayingNow("game2_0_en/snd_fire1.mp3")) << "the spray loops";
  EXPECT_TRUE(sounds().back().loop);
  tick();
  EXPECT_EQ(kidAnimation(), 2);
  EXPECT_TRUE(faceShows("face3"));
  EXPECT_TRUE(drops().empty()) << "the first drops leave after 0.1 s";

  advance(0.1f);
  // Holds a reference to each drop, so it can still be asked for its parent after it has landed
  // and left the scene. A plain pointer could be dangling by then.
  std::vector<engine::RefPtr<engine::Sprite>> first;
  for (engine::Sprite* drop : drops()) first.emplace_back(drop);
  ASSERT_EQ(first.size(), 5u);
  // The mouth: the nozzle's right end, 7 points above its middle, turned with it.
  const Vec2 mouth = nozzle()->convertToWorldSpace(Vec2(90 + 10, 18 + 7));
  for (const auto& drop : first) {
    EXPECT_FLOAT_EQ(drop->getRotation(), 270 - angle);
    EXPECT_EQ(drop->getLocalZOrder(), 3);
    // Drops fly at 900 points a second, so this allows two frames of flight since they left the
    // mouth.
    EXPECT_LE(drop->getPosition().distance(mouth), 2 * 900 * kFrame) << "just off the mouth";
  }

  const float d = mouth.distance(finger);
  advance(d / 900 + 0.02f);
  for (const auto& drop : first) EXPECT_EQ(drop->getParent(), nullptr) << "landed and gone";
  advance(0.5f);
  EXPECT_GE(drops().size(), 10u);
  // The landing spread grows with the distance: for d = 400 a drop may be 400 + 400 / 6 x 1.35 =
  // 490 points from the mouth.
  for (engine::Sprite* drop : drops())
    EXPECT_LE(drop->getPosition().distance(mouth), d + d / 6 * 0.9f * 1.5f) << "around the finger";

  touchUp(finger.x, finger.y);
  tick();
  EXPECT_FALSE(soundPlayingNow("game2_0_en/snd_fire1.mp3"));
  EXPECT_EQ(kidAnimation(), 1);
  EXPECT_TRUE(faceShows("face0"));
  advance(1.0f);
  EXPECT_TRUE(drops().empty()) << "the last drops have landed";
}

TEST_F(SprayTest, AFingerLeftOfTheNozzleSpraysNoDropsUntilItMovesRightOfIt) {
  openAndStart();
  touchDown(120, 450);
  EXPECT_TRUE(soundPlayingNow("game2_0_en/snd_fire1.mp3"));
  advance(1.0f);
  EXPECT_EQ(kidAnimation(), 2) << "the kid still holds the hose";
  EXPECT_TRUE(drops().empty());
  EXPECT_FLOAT_EQ(nozzle()->getRotation(), 0) << "the nozzle stays put";

  touchMove(kNozzleX, 450);  // on the nozzle's line still counts as left
  advance(0.5f);
  EXPECT_TRUE(drops().empty());

  touchMove(600, 450);
  // Falls between the first batch at 0.1 s and the second at 0.2 s, so exactly one batch of five
  // is out.
  advance(0.15f);
  EXPECT_EQ(drops().size(), 5u);
  touchMove(100, 300);
  advance(1.0f);
  EXPECT_TRUE(drops().empty()) << "back left of the nozzle: the spray stops";
  EXPECT_TRUE(soundPlayingNow("game2_0_en/snd_fire1.mp3")) << "until the finger lifts";
  touchUp(100, 300);
  EXPECT_FALSE(soundPlayingNow("game2_0_en/snd_fire1.mp3"));
}

TEST_F(SprayTest, AMovingFingerSpraysAsOftenAsAStillOne) {
  openAndStart();
  hold(600, 450, 1.0f);
  const size_t still = drops().size();
  // Lets the drops of the first hold land, so that they don't count towards the moving finger's.
  advance(1.5f);
  ASSERT_TRUE(drops().empty());

  touchDown(600, 450);
  for (int i = 0; i < 60; ++i) {
    tick();
    // Alternates between 449 and 451 to send a move after every frame. A spray timer that began
    // again on each move would never reach 0.1 s, and no drops would leave.
    touchMove(600, i % 2 ? 451.0f : 449.0f);
  }
  const size_t moving = drops().size();
  touchUp(600, 450);
  EXPECT_GE(still, 10u);
  // The tolerance of 5 is one batch, as the two counts may fall on either side of a batch leaving.
  EXPECT_NEAR(static_cast<double>(moving), static_cast<double>(still), 5.0);
}

TEST_F(SprayTest, ACancelledTouchEndsTheSprayAsALiftedFingerDoes) {
  openAndStart();
  touchDown(600, 450);
  advance(0.5f);
  ASSERT_FALSE(drops().empty());
  touchCancel(600, 450);
  EXPECT_FALSE(soundPlayingNow("game2_0_en/snd_fire1.mp3"));
  tick();
  EXPECT_EQ(kidAnimation(), 1);
  advance(1.0f);
  EXPECT_TRUE(drops().empty()) << "no more drops";
  advance(0.2f);
  touchDown(600, 450);
  EXPECT_TRUE(soundPlayingNow("game2_0_en/snd_fire1.mp3")) << "a new touch sprays again";
  touchUp(600, 450);
}

TEST_F(SprayTest, TheFaceSitsOnTheKidByItsPicturesLastByteAndWobbles) {
  openAndStart();
  engine::Sprite* f = face();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(faceShows("face0"));
  EXPECT_EQ(f->getAnchorPoint(), Vec2(0.5f, 0));
  EXPECT_FLOAT_EQ(f->getScale(), 0.4f);
  EXPECT_EQ(f->getContentSize(), engine::Size(256, 256)) << "the whole picture";

  // The wobble: its first place, then 0.33 s later the second turned by -6.
  ASSERT_TRUE(waitFor([&] { return f->getPosition() == Vec2(69, kKid - 92 + kFace0); }, 1.0f));
  // The first place uses the offset of face0 and the second that of face3, although face0 shows in
  // both. The heights are 220 - 92 - 4.8 = 123.2 and 220 - 100 + 2.4 = 122.4.
  ASSERT_TRUE(waitFor([&] { return f->getPosition() == Vec2(68, kKid - 100 + kFace3); }, 0.4f));
  EXPECT_FLOAT_EQ(f->getRotation(), -6);

  touchDown(600, 450);
  EXPECT_TRUE(faceShows("face3"));
  // No frame has passed since the touch: the new face takes its first place at once, without
  // waiting for the next wobble step.
  EXPECT_EQ(f->getPosition(), Vec2(69, kKid - 100 + kFace0));
  EXPECT_FLOAT_EQ(f->getRotation(), 0);
  advance(0.4f);
  EXPECT_EQ(f->getPosition(), Vec2(75, kKid - 98 + kFace3));
  EXPECT_FLOAT_EQ(f->getRotation(), -16);

  touchUp(600, 450);
  EXPECT_TRUE(faceShows("face0"));
  // After a spray the standing face has places of its own: 90 below the top here, against 92 at
  // the start, and a second turn of -8 instead of -6.
  EXPECT_EQ(f->getPosition(), Vec2(68, kKid - 90 + kFace0));
  advance(0.4f);
  EXPECT_EQ(f->getPosition(), Vec2(67, kKid - 100 + kFace3));
  EXPECT_FLOAT_EQ(f->getRotation(), -8);
}

TEST_F(SprayTest, AnEmptyFacePictureSitsTheFaceWithNoOffset) {
  // The player's own face0_0.png in the writable folder takes the packaged one's place.
  std::ofstream(writableDir() + "face0_0.png", std::ios::binary).flush();
  // Opens the play only after the empty file is written, so that it is there when the face picture
  // is read.
  openAndStart();
  engine::Sprite* f = face();
  ASSERT_NE(f, nullptr);
  // Only the wobble's first place has x = 69, the second being at 68, so this picks the moment to
  // compare the height.
  ASSERT_TRUE(waitFor([&] { return f->getPositionX() == 69; }, 1.0f));
  EXPECT_EQ(f->getPosition(), Vec2(69, kKid - 92)) << "offset 0, not a read past the end";
  touchDown(600, 450);
  EXPECT_EQ(f->getPosition(), Vec2(69, kKid - 100));
  touchUp(600, 450);
}

}  // namespace
