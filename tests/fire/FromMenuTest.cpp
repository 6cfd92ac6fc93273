// The firefighter as a child reaches it: the menu's first job button, the opening, a
// whole play and the ending.
#include "fire/FireTest.h"

namespace {

using FromMenuTest = FireTest;

TEST_F(FromMenuTest, TheFirstJobButtonOpensTheFirefighterPlayedThroughToItsEnding) {
  ASSERT_TRUE(openFromMenu());
  EXPECT_TRUE(played("game2_0_en/title.mp3"));
  ASSERT_NE(game(), nullptr) << "the firefighter's scene";

  startPlay();
  ASSERT_TRUE(fireIn(0) || fireIn(1) || fireIn(2) || fireIn(3)) << "the play began";
  Play play = playToEnding(240);
  EXPECT_EQ(play.rescues.size(), 10u);
  ASSERT_GT(play.endingAt, 0) << "no ending";
  advance(1.6f);
  EXPECT_TRUE(played("game2_0_en/narr_ed.mp3")) << "the ending's narration";
  EXPECT_TRUE(device()->playing(engine::AudioChannel::Music).size() == 1 &&
              device()->playing(engine::AudioChannel::Music)[0].find("sound/end.mp3") != std::string::npos);
}

}  // namespace
