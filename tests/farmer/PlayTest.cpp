// A whole play from the menu's sixth job button to the ending, as a child plays it.
#include <string>

#include "farmer/FarmerTest.h"

namespace {

using PlayTest = FarmerTest;

// Each helper plays one step through, and the ASSERT after it ends the test if the next step has
// not opened, because the helper that follows can only play that step.
TEST_F(PlayTest, TheSixthJobButtonOpensTheFarmerPlayedThroughToItsEnding) {
  ASSERT_TRUE(openFromMenu());
  GameFarmer* game = farmer();
  ASSERT_NE(game, nullptr) << "the farmer's scene";
  EXPECT_TRUE(played("game2_5_en/title.mp3"));
  startPlay();
  plantAll(game);
  ASSERT_EQ(game->currentStep(), GameFarmer::STEP_WATER);
  waterAll(game);
  ASSERT_EQ(game->currentStep(), GameFarmer::STEP_FERTILIZE);
  fertilizeAll(game);
  ASSERT_EQ(game->currentStep(), GameFarmer::STEP_SUN);
  ASSERT_TRUE(waitFor([&] { return !game->crowList().empty(); }, 9));
  chaseAllCrows(game);
  // The harvest may follow the last crow with a delay, so the step is polled for up to 3 s instead
  // of being read at once.
  ASSERT_TRUE(waitFor([&] { return game->currentStep() == GameFarmer::STEP_HARVEST; }, 3));
  harvestAll(game);
  ASSERT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 3.5f)) << "the ending";
  for (int k = 0; k < 5; ++k)
    EXPECT_NE(endingRowItem(k), nullptr) << "card " << k + 1 << " in the ending's row";
  advance(1.6f);
  EXPECT_TRUE(played("game2_5_en/narr_ed.mp3"));
}

}  // namespace
