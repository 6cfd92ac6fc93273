// The pause panel over the play: fires, windows, animals and drops stand still and go on.
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "fire/FireTest.h"

namespace {

using engine::Vec2;

class PauseTest : public FireTest {
 protected:
  // What moves in the yard, at one moment.
  struct Still {
    std::vector<Vec2> drops;
    std::vector<float> windowOffsets;
    std::vector<float> fireTimes;
    std::vector<int> fireStates;
    std::vector<engine::SpriteFrame*> animalFrames;
    bool operator==(const Still& o) const {
      return drops == o.drops && windowOffsets == o.windowOffsets && fireTimes == o.fireTimes &&
             fireStates == o.fireStates && animalFrames == o.animalFrames;
    }
  };
  Still look() const {
    Still s;
    for (engine::Sprite* drop : drops()) s.drops.push_back(drop->getPosition());
    for (int slot = 0; slot < kSlots; ++slot) {
      engine::SkeletonAnimation* fire = fireIn(slot);
      s.fireStates.push_back(fireState(slot));
      s.fireTimes.push_back(fire && fire->getCurrent(0) ? fire->getCurrent(0)->getTrackTime() : -1);
      engine::TableView* window = windowIn(slot);
      s.windowOffsets.push_back(window ? window->getContentOffset().y : 1);
      engine::Sprite* animal = animalIn(slot);
      s.animalFrames.push_back(animal ? animal->getSpriteFrame() : nullptr);
    }
    return s;
  }
};

TEST_F(PauseTest, ThePausePanelFreezesTheYardAndCancelLetsItGoOn) {
  openAndStart();
  // Spray at the first fire's window so drops are in flight, and pause while an animal rises.
  touchDown(kFires[2][0], kFires[2][1]);
  int rising = -1;
  ASSERT_TRUE(waitFor(
      [&] {
        for (int s = 0; s < kSlots; ++s)
          if (windowIn(s) && windowIn(s)->getContentOffset().y < -40 && windowIn(s)->getContentOffset().y > -130)
            rising = s;
        return rising >= 0;
      },
      8));
  touchUp(kFires[2][0], kFires[2][1]);
  ASSERT_FALSE(drops().empty());
  tap(kPauseButtonX, kPauseButtonY);
  const Still paused = look();
  clearSounds();

  advance(3.0f);
  EXPECT_TRUE(look() == paused) << "nothing moves behind the panel";
  touchDown(600, 450);
  touchUp(600, 450);
  EXPECT_TRUE(soundFiles().empty()) << "the yard takes no touches";

  tap(kPanelCancelX, kPanelButtonY);
  tick();
  Still going = look();
  EXPECT_FALSE(going.drops == paused.drops) << "the drops fly on";
  EXPECT_GT(going.windowOffsets[rising], paused.windowOffsets[rising]) << "the animal rises on";
  EXPECT_GT(going.fireTimes[rising], paused.fireTimes[rising]) << "the fire burns on";
  advance(0.5f);
  EXPECT_FLOAT_EQ(windowIn(rising)->getContentOffset().y, 0);
  EXPECT_NE(animalIn(rising)->getSpriteFrame(), paused.animalFrames[rising]) << "the animal moves again";
  advance(1.0f);
  EXPECT_TRUE(drops().empty());
}

// The finger is spraying the fire when the panel opens: the panel takes the finger, not the
// water already in the air, which stands still under it and lands once the play resumes.
TEST_F(PauseTest, WaterInTheAirWhenThePanelOpensLandsOnTheFireAfterResume) {
  openAndStart();
  const int slot = firstAnimalUp();
  ASSERT_GE(slot, 0);
  const float x = kFires[slot][0], y = kFires[slot][1];
  touchDown(x, y);
  advance(0.3f);
  pressBack();
  const Still paused = look();
  ASSERT_FALSE(paused.drops.empty()) << "water in the air";
  const int opacity = fireIn(slot)->getOpacity();
  touchMove(x - 20, y);
  advance(1.0f);
  EXPECT_TRUE(look() == paused) << "the water stands still under the panel";
  EXPECT_EQ(fireIn(slot)->getOpacity(), opacity);

  pressBack();
  touchMove(x, y);  // the finger the panel took: it sprays no more
  advance(1.0f);
  EXPECT_TRUE(drops().empty()) << "the water landed, and no more came";
  EXPECT_LT(fireIn(slot)->getOpacity(), opacity) << "its hits count on the fire";
  const int landed = fireIn(slot)->getOpacity();
  touchUp(x, y);
  advance(0.5f);
  EXPECT_TRUE(drops().empty());
  EXPECT_EQ(fireIn(slot)->getOpacity(), landed);
  EXPECT_FALSE(soundPlayingNow("snd_fire1.mp3"));

  touchDown(x, y);  // a new touch sprays
  advance(0.3f);
  EXPECT_FALSE(drops().empty());
  touchUp(x, y);
}

TEST_F(PauseTest, TheFireTimersWaitOutThePause) {
  openAndStart();
  // The first fire is lit at once and flares 2.5 to 4 s later; a pause of 10 s moves that on.
  ASSERT_TRUE(waitFor([&] { return fireIn(0) || fireIn(1) || fireIn(2) || fireIn(3); }, 1));
  const double lit = elapsed();
  tap(kPauseButtonX, kPauseButtonY);
  advance(10.0f);
  for (int s = 0; s < kSlots; ++s) EXPECT_NE(fireState(s), GameFire::FIRE_FLARED);
  tap(kPanelCancelX, kPanelButtonY);
  ASSERT_TRUE(waitFor(
      [&] {
        for (int s = 0; s < kSlots; ++s)
          if (fireState(s) == GameFire::FIRE_FLARED) return true;
        return false;
      },
      5));
  EXPECT_GE(elapsed() - lit - 10.0, 2.5 - 0.05);
  EXPECT_LE(elapsed() - lit - 10.0, 4.0 + 0.05);
}

}  // namespace

namespace {

// The animals are held and let go only when the panel really opens or closes.
TEST_F(PauseTest, AResumeWithNoPanelOpenLeavesTheAnimalsAsTheyAre) {
  GameFire* fire = openAndStart();
  int up = -1;
  ASSERT_TRUE(waitFor(
      [&] {
        for (int s = 0; s < kSlots; ++s)
          if (animalIn(s)) up = s;
        return up >= 0;
      },
      8));
  engine::Sprite* animal = animalIn(up);
  animal->pause();  // held by something other than the panel
  fire->menuResumeCallback(nullptr);  // no panel: the frame declines, and so does the job
  const float offset = animal->getPositionY();
  const size_t actions = animal->getNumberOfRunningActions();
  advance(0.5f);
  EXPECT_EQ(animal->getPositionY(), offset);
  EXPECT_EQ(animal->getNumberOfRunningActions(), actions);
  EXPECT_TRUE(engine::Director::getInstance()->getActionManager()->isTargetPaused(animal))
      << "still held";
}

}  // namespace
