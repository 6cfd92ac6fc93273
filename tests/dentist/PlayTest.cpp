// Whole plays from the menu's eighth job button to the ending, the ending's hand-over to
// the other character, and the draw of the first one.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "dentist/DentistTest.h"

namespace {

using DentistPlayTest = DentistTest;

// The row starts at h - 338 and includes that line: for a height of 614 it is 276, so 276 is upper
// and 275.5 is not. The second height, 700, moves the line to 362, which shows that it hangs from
// the top and is not a fixed y.
TEST(DentistRows, TheUpperTeethBeginAt338PointsBelowTheTop) {
  struct Case {
    float y, h;
    bool upper;
  };
  for (const Case& c : {Case{276, 614, true}, Case{275, 614, false}, Case{275.5f, 614, false}, Case{600, 614, true},
                        Case{0, 614, false}, Case{362, 700, true}, Case{361, 700, false}})
    EXPECT_EQ(GameDentist::onUpperRow(c.y, c.h), c.upper) << c.y << " of " << c.h;
}

TEST_F(DentistPlayTest, EachFreshStartDrawsTheFirstCharacterFromTheClock) {
  std::set<bool> seen;
  for (std::time_t t = kWallClock; t < kWallClock + 12; ++t) {
    // The draws a process starts with, before anything seeds them.
    std::srand(1);
    // The lambda copies t, so the clock stands still at this second while the job opens. With the
    // random seed put back to 1 each time, the clock is what differs between the twelve openings.
    engine::setWallClock([t] { return t; });
    openJob();
    tick();
    ASSERT_TRUE(treatsVusko() != treatsFesu());
    seen.insert(treatsVusko());
  }
  EXPECT_EQ(seen.size(), 2u) << "both characters come, as the clock goes";
}

TEST_F(DentistPlayTest, TheOpeningShowsTheMouthBehindItAndTheStartBringsTheCharactersLine) {
  ASSERT_NE(openWith(true), nullptr);
  EXPECT_EQ(panelStep(), 0);
  EXPECT_EQ(liveGerms().size(), 7u);
  // The germs are already there behind the opening, so this tap lands on a real one and must still
  // be ignored.
  tap(centerOf(liveGerms()[0]));
  tick();
  EXPECT_FALSE(toolShown()) << "the opening covers the play";
  startPlay();
  ASSERT_TRUE(waitFor([&] { return played("game2_7_en/narr_01.mp3"); }, 1.1f)) << "within a tick of 1 s";
  // Taken when the first line is heard, so the 1.2 s below is the gap between the two lines,
  // however long the first took to come.
  const double begun = elapsed();
  ASSERT_TRUE(waitFor([&] { return played("game2_7_en/narr_vusko_op.mp3"); }, 1.5f));
  EXPECT_NEAR(elapsed() - begun, 1.2, 0.05);
  EXPECT_FALSE(played("narr_fesu_op.mp3"));
}

TEST_F(DentistPlayTest, AReplayOnTheSameSceneTreatsTheOtherCharacter) {
  ASSERT_NE(startWith(true), nullptr);
  playUpTo(5);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 5));
  // Continuous play off: the ending's tap brings this job's opening again.
  Util::getInstance()->isGameAutoPlay = false;
  advance(3.1f);
  tap(kCentreX, kCentreY);
  advance(1.6f);
  ASSERT_NE(job<GameDentist>(), nullptr) << "the same scene";
  // Drops the first play's sounds, so the line awaited next can only come from the replay.
  clearSounds();
  startPlay();
  ASSERT_TRUE(waitFor([&] { return played("game2_7_en/narr_fesu_op.mp3"); }, 2.5f));
  EXPECT_TRUE(treatsFesu());
  EXPECT_EQ(panelStep(), 0);
  std::vector<engine::Sprite*> germs = liveGerms();
  ASSERT_EQ(germs.size(), 7u);
  tap(centerOf(germs[0]));
  tick();
  EXPECT_TRUE(toolShown()) << "fesu's play takes touches";
}

// What differs between the two plays: vusko picks the character, cards lists the pictures in slot
// order, and twinkles holds the two that alternate on the clean teeth.
struct Character {
  bool vusko;
  std::vector<std::string> cards;
  const char* endingLine;
  const char* twinkles[2];
};

class DentistWholePlayTest : public DentistTest, public ::testing::WithParamInterface<Character> {};

TEST_P(DentistWholePlayTest, FromTheMenuButtonThroughEveryStepToTheEndingOverTheOtherCharacter) {
  const Character character = GetParam();
  // The clock that brings this character, then the real menu and its eighth button.
  ASSERT_NE(openWith(character.vusko), nullptr);
  ASSERT_TRUE(openFromMenu());
  ASSERT_NE(job<GameDentist>(), nullptr);
  ASSERT_EQ(treatsVusko(), character.vusko);
  startPlay();

  // Steps count from 0, so the ending step is 5 after Vusko's five tool steps and 6 after Fesu's
  // six. Both still fill five slots, as Fesu's marks pay no card.
  playUpTo(character.vusko ? 5 : 6);
  if (HasFatalFailure()) return;
  advance(0.1f);
  std::vector<std::string> row;
  for (int k = 0; k < 5; ++k) row.push_back(slotCard(k));
  EXPECT_EQ(row, character.cards) << "a card a step, in its slot";
  EXPECT_TRUE(played(std::string("game2_7_en/") + character.endingLine));
  EXPECT_FALSE(toolShown());

  // The clean teeth twinkle, the two pictures taking turns every second.
  engine::Sprite* one = spriteShowing(character.twinkles[0]);
  engine::Sprite* two = spriteShowing(character.twinkles[1]);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  auto seen = [this](engine::Sprite* twinkle) { return isShown(twinkle) && twinkle->getOpacity() == 255; };
  std::set<std::pair<bool, bool>> looks;
  for (int i = 0; i < 6; ++i) {
    advance(0.5f);
    looks.insert({seen(one), seen(two)});
  }
  // Six looks half a second apart span 3 s, enough for both pictures to have a turn. A look that
  // caught both or neither at full opacity would add another pair to the set and fail.
  EXPECT_EQ(looks, (std::set<std::pair<bool, bool>>{{true, false}, {false, true}}));

  // About 3.1 s of the 4 have gone by in the checks above, so the sound is due in under a second
  // and a wait of 2 s leaves room.
  ASSERT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 2)) << "4 s after the ending step";
  advance(0.1f);
  for (size_t k = 0; k < character.cards.size(); ++k) {
    EXPECT_NE(endingRowItem(static_cast<int>(k)), nullptr) << "card " << k << " in the ending's row";
  }
  // Under the ending the other character sits at its first step.
  EXPECT_EQ(treatsVusko(), !character.vusko);
  EXPECT_EQ(treatsFesu(), character.vusko);
  EXPECT_EQ(panelStep(), 0);
  EXPECT_EQ(liveGerms().size(), 7u);
  EXPECT_FALSE(toolShown());
}

// The card rows differ only in the second and third slots, where Fesu's cleaning pays 06.png and
// the filling 07.png. The lambda names the two runs by character instead of by index.
INSTANTIATE_TEST_SUITE_P(
    Characters, DentistWholePlayTest,
    ::testing::Values(Character{true,
                                {"01.png", "02.png", "03.png", "04.png", "05.png"},
                                "narr_vusko_ed.mp3",
                                {"vusko_teeth_twinkle_1.png", "vusko_teeth_twinkle_2.png"}},
                      Character{false,
                                {"01.png", "06.png", "07.png", "04.png", "05.png"},
                                "narr_fesu_ed.mp3",
                                {"fesu_a_6_twinkle_1.png", "fesu_a_6_twinkle_2.png"}}),
    [](const ::testing::TestParamInfo<Character>& info) { return info.param.vusko ? "Vusko" : "Fesu"; });

}  // namespace
