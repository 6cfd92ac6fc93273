// Drops landing on the fires: which count, how a fire fades, and the rescue.
#include <string>

#include "fire/FireTest.h"

namespace {

class HitTest : public FireTest {};

struct FadeRow {
  int hits;
  int opacity;
};
// 255 - 2.2 x hits in single precision, cut to a whole number: 90 hits leave 57, not 56.
constexpr FadeRow kFade[] = {{1, 252}, {85, 68}, {90, 57}};

TEST_F(HitTest, EachHitFadesTheFireAndThe91stRescuesTheAnimal) {
  GameFire* fire = openAndStart();
  int slot = firstAnimalUp();
  ASSERT_GE(slot, 0);
  const int animal = animalIn(slot)->getTag() - 1000 + 1;
  clearSounds();

  int landed = 0;
  for (const FadeRow& row : kFade) {
    landDrops(fire, slot, row.hits - landed);
    landed = row.hits;
    EXPECT_EQ(fireIn(slot)->getOpacity(), row.opacity) << row.hits << " hits";
    EXPECT_EQ(fireState(slot), GameFire::FIRE_FLARED);
  }
  EXPECT_GT(splashes(), 0) << "a hit puffs smoke";
  EXPECT_EQ(blueSplashes(), 0);
  EXPECT_FALSE(played("card_" + std::to_string(animal) + ".mp3"));

  landDrops(fire, slot, 1);
  EXPECT_EQ(fireIn(slot)->getOpacity(), 0);
  EXPECT_EQ(animalIn(slot), nullptr) << "the rescued animal leaves its window";
  EXPECT_TRUE(played("card_" + std::to_string(animal) + ".mp3")) << "the card of animal " << animal;
  EXPECT_TRUE(played("sound/game_base_3.mp3"));
  bool voice = false;
  for (int v = 0; v < 4; ++v) voice |= played("game2_0_en/snd_voice" + std::to_string(v) + ".mp3");
  EXPECT_TRUE(voice);

  advance(2.1f);  // the popup, then the flight into the first slot
  EXPECT_TRUE(shows(slotRowItem(0), std::to_string(animal) + ".png"));
}

TEST_F(HitTest, DropsOnAFireThatHasNotFlaredOrWhoseAnimalStillRisesOnlySplash) {
  GameFire* fire = openAndStart();
  ASSERT_TRUE(waitFor([&] { return fireIn(0) && fireIn(1) && fireIn(2) && fireIn(3); }, 2));
  advance(0.5f);  // all four lit and fading in; the first flares 3 s after it was lit
  int opacities[kSlots];
  for (int s = 0; s < kSlots; ++s) {
    ASSERT_EQ(fireState(s), GameFire::FIRE_GROWING);
    opacities[s] = fireIn(s)->getOpacity();
    landDrops(fire, s, 3);
  }
  for (int s = 0; s < kSlots; ++s) EXPECT_EQ(fireIn(s)->getOpacity(), opacities[s]) << "slot " << s;
  EXPECT_EQ(splashes(), 0);
  EXPECT_EQ(blueSplashes(), 12);
  auto* blue = findAll<engine::ParticleSun>().front();
  EXPECT_EQ(blue->getStartColor(), engine::Color4F(0, 0.51f, 1.0f, 0.1f));
  EXPECT_FLOAT_EQ(blue->getScale(), 0.6f);

  int rising = -1;
  ASSERT_TRUE(waitFor(
      [&] {
        for (int s = 0; s < kSlots; ++s)
          if (fireState(s) == GameFire::FIRE_FLARED && animalIn(s) && !animalUp(s)) rising = s;
        return rising >= 0;
      },
      6));
  EXPECT_EQ(fireAnimation(rising), "2") << "a flared fire burns harder";
  landDrops(fire, rising, 5);
  EXPECT_EQ(fireIn(rising)->getOpacity(), 255) << "the animal was not up yet";
  EXPECT_EQ(splashes(), 0);

  ASSERT_TRUE(waitFor([&] { return animalUp(rising); }, 1));
  landDrops(fire, rising, 1);
  EXPECT_EQ(fireIn(rising)->getOpacity(), 252) << "the first hit that counts";

  advance(0.3f);  // splashes last 0.2 s
  EXPECT_EQ(splashes() + blueSplashes(), 0);
  landDrop(fire, 300, 300);  // the open yard
  EXPECT_EQ(blueSplashes(), 1);
}

struct OverlapRow {
  int grown;   // the fire made large enough to cover the other one
  int aimed;   // whose middle the drop lands on
};
// Slots 0 and 3 both flared with their animals up; the drop lands inside both fires.
constexpr OverlapRow kOverlaps[] = {{0, 3}, {3, 0}};

TEST_F(HitTest, ADropInsideTwoFlaredFiresHitsTheFirstSlotOnly) {
  for (const OverlapRow& row : kOverlaps) {
    SCOPED_TRACE("grown " + std::to_string(row.grown) + ", aimed " + std::to_string(row.aimed));
    TearDown();
    SetUp();
    GameFire* fire = openAndStart();
    ASSERT_TRUE(waitFor([&] { return animalUp(0) && animalUp(3); }, 12)) << "slots 0 and 3 up together";
    fireIn(row.grown)->setScale(10);
    landDrop(fire, kFires[row.aimed][0], kFires[row.aimed][1]);
    EXPECT_EQ(fireIn(0)->getOpacity(), 252);
    EXPECT_EQ(fireIn(3)->getOpacity(), 255);
  }
}

TEST_F(HitTest, ARescuedFireTakesNoMoreHitsAndItsNewFireStartsUnhit) {
  GameFire* fire = openAndStart();
  int slot = firstAnimalUp();
  ASSERT_GE(slot, 0);
  landDrops(fire, slot, 91);
  ASSERT_EQ(fireIn(slot)->getOpacity(), 0) << "rescued";
  advance(0.3f);
  clearSounds();

  // Drops still in flight land on the put-out fire: nothing counts, nothing is paid twice.
  landDrops(fire, slot, 91);
  EXPECT_EQ(splashes(), 0);
  EXPECT_EQ(blueSplashes(), 91);
  EXPECT_EQ(fireIn(slot)->getOpacity(), 0);
  EXPECT_TRUE(soundFiles().empty()) << soundFiles().front();

  ASSERT_TRUE(waitFor([&] { return fireState(slot) == GameFire::FIRE_GROWING; }, 1.1f)) << "lit again after 1 s";
  EXPECT_EQ(fireAnimation(slot), "1");
  ASSERT_TRUE(waitFor([&] { return fireState(slot) == GameFire::FIRE_FLARED && animalUp(slot); }, 15));
  landDrops(fire, slot, 1);
  EXPECT_EQ(fireIn(slot)->getOpacity(), 252) << "the new fire owes nothing to the old one";
  advance(3.0f);
  EXPECT_TRUE(slotRowItem(0) != nullptr);
  EXPECT_EQ(slotRowItem(1), nullptr) << "one rescue, one card";
}

}  // namespace
