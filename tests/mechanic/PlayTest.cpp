// A whole play: from the menu's ninth job button through the five steps to the ending.
#include "engine/scene/MenuItem.h"
#include "mechanic/MechanicTest.h"

namespace {

using PlayTest = MechanicTest;

TEST_F(PlayTest, TheNinthJobButtonOpensTheMechanicPlayedThroughToItsEnding) {
  ASSERT_TRUE(openFromMenu());
  EXPECT_TRUE(played("game2_8_en/title.mp3"));
  ASSERT_NE(game(), nullptr) << "the mechanic's scene";
  startPlay();
  playStepsBefore(5);
  foamTheCar();
  ASSERT_TRUE(waitFor([&] { return game()->currentMode() == 2 && ready(); }, 3)) << "no hose";
  rinseTheCar();
  EXPECT_EQ(foamsLeft(), 0);
  ASSERT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 10)) << "no ending";
  // The five cards in the order of the steps.
  for (int k = 0; k < 5; ++k) {
    auto* item = dynamic_cast<engine::MenuItemSprite*>(endingRowItem(k));
    ASSERT_NE(item, nullptr) << k;
    EXPECT_TRUE(shows(dynamic_cast<engine::Sprite*>(item->getNormalImage()), std::to_string(k + 1) + ".png")) << k;
  }
}

}  // namespace
