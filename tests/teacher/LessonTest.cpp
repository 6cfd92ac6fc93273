// The lesson from the start tap to the ending: the classroom, students walking in one
// after another, questions answered right and wrong, the cards and the end.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/render/TextureCache.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"
#include "teacher/TeacherTest.h"

namespace {

// The teacher stands at (880, H - 219.5).
engine::SkeletonAnimation* teacherIn(const std::vector<engine::SkeletonAnimation*>& skeletons) {
  // The position is compared exactly, with 614 - 219.5 = 394.5 as the height. A nullptr result is
  // useful as well: the ending's test takes it as proof that the teacher has gone.
  for (auto* s : skeletons)
    if (s->getPosition() == engine::Vec2(880, 394.5f)) return s;
  return nullptr;
}

TEST_F(LessonTest, TheStartTapOpensTheClassroomAndTheFirstStudentWalksInWithTheCardsAway) {
  openTeacher();
  // These are startPlay's first two steps written out. Its closing 1.2 s wait is replaced by a
  // wait that stops as soon as a student is walking, so that the checks below still meet the walk.
  advance(1.2f);
  tap(kCentreX, kCentreY);
  ASSERT_TRUE(waitFor([this] { return studentWalkingIn() != 0; }, 1.5f)) << "the play starts";
  EXPECT_TRUE(played("game2_6_en/narr_01.mp3"));

  GameTeacher* teacher = job();
  engine::Node* desk = teacher->getChildByTag(GameTeacher::kDeskTag);
  engine::Node* board = teacher->getChildByTag(GameTeacher::kBlackboardTag);
  engine::Node* panel = teacher->getChildByTag(GameTeacher::kAnswerPanelTag);
  ASSERT_TRUE(desk && board && panel);
  EXPECT_EQ(desk->getPosition(), engine::Vec2(217, 209));
  EXPECT_EQ(board->getPosition(), engine::Vec2(519, 377));
  EXPECT_EQ(panel->getPosition(), engine::Vec2(512, 88));
  EXPECT_NE(teacherIn(findAll<engine::SkeletonAnimation>()), nullptr);
  // The cards sit 86 points below the panel's top.
  const float cardXs[] = {216, 416, 613, 812};
  for (int tag = 1; tag <= 4; ++tag) {
    ASSERT_NE(card(tag), nullptr);
    EXPECT_EQ(card(tag)->getPosition(), engine::Vec2(cardXs[tag - 1], panel->getContentSize().height - 86));
  }

  // The studentIndex'th student of the order, counted from 1, is the first one.
  EXPECT_EQ(studentWalkingIn(), teacher->getStudentOrder()[0]);
  EXPECT_EQ(board->getOpacity(), 0);
  EXPECT_FALSE(questionUp());
  // Sounds add up over the whole test, and the start tap may have counted already, so the check
  // compares with the number before the taps and not with zero.
  const int clicks = timesPlayed("sound/ui_base_2.mp3");
  tapCard(1);
  tapCard(3);
  EXPECT_EQ(timesPlayed("sound/ui_base_2.mp3"), clicks) << "no card takes a tap while a student walks";

  // The fade should end 0.5 + 0.8 = 1.3 s after the walk began, which leaves 0.05 s to spare.
  advance(1.35f);
  EXPECT_EQ(board->getOpacity(), 255) << "faded in 0.5 s after the walk began, over 0.8 s";
  EXPECT_EQ(panel->getOpacity(), 255);
  ASSERT_TRUE(waitForQuestion()) << "the first question";
  const int student = teacher->studentInClass();
  // The sum must be exactly 1: either of the two question voices will do, but not both and not one
  // of them twice.
  EXPECT_TRUE(timesPlayed(voice(student, 1)) + timesPlayed(voice(student, 2)) == 1) << "the question's voice";
}

TEST_F(LessonTest, AWrongAnswerNeverCountsAndANewQuestionComesAfterTheFirstPassOfTheSulk) {
  openAndStart();
  ASSERT_TRUE(waitForQuestion());
  GameTeacher* teacher = job();
  const int student = teacher->studentInClass();
  // Three rounds with the same student show that wrong answers do not pile up into progress:
  // count, phase and slots must look the same after each.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("wrong tap " + std::to_string(round + 1));
    const int sulks = timesPlayed(voice(student, 5)) + timesPlayed(voice(student, 6));
    const int clicks = timesPlayed("sound/ui_base_2.mp3");
    tapCard(wrongTag());
    EXPECT_EQ(timesPlayed("sound/ui_base_2.mp3"), clicks + 1);
    EXPECT_EQ(timesPlayed(voice(student, 5)) + timesPlayed(voice(student, 6)), sulks + 1) << "the wrong-answer voice";
    EXPECT_FALSE(questionUp()) << "the cards are off at once";

    // The two advances make 0.9 s, just short of the 1 s pass, so the cards must still be off
    // after them. The wait that follows then allows 0.3 s more for the question to appear.
    advance(0.2f);
    for (int tag = 1; tag <= 4; ++tag) tapCard(tag);
    EXPECT_EQ(timesPlayed("sound/ui_base_2.mp3"), clicks + 1) << "no tap until the next question";
    // "2_3" lasts 1 s; its first pass brings the next question.
    advance(0.7f);
    EXPECT_FALSE(questionUp());
    ASSERT_TRUE(waitFor([this] { return questionUp(); }, 0.3f)) << "the next question";
    EXPECT_EQ(teacher->getCorrectCount(), 0);
    EXPECT_EQ(teacher->getLessonPhase(), GameTeacher::PHASE_FIRST_QUESTION) << "a question of the same kind";
    EXPECT_EQ(slotRowItem(0), nullptr) << "no card pays";
    EXPECT_FALSE(played("game2_6_en/card_0.mp3"));
  }
}

TEST_F(LessonTest, ARightAnswerFillsTheBlankPaysItsCardAndTheCardsStayOffUntilTheNextQuestion) {
  openAndStart();
  ASSERT_TRUE(waitForQuestion());
  GameTeacher* teacher = job();
  const int student = teacher->studentInClass();
  engine::Node* board = teacher->getChildByTag(GameTeacher::kBlackboardTag);
  engine::Node* blank = board->getChildByTag(GameTeacher::kBlankTag);
  ASSERT_NE(blank, nullptr);
  // The blank is shrunk and not removed, so the answer's picture shows up as one child more than
  // this count.
  const size_t pictures = board->getChildrenCount();

  // The right card shows the answer that the board will take.
  auto* rightCard = card(rightTag());
  auto* cardAnswer = rightCard->getNormalImage()->getChildByTag<engine::Sprite*>(0);
  ASSERT_NE(cardAnswer, nullptr);
  const int clicks = timesPlayed("sound/ui_base_2.mp3");
  tapCard(rightTag());
  EXPECT_TRUE(played(voice(student, 3))) << "the first right answer's voice";
  EXPECT_TRUE(played("sound/snd_jump.mp3"));
  EXPECT_FALSE(questionUp());

  // The checks come 0.05 s after the shrink should end. The blank is still a child of the board,
  // which is why its place can be compared with the answer's.
  advance(0.55f);
  EXPECT_EQ(blank->getScale(), 0) << "the blank shrinks away in 0.5 s";
  EXPECT_EQ(blank->getOpacity(), 0);
  ASSERT_EQ(board->getChildrenCount(), pictures + 1);
  auto* answer = dynamic_cast<engine::Sprite*>(board->getChildren().back());
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->getPosition(), blank->getPosition());
  EXPECT_EQ(answer->getSpriteFrame(), cardAnswer->getSpriteFrame()) << "the right card's picture";
  // This brings the time since the tap to 1.05 s, just past the answer's 1 s growth and the
  // student's pass.
  advance(0.5f);
  EXPECT_EQ(answer->getScale(), 1) << "grown in 1 s";
  EXPECT_EQ(answer->getOpacity(), 255);

  // The student's "2_2" pass of 1 s pays the card; its picture lands in the first slot.
  EXPECT_TRUE(played("game2_6_en/card_0.mp3"));
  advance(2.1f);
  ASSERT_NE(slotRowItem(0), nullptr);
  EXPECT_EQ(teacher->getCorrectCount(), 1);
  // About 3.15 s have gone by since the tap, while the next question is due at about 1 + 3 = 4 s,
  // so these taps must all meet cards that are off. The 1.2 s wait below reaches past that moment.
  for (int tag = 1; tag <= 4; ++tag) tapCard(tag);
  EXPECT_EQ(timesPlayed("sound/ui_base_2.mp3"), clicks + 1) << "no tap until the next question";

  // The second question comes 3 s after the card.
  ASSERT_TRUE(waitForQuestion(1.2f));
  EXPECT_EQ(teacher->getLessonPhase(), GameTeacher::PHASE_SECOND_QUESTION);
  EXPECT_EQ(board->getChildByTag(GameTeacher::kBlankTag)->getScale(), 1) << "a fresh board";
}

TEST_F(LessonTest, EveryStudentComesOnceInTheDrawnOrderAndEightRightAnswersEndThePlay) {
  openAndStart();
  // The order is copied before the play, so the comparison at the end does not depend on what the
  // scene holds by then.
  const std::vector<int> order(job()->getStudentOrder(), job()->getStudentOrder() + 4);
  // Eight wrong taps are expected from this run beside the eight right ones, so it also shows that
  // mistakes neither pay cards nor bring the ending closer.
  Play play = playToEnding(200, 1);
  ASSERT_GT(play.endingAt, 0) << "no ending";
  EXPECT_EQ(play.students, order) << "every student once, in the drawn order";
  EXPECT_FALSE(play.fifthStudent);
  EXPECT_EQ(play.wrongTaps, 8);
  ASSERT_EQ(play.cardsAt.size(), 8u) << "wrong answers pay nothing";
  EXPECT_NEAR(play.endingAt - play.cardsAt.back(), 4.0, 0.05) << "the ending 4 s after the eighth card";
  // Four students answer two questions each: voice 3 goes with a student's first right answer and
  // voice 4 with the second.
  EXPECT_EQ(play.rightVoices, std::vector<int>({3, 4, 3, 4, 3, 4, 3, 4})) << "right-answer voices alternate";

  // The classroom is gone under the ending; the last student did not leave.
  advance(0.5f);
  EXPECT_EQ(job()->getChildByTag(GameTeacher::kDeskTag), nullptr);
  EXPECT_EQ(job()->getChildByTag(GameTeacher::kBlackboardTag), nullptr);
  EXPECT_EQ(teacherIn(findAll<engine::SkeletonAnimation>()), nullptr);
  // No skeleton may be left at all, which covers the last student as well as the teacher.
  EXPECT_TRUE(findAll<engine::SkeletonAnimation>().empty());
}

TEST_F(LessonTest, EachPlayDrawsItsOwnOrderOfStudents) {
  // Four students can stand in 24 orders, so two plays may happen to agree; the test fails only
  // when all three do.
  std::set<std::vector<int>> orders;
  for (int play = 0; play < 3; ++play) {
    openAndStart();
    const int* order = job()->getStudentOrder();
    std::vector<int> drawn(order, order + 4);
    // The sorted copy shows that each number from 1 to 4 is there once, while `drawn` keeps the
    // order that is compared between plays.
    std::vector<int> sorted = drawn;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, std::vector<int>({1, 2, 3, 4}));
    orders.insert(drawn);
  }
  EXPECT_GT(orders.size(), 1u);
}

TEST_F(LessonTest, TheTeacherWearsTheHerosFaceAndChangesItWithTheAnswer) {
  openAndStart();
  ASSERT_TRUE(waitForQuestion());
  engine::SkeletonAnimation* teacher = teacherIn(findAll<engine::SkeletonAnimation>());
  ASSERT_NE(teacher, nullptr);
  engine::Slot* slot = teacher->findSlot("face0_0");
  ASSERT_NE(slot, nullptr);
  // Reads the slot's attachment anew on each call, because changing the face swaps the attachment
  // while the slot stays the same. The static_cast relies on this slot holding only region
  // attachments.
  auto faceShown = [slot] {
    auto* region = static_cast<engine::RegionAttachment*>(slot->getAttachment());
    return region ? region->getTexture() : nullptr;
  };
  // Faces are compared by texture pointer, so this relies on the cache giving the same texture for
  // the same file name.
  auto face = [](int n) { return engine::TextureCache::getInstance()->addImage("face0_" + std::to_string(n) + ".png"); };
  EXPECT_EQ(faceShown(), face(0));

  // The demo's "2" turns to face 1 at 0.1 s, "3" to face 2; the idle after them lays face 0.
  tapCard(rightTag());
  // Looks 0.1 s after the turn to face 1; the next advance goes past the end of the animation,
  // back to the idle.
  advance(0.2f);
  EXPECT_EQ(faceShown(), face(1));
  advance(1.0f);
  EXPECT_EQ(faceShown(), face(0));
  ASSERT_TRUE(waitForQuestion(4));
  tapCard(wrongTag());
  advance(0.2f);
  EXPECT_EQ(faceShown(), face(2));
}

}  // namespace
