// The scenery, the characters that come every second with their markers, and the train's
// sound loop.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/ParallaxNode.h"
#include "train/TrainTest.h"

namespace {

TEST_F(TrainTest, EveryFourthToSixthSpawnIsMarked) {
  GameTrain* game = openAndStart();
  stopSpawns(game);
  // Which spawns carry a marker, one spawn a second as in play, so characters leave and
  // the queues never run dry; and after each, the gap the job drew for the next one.
  std::vector<int> markedSpawns, drawnGaps;
  for (int spawn = 1; spawn <= 40; ++spawn) {
    SCOPED_TRACE("spawn " + std::to_string(spawn));
    const size_t before = game->getCharacters().size();
    game->characterSchedule(1.0f);
    ASSERT_EQ(game->getCharacters().size(), before + 1) << "a character came";
    if (isMarked(game->getCharacters().back().get())) {
      markedSpawns.push_back(spawn);
      // The counter starts again at 0, 1 or 2 and marks the spawn where it reaches 5.
      drawnGaps.push_back(6 - game->getMarkerStep());
    }
    advance(1.0f);
  }
  ASSERT_GE(markedSpawns.size(), 6u);
  EXPECT_GE(markedSpawns.front(), 2) << "the first marked spawn is the 2nd to the 6th";
  EXPECT_LE(markedSpawns.front(), 6);
  std::vector<int> gaps;
  for (size_t i = 1; i < markedSpawns.size(); ++i) {
    const int gap = markedSpawns[i] - markedSpawns[i - 1];
    EXPECT_GE(gap, 4) << "after spawn " << markedSpawns[i - 1];
    EXPECT_LE(gap, 6) << "after spawn " << markedSpawns[i - 1];
    EXPECT_EQ(gap, drawnGaps[i - 1]) << "after spawn " << markedSpawns[i - 1] << ", the gap drawn there";
    gaps.push_back(gap);
  }
  std::sort(gaps.begin(), gaps.end());
  EXPECT_GE(std::unique(gaps.begin(), gaps.end()) - gaps.begin(), 2) << "the gap is drawn, not fixed";
}

TEST_F(TrainTest, CharactersCrossAndComeBackLater) {
  GameTrain* game = openAndStart();
  stopSpawns(game);
  game->makeBird(false);
  ASSERT_EQ(game->getCharacters().size(), 1u);
  engine::Sprite* bird = game->getCharacters().back().get();
  EXPECT_GT(bird->getTag(), 20) << "birds carry id + 20";
  const int firstBird = bird->getTag();
  EXPECT_EQ(bird->getPositionX(), 0);
  advance(2.9f);
  EXPECT_EQ(game->getCharacters().size(), 1u) << "3 s at least";
  advance(2.2f);
  EXPECT_TRUE(game->getCharacters().empty()) << "5 s at most";

  // Its id went back to the end of the bird queue: once the other five have come, it is
  // the next bird again.
  for (int i = 0; i < 5; ++i) game->makeBird(false);
  ASSERT_EQ(game->getCharacters().size(), 5u);
  for (const auto& other : game->getCharacters()) EXPECT_NE(other->getTag(), firstBird);
  game->makeBird(false);
  ASSERT_EQ(game->getCharacters().size(), 6u) << "the queue had its id again";
  EXPECT_EQ(game->getCharacters().back()->getTag(), firstBird);
  advance(5.1f);
  ASSERT_TRUE(game->getCharacters().empty());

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
