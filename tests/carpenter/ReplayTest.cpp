// A replay on the same scene, with continuous play off: the opening again, and steps 2 and
// 3 with the other picture set.
#include <string>

#include "carpenter/CarpenterTest.h"

namespace {

using ReplayTest = CarpenterTest;

TEST_F(ReplayTest, APlayOnTheSameSceneTakesTheOtherPictureSet) {
  openAndStart(2);
  Util::getInstance()->isGameAutoPlay = false;
  GameCarpenter* carpenter = job<GameCarpenter>();
  reachStep(2, 3);
  EXPECT_NE(sprite("4_4_1_2.png"), nullptr) << "the second set first";
  assembleThrough(2);
  ASSERT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 4)) << "the ending";

  advance(3.1f);  // the ending takes taps from 3 s on
  tapAt(kCentreX, kCentreY);
  advance(1.6f);
  ASSERT_EQ(job<GameCarpenter>(), carpenter) << "the same scene";
  startPlay();
  ASSERT_NE(sprite("1_1.png"), nullptr) << "the saw again";
  reachStep(1, 3);
  EXPECT_NE(sprite("4_4_1_1.png"), nullptr) << "then the first set";
  EXPECT_EQ(sprite("4_4_1_2.png"), nullptr);
}

}  // namespace
