// Fesu's six tool steps as a child plays them: germs, marks, cleaning and filling the
// cavities, foam and water. What both characters share (the swipe, its arrow, the foam) is in
// BothCharactersTest.cpp.
#include <string>
#include <vector>

#include "dentist/DentistTest.h"

namespace {

using FesuTest = DentistTest;
using engine::Vec2;

TEST_F(FesuTest, TheFourthToolIsARowOfFourIcons) {
  ASSERT_NE(openWith(false), nullptr);
  std::vector<engine::Sprite*> row = spritesShowing("fesu_tool_4_1.png");
  // A fatal check, because the loop below indexes four expected positions and a longer row would
  // read past them.
  ASSERT_EQ(row.size(), 4u);
  const float xs[] = {863, 909, 955, 1000};
  for (size_t i = 0; i < row.size(); ++i) {
    EXPECT_NEAR(centerOf(row[i]).x, xs[i], 0.01) << i;
    EXPECT_NEAR(centerOf(row[i]).y, H - 298, 0.01) << i;
  }
}

TEST_F(FesuTest, TheMarksPayNoCardAndTheCleaningFollowsAtOnce) {
  ASSERT_NE(startWith(false), nullptr);
  zapGerms(kGerms);
  ASSERT_TRUE(cardPopupShows("01.png"));
  ASSERT_TRUE(waitForStep(1));
  EXPECT_TRUE(played("game2_7_en/narr_fesu1.mp3"));
  std::vector<engine::Sprite*> marks = spritesShowing("move_tool_2_point .png");
  ASSERT_EQ(marks.size(), 4u);
  advance(2.5f);  // the first card is in its slot
  // Taken once the germs' card has come and gone, so this count is the baseline: if it is
  // unchanged at the end, the marks paid nothing.
  const int cards = timesPlayed("card_0.mp3");

  double lastTap = 0;
  for (size_t i = 0; i < marks.size(); ++i) {
    lastTap = elapsed();
    tap(centerOf(marks[i]));
    tick();
    EXPECT_TRUE(toolShown()) << "the piston at work, mark " << i;
    EXPECT_TRUE(played("game2_7_en/snd_piston.mp3"));
    // The last mark skips this block: its end changes the step, so it is caught by the wait on the
    // panel below and no repeat tap is tried.
    if (i + 1 < marks.size()) {
      ASSERT_TRUE(waitFor([&] { return iconShown(1); }, 2)) << i;
      advance(0.5f);
      EXPECT_LT(marks[i]->getOpacity(), 255) << "the mark fades";
      // A done mark takes no second tap.
      tap(centerOf(marks[i]));
      tick();
      EXPECT_FALSE(toolShown()) << i;
      advance(0.15f);
    }
  }
  // Waits for any change of step and not for step 2 itself, so a jump past the cleaning fails the
  // next check instead of timing out here.
  ASSERT_TRUE(waitFor([&] { return panelStep() != 1; }, 3));
  EXPECT_EQ(panelStep(), 2);
  EXPECT_LT(elapsed() - lastTap, 0.7) << "the piston's 0.6 s, and no pause";
  EXPECT_EQ(timesPlayed("card_0.mp3"), cards) << "no card for the marks";
  EXPECT_TRUE(played("game2_7_en/narr_fesu2.mp3"));
  EXPECT_EQ(tool(), nullptr) << "the piston is put away";
}

TEST_F(FesuTest, EachCavityComesBackWhiteAndIsFilledOnce) {
  ASSERT_NE(startWith(false), nullptr);
  playUpTo(2);
  // A failed assertion inside a helper ends only that helper, so the test has to look for it here
  // or it would go on from the wrong step.
  ASSERT_FALSE(HasFatalFailure());
  swipeAll(numbered("fesu_a_2_black_%d.png", 1, 4), 2, 50);
  ASSERT_TRUE(cardPopupShows("06.png"));
  ASSERT_TRUE(waitForStep(3));

  std::vector<engine::Sprite*> cavities = numbered("a_2_white_%d_1.png", 5, 8);
  ASSERT_EQ(cavities.size(), 4u);
  const float homes[][2] = {{704, H - 497}, {437, H - 538}, {591, H - 190}, {275, H - 187}};
  for (size_t k = 0; k < cavities.size(); ++k) {
    EXPECT_EQ(cavities[k]->getOpacity(), 255) << k;
    EXPECT_EQ(cavities[k]->getPosition(), Vec2(homes[k][0], homes[k][1])) << "back in place, " << k;
  }
  for (size_t k = 0; k < cavities.size(); ++k) {
    clearSounds();
    tap(centerOf(cavities[k]));
    tick();
    EXPECT_TRUE(played("snd_teeth3.mp3")) << k;
    // The pictures are numbered 5 to 8 while the index runs from 0, so cavity k = 0 must show
    // fesu_a_2_white_5.png once it is filled.
    EXPECT_TRUE(shows(cavities[k], named("fesu_a_2_white_%d.png", int(k) + 5))) << k;
    ASSERT_TRUE(waitFor([&] { return iconShown(3); }, 1)) << k;
    EXPECT_NE(spriteShowing("fesu_a_3_twinkle.png"), nullptr) << "the filling twinkles, " << k;
    // The last cavity is not tapped again: the loop ends as the tool's icon returns, and the card
    // is checked at that moment.
    if (k + 1 == cavities.size()) break;
    advance(0.15f);
    // Forgets the first tap's sound, which would otherwise count as the second tap's.
    clearSounds();
    tap(centerOf(cavities[k]));
    tick();
    EXPECT_FALSE(played("snd_teeth3.mp3")) << "filled once, " << k;
    advance(0.15f);
  }
  EXPECT_TRUE(cardPopupShows("07.png"));
}

}  // namespace
