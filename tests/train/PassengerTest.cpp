// Taps on the characters: a marked one flies to its seat and becomes a card, an unmarked
// one hops under an X, and the eighth to arrive ends the play.
#include <cmath>

#include "engine/base/Ref.h"
#include "train/TrainTest.h"

namespace {

using engine::Vec2;

// Passengers are counted at the tap and cards only on arrival, so during the flight the first
// number is 1 while the second is still 0.
TEST_F(TrainTest, AMarkedAnimalFliesToTheFirstSeatAndBecomesItsCard) {
  GameTrain* game = openAndStart();
  ASSERT_NE(game, nullptr);
  stopSpawns(game);
  // The animal has no parent once it has arrived. This reference keeps it alive so that its
  // marker, position and parent can still be read.
  engine::RefPtr<engine::Sprite> animal(animalAt(game, true, 800, 380));
  ASSERT_NE(animal, nullptr);
  const int id = animal->getTag();
  tap(800, 380);
  EXPECT_TRUE(played("sound/game_base_2.mp3"));
  EXPECT_FALSE(isMarked(animal.get())) << "the marker goes as it boards";
  EXPECT_EQ(game->getPassengers(), 1);

  // (800, 380) to the seat (70, 96): about 783 points at 500 a second.
  advance(1.5f);
  // 1.5 s at 500 a second covers 750 points, which leaves about 33, inside the 80 allowed below.
  // The whole flight takes about 1.57 s, so the next 0.15 s carries it past the arrival.
  EXPECT_EQ(cardsInTrain(game), 0) << "still on its way";
  EXPECT_NEAR(animal->getPosition().distance(Vec2(70, 96)), 0, 80);
  advance(0.15f);
  EXPECT_EQ(cardsInTrain(game), 1);
  EXPECT_EQ(animal->getParent(), nullptr);
  EXPECT_TRUE(played("game2_9_en/card_0.mp3")) << "its reward, item 0";
  advance(2.5f);
  EXPECT_TRUE(shows(slotRowItem(0), std::to_string(id) + ".png"));
}

TEST_F(TrainTest, AnUnmarkedAnimalHopsUnderAnXAndATapWhileTheXShowsDoesNothing) {
  GameTrain* game = openAndStart();
  stopSpawns(game);
  engine::Sprite* animal = animalAt(game, false, 600, 240);
  ASSERT_NE(animal, nullptr);
  tap(600, 240);
  EXPECT_EQ(timesPlayed("sound/game_base_6.mp3"), 1);
  ASSERT_NE(animal->getChildByTag(GameTrain::kCrossTag), nullptr);
  // At 0.5 s the X has half its second left. The further 0.6 s brings the time to 1.1 s, when a
  // tap counts again.
  advance(0.5f);
  tap(animal->getPosition());
  EXPECT_EQ(timesPlayed("sound/game_base_6.mp3"), 1) << "the X still shows";
  advance(0.6f);
  EXPECT_EQ(animal->getChildByTag(GameTrain::kCrossTag), nullptr) << "gone after 1 s";
  tap(animal->getPosition());
  EXPECT_EQ(timesPlayed("sound/game_base_6.mp3"), 2);
  EXPECT_EQ(game->getPassengers(), 0);
}

TEST_F(TrainTest, TwoPassengersFlyAtOnceToSeatsOneAndTwo) {
  GameTrain* game = openAndStart();
  stopSpawns(game);
  engine::RefPtr<engine::Sprite> first(animalAt(game, true, 700, 240));
  engine::RefPtr<engine::Sprite> second(animalAt(game, true, 900, 240));
  ASSERT_TRUE(first && second);
  tap(700, 240);
  advance(0.2f);
  tap(second->getPosition());
  EXPECT_EQ(game->getPassengers(), 2);
  // The first flight, about 646 points from (700, 240), takes some 1.3 s. Only 0.7 s have passed
  // since its tap, so neither has landed.
  advance(0.5f);
  EXPECT_NE(first->getParent(), nullptr);
  EXPECT_NE(second->getParent(), nullptr) << "both on their way";
  advance(2.5f);
  EXPECT_EQ(cardsInTrain(game), 2);
  std::vector<Vec2> seats;
  for (auto* sprite : findAll<engine::Sprite>())
    for (int id : {first->getTag(), second->getTag()})
      if (shows(sprite, "c_" + std::to_string(id) + ".png")) seats.push_back(sprite->getPosition());
  ASSERT_EQ(seats.size(), 2u);
  // The search may find the two cards in either order, so the sum is compared: 70 + 142 = 212.
  // Both in one seat would give 140 or 284, far outside the 12 allowed.
  EXPECT_NEAR(seats[0].x + seats[1].x, 70 + 142, 12) << "seats 1 and 2";
}

TEST_F(TrainTest, TheEighthArrivalEndsThePlayOnceAndANinthTapIsRefused) {
  GameTrain* game = openAndStart();
  stopSpawns(game);
  for (int k = 0; k < 6; ++k) {
    ASSERT_NE(animalAt(game, true, 500, 240), nullptr);
    tap(500, 240);
    advance(0.15f);  // past the touch lock
  }
  advance(3.0f);
  EXPECT_EQ(game->getArrivals(), 6);

  // The seventh has far to go, the eighth hardly any way: the eighth arrives first.
  ASSERT_NE(animalAt(game, true, 950, 240), nullptr);
  tap(950, 240);
  advance(0.15f);
  ASSERT_NE(animalAt(game, true, 672, 140), nullptr);
  tap(672, 140);
  EXPECT_EQ(game->getPassengers(), 8);
  // The touch lock must have run out before the ninth tap, or the lock would refuse it and the
  // full train would go untested.
  advance(0.15f);
  engine::Sprite* ninth = animalAt(game, true, 500, 240);
  ASSERT_NE(ninth, nullptr);
  // The eight boardings have already played this sound, and the check below must hear only the
  // ninth tap.
  clearSounds();
  tap(500, 240);
  EXPECT_FALSE(played("sound/game_base_2.mp3")) << "the ninth tap is refused";
  EXPECT_TRUE(isMarked(ninth));
  EXPECT_EQ(game->getPassengers(), 8);

  ASSERT_TRUE(waitFor([&] { return game->getArrivals() == 7; }, 1.0f));
  EXPECT_FALSE(waitFor([&] { return played("sound/end.mp3"); }, 0.1f)) << "one passenger still on the way";
  ASSERT_TRUE(waitFor([&] { return game->getArrivals() == 8; }, 2.0f));
  // 2.4 s and then 2.6 s after the arrival lie just either side of the delay, so an ending that
  // comes early or late fails.
  advance(2.4f);
  EXPECT_FALSE(played("sound/end.mp3"));
  advance(0.2f);
  EXPECT_EQ(timesPlayed("sound/end.mp3"), 1) << "2.5 s after the eighth arrival";
  advance(3.0f);
  EXPECT_EQ(timesPlayed("sound/end.mp3"), 1) << "the ending comes once";
  for (int k = 0; k < 8; ++k) EXPECT_NE(endingRowItem(k), nullptr) << "card " << k << " in the ending's row";
}

TEST_F(TrainTest, WithTheSoundOffNothingPlays) {
  // The switch is turned off before the job opens, so the start of play already runs without
  // sound.
  Util::getInstance()->isBackSound = false;
  GameTrain* game = openAndStart();
  clearSounds();
  advance(8.0f);  // spawns, birds among them, and the train's loop
  stopSpawns(game);
  engine::Sprite* animal = animalAt(game, false, 600, 240);
  ASSERT_NE(animal, nullptr);
  tap(600, 240);
  // Music is the one channel let through. The 8 s take in the train's passes at 3 s and 6 s, and
  // the tap would bring the wrong-answer sound.
  for (const auto& play : sounds())
    EXPECT_EQ(play.channel, engine::AudioChannel::Music) << play.file << " played with the sound off";
}

}  // namespace
