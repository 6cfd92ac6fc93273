// The teacher as a child reaches it: the menu's seventh job button, the opening, a whole
// lesson and the ending.
#include "teacher/TeacherTest.h"

namespace {

using FromMenuTest = LessonTest;

TEST_F(FromMenuTest, TheSeventhJobButtonOpensTheTeacherPlayedThroughToItsEnding) {
  ASSERT_TRUE(openFromMenu());
  ASSERT_NE(job(), nullptr) << "the teacher's scene";
  EXPECT_TRUE(played("game2_6_en/title.mp3"));

  startPlay();
  Play play = playToEnding(200);
  ASSERT_GT(play.endingAt, 0) << "no ending";
  EXPECT_EQ(play.students.size(), 4u);
  EXPECT_EQ(play.cardsAt.size(), 8u);
  advance(1.6f);
  EXPECT_TRUE(played("game2_6_en/narr_ed.mp3")) << "the ending's narration";
  for (int k = 0; k < 8; ++k) EXPECT_NE(endingRowItem(k), nullptr) << "the ending row's card " << k;
  EXPECT_EQ(endingRowItem(8), nullptr);
}

}  // namespace
