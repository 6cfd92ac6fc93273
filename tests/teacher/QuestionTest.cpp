// The question maker alone: what each student is asked, what the four cards show and
// which reward card a right answer pays, over many draws and on scripted ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "games/GameTeacher.h"

namespace {

// Enough draws for the checks that expect every possible answer, word or card to turn up at least
// once.
constexpr int kDraws = 10000;

// The game's own chance, started at a fixed seed.
TeacherDice seededDice(unsigned seed) {
  // The seed is state of the whole process, so each test that draws by chance seeds it anew and
  // does not depend on the tests run before it. NoQuestionDrawsTheValueOfTheOneBefore also calls
  // std::rand itself, under the same seed.
  std::srand(seed);
  return TeacherDice::game();
}

// Draws in the order given; shuffles leave the order as it is.
struct ScriptedDice {
  std::deque<int> draws;
  // The returned dice keep a pointer to this object, so the script must outlive them. A draw
  // beyond the script is reported and gives 0, because front() on an empty deque is undefined; a
  // scripted number outside the asked range is reported too.
  TeacherDice dice() {
    return {[this](int range) {
              EXPECT_FALSE(draws.empty()) << "a draw more than the script holds";
              if (draws.empty()) return 0;
              int d = draws.front();
              draws.pop_front();
              EXPECT_LT(d, range);
              return d;
            },
            [](std::vector<int>&) {}};
  }
};

// Gives -1 when the frame belongs to another word. "d_number_8.png" with "number" gives 8, as atoi
// stops at the dot; a name without digits there gives 0, so callers ask for at least 1.
int numberOn(const std::string& frame, const char* word) {
  const std::string prefix = std::string("d_") + word + "_";
  if (frame.compare(0, prefix.size(), prefix) != 0) return -1;
  return std::atoi(frame.c_str() + prefix.size());
}

// "e_animal_<name>_<stage>.png" split.
bool animalOn(const std::string& frame, std::string& name, int& stage) {
  // The width 31 leaves room for the closing zero in 32 bytes, and the letter set stops at the
  // underscore: "e_animal_frog_2.png" gives "frog" and 2.
  char buf[32];
  if (std::sscanf(frame.c_str(), "e_animal_%31[a-z]_%d.png", buf, &stage) != 2) return false;
  name = buf;
  return true;
}

// What every question shares: a blank on the board, four different cards, the right one
// at correctTag, and its picture the one that takes the blank's place.
void expectWellFormed(const TeacherQuestion& q) {
  // A picture counts only when it has both the blank's tag and the blank's frame, so one with the
  // tag alone makes the sum wrong.
  int blanks = 0;
  for (const auto& p : q.board) blanks += p.tag == GameTeacher::kBlankTag && p.frame == "c_symbol_5.png";
  EXPECT_EQ(blanks, 1);
  std::set<std::string> cards(std::begin(q.cards), std::end(q.cards));
  EXPECT_EQ(cards.size(), 4u) << q.cards[0] << " " << q.cards[1] << " " << q.cards[2] << " " << q.cards[3];
  // Tags run from 1 and the array from 0. These two are ASSERTs because the next line uses the tag
  // as an index; they leave only this helper, and the calling test goes on.
  ASSERT_GE(q.correctTag, 1);
  ASSERT_LE(q.correctTag, 4);
  EXPECT_EQ(q.answerFrameName, q.cards[q.correctTag - 1]);
}

// One row of the sums' table. `max` is the largest total of an addition and the largest first
// operand of a subtraction, and `words` are the picture names that the operands may use. Student 3
// has no row, being asked about colours and animals.
struct ArithmeticCase {
  int student;
  int phase;
  int max;
  std::set<std::string> words;
};

const ArithmeticCase kArithmetic[] = {
    {1, GameTeacher::PHASE_FIRST_QUESTION, 10, {"number"}},
    {1, GameTeacher::PHASE_SECOND_QUESTION, 10, {"number"}},
    {2, GameTeacher::PHASE_FIRST_QUESTION, 5, {"apple", "orange"}},
    {2, GameTeacher::PHASE_SECOND_QUESTION, 5, {"apple", "orange"}},
    {4, GameTeacher::PHASE_FIRST_QUESTION, 5, {"bread", "cookie"}},
    {4, GameTeacher::PHASE_SECOND_QUESTION, 5, {"bread", "cookie"}},
};

TEST(TeacherQuestion, SumsStayInTheirStudentsRangeAndNeverRepeatTheFirstOperand) {
  for (const ArithmeticCase& c : kArithmetic) {
    SCOPED_TRACE("student " + std::to_string(c.student) + " phase " + std::to_string(c.phase));
    const bool addition = c.phase == GameTeacher::PHASE_FIRST_QUESTION;
    // Each row gets a seed of its own, so a failure in one can be repeated without the others.
    TeacherDice dice = seededDice(1234 + c.student * 10 + c.phase);
    std::set<std::string> wordsSeen;
    std::set<int> answersSeen;
    // -1 stands for no question before; no operand can equal it.
    int last = -1;
    for (int i = 0; i < kDraws; ++i) {
      const TeacherQuestion q = makeTeacherQuestion(c.student, c.phase, last, dice);
      // First operand, sign, second operand, equals sign and blank.
      ASSERT_EQ(q.board.size(), 5u);
      expectWellFormed(q);
      std::string word;
      for (const std::string& w : c.words)
        if (numberOn(q.board[0].frame, w.c_str()) > 0) word = w;
      ASSERT_FALSE(word.empty()) << q.board[0].frame;
      wordsSeen.insert(word);
      const int a = numberOn(q.board[0].frame, word.c_str());
      // Read with the first operand's word, so a second operand showing another word gives -1 and
      // fails the check for at least 1 below.
      const int b = numberOn(q.board[2].frame, word.c_str());
      EXPECT_EQ(q.board[1].frame, addition ? "c_symbol_1.png" : "c_symbol_2.png");
      EXPECT_NE(a, last) << "the first operand repeated";
      EXPECT_EQ(q.value, a);
      EXPECT_GE(b, 1);
      const int answer = addition ? a + b : a - b;
      answersSeen.insert(answer);
      // With max 5, sums run from 2 (1 + 1) to 5 and differences from 1 to 4 (5 - 1).
      EXPECT_GE(answer, addition ? 2 : 1);
      EXPECT_LE(answer, addition ? c.max : c.max - 1);
      EXPECT_EQ(q.cardNumber, answer);
      EXPECT_EQ(q.answerFrameName, "d_number_" + std::to_string(answer) + ".png");
      // The wrong cards too must be numbers the student could meet, not only the right one.
      for (const std::string& card : q.cards) {
        const int n = numberOn(card, "number");
        EXPECT_GE(n, 1) << card;
        EXPECT_LE(n, c.max) << card;
      }
      // Every seventh round forgets the last value, so questions with nothing to avoid are covered
      // as well.
      last = (i % 7 == 0) ? -1 : q.value;
    }
    EXPECT_EQ(wordsSeen, c.words);
    // Both kinds have max - 1 possible answers, 9 for max 10 and 4 for max 5. As the range was
    // checked above, reaching that count means that none is missing.
    EXPECT_EQ(static_cast<int>(answersSeen.size()), c.max - 1) << "every answer comes up";
  }
}

TEST(TeacherQuestion, AColourMixPaysItsPairsCardWhicheverColourComesFirst) {
  struct Mix {
    std::set<std::string> colours;
    std::string result;
    int card;
  };
  // Each mix has its own card number, and the question's value is that same number, so avoiding
  // the last value means avoiding the last mix.
  const Mix mixes[] = {{{"red", "yellow"}, "orange", 12}, {{"yellow", "blue"}, "green", 14},
                       {{"blue", "red"}, "purple", 16}};
  const std::set<std::string> pool = {"red", "blue", "green", "yellow", "purple", "orange"};
  TeacherDice dice = seededDice(99);
  std::set<std::string> firstColours;
  int last = -1;
  for (int i = 0; i < kDraws; ++i) {
    const TeacherQuestion q = makeTeacherQuestion(3, GameTeacher::PHASE_FIRST_QUESTION, last, dice);
    ASSERT_EQ(q.board.size(), 5u);
    expectWellFormed(q);
    // Width 15 fits the 16 bytes with the closing zero.
    char first[16] = {}, second[16] = {};
    ASSERT_EQ(std::sscanf(q.board[0].frame.c_str(), "d_color_%15[a-z].png", first), 1);
    ASSERT_EQ(std::sscanf(q.board[2].frame.c_str(), "d_color_%15[a-z].png", second), 1);
    firstColours.insert(first);
    const Mix* mix = nullptr;
    // Compared as sets, so red + yellow and yellow + red find the same mix. A colour paired with
    // itself would make a set of one and find none.
    for (const Mix& m : mixes)
      if (m.colours == std::set<std::string>{first, second}) mix = &m;
    ASSERT_NE(mix, nullptr) << first << " + " << second;
    EXPECT_EQ(q.cardNumber, mix->card);
    EXPECT_NE(q.value, last) << "the same mix twice";
    EXPECT_EQ(q.value, mix->card);
    EXPECT_EQ(q.answerFrameName, "d_color_" + mix->result + ".png");
    for (const std::string& card : q.cards) {
      char colour[16] = {};
      ASSERT_EQ(std::sscanf(card.c_str(), "d_color_%15[a-z].png", colour), 1) << card;
      EXPECT_TRUE(pool.count(colour)) << card;
    }
    last = (i % 5 == 0) ? -1 : q.value;
  }
  EXPECT_EQ(firstColours, std::set<std::string>({"red", "yellow", "blue"}));
}

TEST(TeacherQuestion, AllFourAnimalCardsShowTheAskedStageOfFourAnimals) {
  // The offsets go up by 2 because each animal has two stages, and each stage has a reward card.
  const std::pair<const char*, int> offsets[] = {{"butterfly", 0}, {"cock", 2}, {"frog", 4}, {"lion", 6}, {"deer", 8}};
  TeacherDice dice = seededDice(7);
  int last = -1;
  std::set<int> cardsSeen;
  for (int i = 0; i < kDraws; ++i) {
    const TeacherQuestion q = makeTeacherQuestion(3, GameTeacher::PHASE_SECOND_QUESTION, last, dice);
    ASSERT_EQ(q.board.size(), 3u);
    expectWellFormed(q);
    std::string shownName;
    int shown = 0;
    ASSERT_TRUE(animalOn(q.board[0].frame, shownName, shown)) << q.board[0].frame;
    EXPECT_EQ(q.value, shown - 1);
    EXPECT_NE(q.value, last) << "the same stage shown twice";
    // Turns 1 into 2 and 2 into 1: the question always asks for the stage that is not shown.
    const int asked = 3 - shown;
    // A picture's place depends on its stage and not on its part in the question: stage 1 is at
    // 143 and stage 2 at 408. When stage 2 is shown, the blank is therefore on the left.
    EXPECT_EQ(q.board[0].x, shown == 1 ? 143 : 408);
    EXPECT_EQ(q.board[0].scale, 1.2f);
    EXPECT_EQ(q.board[2].x, asked == 1 ? 143 : 408) << "the blank at the asked stage";
    std::set<std::string> names;
    for (const std::string& card : q.cards) {
      std::string name;
      int stage = 0;
      ASSERT_TRUE(animalOn(card, name, stage)) << card;
      EXPECT_EQ(stage, asked) << card;
      names.insert(name);
    }
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(q.answerFrameName, "e_animal_" + shownName + "_" + std::to_string(asked) + ".png");
    int offset = -1;
    for (const auto& o : offsets)
      if (shownName == o.first) offset = o.second;
    // A frog asked at stage 2 pays 16 + 2 + 4 = 22. The lowest is the butterfly's stage 1 with 17,
    // the highest the deer's stage 2 with 26.
    EXPECT_EQ(q.cardNumber, 16 + asked + offset);
    cardsSeen.insert(q.cardNumber);
    // With only two stages, a remembered value leaves just the other one, so the stages would
    // simply take turns; every third round drops it to let chance decide again.
    last = (i % 3 == 0) ? -1 : q.value;
  }
  EXPECT_EQ(cardsSeen, std::set<int>({17, 18, 19, 20, 21, 22, 23, 24, 25, 26}));
}

// One value guards every kind: after an animal that showed stage 2 (value 1) no sum
// starts with 1, and so on through a play's mixed run of questions.
TEST(TeacherQuestion, NoQuestionDrawsTheValueOfTheOneBefore) {
  TeacherDice dice = seededDice(42);
  // Pairs of student and phase, covering all four students with two phases each.
  const int kinds[][2] = {{1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {3, 3}, {4, 2}, {4, 3}};
  int last = -1;
  int sumsAfterStageTwo = 0;
  for (int i = 0; i < kDraws; ++i) {
    const int* kind = kinds[std::rand() % 8];
    const TeacherQuestion q = makeTeacherQuestion(kind[0], kind[1], last, dice);
    EXPECT_NE(q.value, last) << "student " << kind[0] << " phase " << kind[1];
    // Counts the sums asked right after a value of 1, the case where an operand could clash with a
    // stage index. Student 3 is left out because that student gets no sums.
    sumsAfterStageTwo += last == 1 && kind[0] != 3;
    last = q.value;
  }
  // Makes sure that the clash was really put to the test and the check above did not pass for want
  // of cases.
  EXPECT_GT(sumsAfterStageTwo, 100);
}

// Scripted draws: the board's layout and the cards, picture by picture.
TEST(TeacherQuestion, BoardsAreLaidOutAsDrawn) {
  using Picture = TeacherQuestion::BoardPicture;
  // The size is an ASSERT because the loop indexes both lists; on failure it leaves only the
  // lambda, and the checks after the call still run.
  auto expectBoard = [](const TeacherQuestion& q, const std::vector<Picture>& board) {
    ASSERT_EQ(q.board.size(), board.size());
    for (size_t i = 0; i < board.size(); ++i) {
      EXPECT_EQ(q.board[i].frame, board[i].frame) << i;
      EXPECT_EQ(q.board[i].x, board[i].x) << i;
      EXPECT_EQ(q.board[i].scale, board[i].scale) << i;
      EXPECT_EQ(q.board[i].tag, board[i].tag) << i;
    }
  };
  {
    // a = 1 + 4, b = 1 + 2; the word of student 2 by the third draw.
    ScriptedDice script{{4, 2}};
    TeacherDice dice = script.dice();
    TeacherQuestion q = makeTeacherQuestion(1, GameTeacher::PHASE_FIRST_QUESTION, -1, dice);
    expectBoard(q, {{"d_number_5.png", 89, 0.85f, -1},
                    {"c_symbol_1.png", 178, 1, -1},
                    {"d_number_3.png", 267, 0.85f, -1},
                    {"c_symbol_3.png", 354, 1, -1},
                    {"c_symbol_5.png", 442, 1, 1000}});
    // 5 + 3 = 8. As the scripted shuffle changes nothing, the right card stays in first place,
    // with 1 expected second and 3 fourth.
    EXPECT_EQ(q.cardNumber, 8);
    EXPECT_EQ(q.correctTag, 1);
    EXPECT_EQ(q.cards[1], "d_number_1.png");
    EXPECT_EQ(q.cards[3], "d_number_3.png");
  }
  {
    // a = 2 + 3 is the last value, drawn again: 2 + 1; b = 1 + 1; "orange" by 1.
    ScriptedDice script{{3, 1, 1, 1}};
    TeacherDice dice = script.dice();
    TeacherQuestion q = makeTeacherQuestion(2, GameTeacher::PHASE_SECOND_QUESTION, 5, dice);
    EXPECT_EQ(q.board[0].frame, "d_orange_3.png");
    EXPECT_EQ(q.board[1].frame, "c_symbol_2.png");
    EXPECT_EQ(q.board[2].frame, "d_orange_2.png");
    EXPECT_EQ(q.cardNumber, 1);
    EXPECT_EQ(q.value, 3);
    // An empty script shows that all four draws were used, the repeated one for the first operand
    // among them.
    EXPECT_TRUE(script.draws.empty());
  }
  {
    // Pair 0 swapped; with 12 the last card it is drawn again as pair 1 in the table's order.
    ScriptedDice first{{0, 1}};
    TeacherDice dice = first.dice();
    TeacherQuestion q = makeTeacherQuestion(3, GameTeacher::PHASE_FIRST_QUESTION, -1, dice);
    EXPECT_EQ(q.board[0].frame, "d_color_yellow.png");
    EXPECT_EQ(q.board[2].frame, "d_color_red.png");
    EXPECT_EQ(q.cardNumber, 12);
    ScriptedDice again{{0, 1, 1}};
    // Dice point into the script they came from, so the second script needs its own.
    dice = again.dice();
    q = makeTeacherQuestion(3, GameTeacher::PHASE_FIRST_QUESTION, 12, dice);
    expectBoard(q, {{"d_color_yellow.png", 89, 0.85f, -1},
                    {"c_symbol_1.png", 178, 1, -1},
                    {"d_color_blue.png", 267, 0.85f, -1},
                    {"c_symbol_3.png", 354, 1, -1},
                    {"c_symbol_5.png", 442, 1, 1000}});
    EXPECT_EQ(q.cardNumber, 14);
    EXPECT_EQ(q.answerFrameName, "d_color_green.png");
  }
  {
    // Stage index 1 was shown last: it turns to 0, so stage 1 is shown and 2 asked.
    ScriptedDice script{{1}};
    // The script holds a single draw, so turning the stage over must not ask for another; a second
    // draw would be reported as a failure.
    TeacherDice dice = script.dice();
    TeacherQuestion q = makeTeacherQuestion(3, GameTeacher::PHASE_SECOND_QUESTION, 1, dice);
    expectBoard(q, {{"e_animal_butterfly_1.png", 143, 1.2f, -1},
                    {"c_symbol_4.png", 278, 1, -1},
                    {"c_symbol_5.png", 408, 1, 1000}});
    // The butterfly's offset is 0, so asking for stage 2 gives 16 + 2 + 0 = 18.
    EXPECT_EQ(q.cardNumber, 18);
    EXPECT_EQ(q.value, 0);
    EXPECT_EQ(q.cards[1], "e_animal_cock_2.png");
  }
}

}  // namespace
