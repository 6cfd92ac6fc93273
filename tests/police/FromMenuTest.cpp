// The police officer as a child reaches it: the menu's second job button, the opening, a
// whole play driving to every thief that rises, and the ending; and the firefighter's
// ending that moves on to it.
#include <algorithm>
#include <string>

#include "app/SceneFactory.h"
#include "engine/scene/Scene.h"
#include "games/GameFire.h"
#include "police/PoliceTest.h"

namespace {

class FromMenuTest : public PoliceTest {
 protected:
  // Drives to the road beside each thief that can be caught, as soon as the car may
  // drive, until the ending music or `limit` seconds. The catches made.
  int playToEnding(GamePolice* job, float limit) {
    const engine::Node* chased = nullptr;
    double lastTap = -1;
    int catches = 0;
    for (double end = elapsed() + limit; elapsed() < end && !played("sound/end.mp3"); tick()) {
      // The town is built afresh behind the ending, its count with it.
      catches = std::max(catches, job->getCaught());
      const engine::Node* thief = nullptr;
      for (const auto& window : job->getCatchable())
        if (window->getTag() == GamePolice::WINDOW_THIEF) thief = window.get();
      if (!thief || job->isCarStopped() || job->isJumping() || elapsed() - lastTap < 0.3) continue;
      // A new thief, or the car stopped short of the last one: tap again.
      if (thief == chased && soundPlayingNow("game2_1_en/snd_police3.mp3")) continue;
      int col = 0, row = 0;
      if (!roadBeside(job, thief, col, row)) continue;
      tapTile(col, row);
      chased = thief;
      lastTap = elapsed();
    }
    return catches;
  }
};

TEST_F(FromMenuTest, TheSecondJobButtonOpensThePoliceOfficerPlayedThroughToItsEnding) {
  ASSERT_TRUE(openFromMenu());
  EXPECT_TRUE(played("game2_1_en/title.mp3"));
  GamePolice* job = police();
  ASSERT_NE(job, nullptr) << "the police officer's scene";
  const bool forest = job->isForestLayout();

  const int narrations = timesPlayed("game2_1_en/narr_01.mp3");
  startPlay();
  ASSERT_TRUE(waitFor([&] { return timesPlayed("game2_1_en/narr_01.mp3") > narrations; }, 1.5f)) << "the play began";
  EXPECT_EQ(playToEnding(job, 300), 8);
  ASSERT_TRUE(played("sound/end.mp3")) << "no ending";
  EXPECT_EQ(job->isForestLayout(), !forest);
  advance(1.6f);
  EXPECT_TRUE(played("game2_1_en/narr_ed.mp3")) << "the ending's narration";
  for (int k = 0; k < 8; ++k) EXPECT_NE(endingRowItem(k), nullptr) << "card " << k << " in the ending's row";
}

TEST_F(FromMenuTest, TheFirefightersEndingMovesOnToThePoliceOfficer) {
  Util::getInstance()->gameIndex = GAME_FIRE;
  runScene(createGameScene(GAME_FIRE));
  auto* fire = job<GameFire>();
  ASSERT_NE(fire, nullptr);
  startPlay();
  fire->endGame();
  advance(3.2f);
  tap(kCentreX, kCentreY);
  advance(1.5f + 3.0f + 0.2f);  // the fade to black, then the fade to the next job
  GamePolice* next = police();
  ASSERT_NE(next, nullptr) << "the police officer's scene";
  EXPECT_EQ(Util::getInstance()->gameIndex, GAME_POLICE);
  EXPECT_TRUE(logged("gamePath === game2_1_en/"));
}

}  // namespace
