// The scenery, the characters that come every second with their markers, and the train's
// sound loop.
#include "engine/scene/ParallaxNode.h"
#include "train/TrainTest.h"

namespace {

TEST_F(TrainTest, EveryFourthToSixthSpawnIsMarked) {
  GameTrain* game = openAndStart();
  stopSpawns(game);
  int marked = 0;
  for (int spawn = 0; spawn < 24; ++spawn) {
    SCOPED_TRACE("spawn " + std::to_string(spawn));
    const int step = game->getMarkerStep();
    const size_t before = game->getCharacters().size();
    game->characterSchedule(1.0f);
    ASSERT_EQ(game->getCharacters().size(), before + 1) << "a character came";
    const bool isMarkedNow = isMarked(game->getCharacters().back().get());
    EXPECT_EQ(isMarkedNow, step == 5);
    if (step == 5) {
      ++marked;
      EXPECT_GE(game->getMarkerStep(), 0);
      EXPECT_LE(game->getMarkerStep(), 2);
    } else {
      EXPECT_EQ(game->getMarkerStep(), step + 1);
    }
  }
  EXPECT_GE(marked, 4);
}

TEST_F(TrainTest, CharactersCrossAndComeBackLater) {
  GameTrain* game = openAndStart();
  stopSpawns(game);
  game->makeBird(false);
  ASSERT_EQ(game->getCharacters().size(), 1u);
  engine::Sprite* bird = game->getCharacters().back().get();
  EXPECT_GT(bird->getTag(), 20) << "birds carry id + 20";
  EXPECT_EQ(bird->getPositionX(), 0);
  advance(2.9f);
  EXPECT_EQ(game->getCharacters().size(), 1u) << "3 s at least";
  advance(2.2f);
  EXPECT_TRUE(game->getCharacters().empty()) << "5 s at most";

  // An animal keeps pace with its ground: 1174 points in 5.7 s or 4.3 s.
  game->makeAnimal(false);
  engine::Sprite* animal = game->getCharacters().back().get();
  const bool far = animal->getPositionY() >= 375;
  EXPECT_FLOAT_EQ(animal->getScale(), far ? 0.9f : 1.0f);
  advance(far ? 5.6f : 4.2f);
  EXPECT_EQ(game->getCharacters().size(), 1u);
  advance(0.2f);
  EXPECT_TRUE(game->getCharacters().empty());
}

TEST_F(TrainTest, TheSkyAndTheGroundsScrollWithoutEnd) {
  openAndStart();
  auto strips = findAll<engine::ParallaxNode>();
  ASSERT_EQ(strips.size(), 3u);
  EXPECT_FLOAT_EQ(strips[1]->getPositionY(), -30) << "the far ground is lowered";
  const float cycle[3] = {1024, 1536, 2048};  // the sky's width, two tiles of each ground
  float start[3];
  for (int i = 0; i < 3; ++i) start[i] = strips[i]->getPositionX();
  advance(3.75f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(strips[i]->getPositionX() - start[i], -cycle[i] / 2, 6) << "strip " << i;
  // A whole cycle later each is set back and in the same place again: no seam, no drift.
  advance(3.75f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(strips[i]->getPositionX(), start[i], 6) << "strip " << i;
}

TEST_F(TrainTest, TheTrainSoundsEveryThreeSecondsWithTheWhistleOnEveryFourthPass) {
  openAndStart();
  // Passes at 0, 3, 6, ... s: the whistle on the 2nd, 6th, ...
  EXPECT_EQ(timesPlayed("game2_9_en/snd_train5.mp3"), 1);
  EXPECT_EQ(timesPlayed("game2_9_en/snd_train4.mp3"), 0);
  advance(3.0f);
  EXPECT_EQ(timesPlayed("game2_9_en/snd_train5.mp3"), 2);
  EXPECT_EQ(timesPlayed("game2_9_en/snd_train4.mp3"), 1);
  advance(12.0f);
  EXPECT_EQ(timesPlayed("game2_9_en/snd_train5.mp3"), 6);
  EXPECT_EQ(timesPlayed("game2_9_en/snd_train4.mp3"), 2);
}

}  // namespace
