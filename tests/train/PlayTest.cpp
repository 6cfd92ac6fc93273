// A whole play as a child plays it: from the menu's tenth job button, taps on every
// marked character that comes, eight passengers, the ending.
#include "train/TrainTest.h"

namespace {

TEST_F(TrainTest, FromTheTenthJobButtonEightPassengersToTheEnding) {
  ASSERT_TRUE(openFromMenu());
  EXPECT_TRUE(played("game2_9_en/title.mp3"));
  startPlay();
  GameTrain* game = job<GameTrain>();
  ASSERT_NE(game, nullptr);

  double lastTap = -1;
  for (double end = elapsed() + 240; elapsed() < end && !played("sound/end.mp3"); tick()) {
    if (elapsed() - lastTap < 0.2) continue;
    for (const auto& character : game->getCharacters()) {
      const engine::Vec2 at = character->getPosition();
      if (!isMarked(character.get()) || at.x < 20 || at.x > 1004) continue;
      tap(at);
      lastTap = elapsed();
      break;
    }
  }
  ASSERT_TRUE(played("sound/end.mp3")) << "no ending";
  EXPECT_EQ(game->getPassengers(), 8);
  EXPECT_EQ(game->getArrivals(), 8);
  EXPECT_EQ(timesPlayed("sound/game_base_2.mp3"), 8);
  advance(1.6f);
  EXPECT_TRUE(played("game2_9_en/narr_ed.mp3")) << "the ending's narration";
  for (int k = 0; k < 8; ++k) EXPECT_NE(endingRowItem(k), nullptr) << "card " << k;
}

}  // namespace
