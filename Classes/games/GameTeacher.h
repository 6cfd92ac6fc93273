#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "framework/GameScene.h"

namespace engine {
class Event;
class Menu;
class Node;
class Scene;
class SkeletonAnimation;
class Sprite;
class Touch;
}  // namespace engine

// One question on the blackboard and its four answer cards, drawn for a student and a
// lesson phase. Pure: everything it draws comes from the random source it is given.
struct TeacherQuestion {
  // A picture of the blackboard's row, centred at x (the row's y is fixed by the board).
  struct BoardPicture {
    std::string frame;
    float x = 0;
    float scale = 1;
    int tag = -1;  // 1000 for the blank
  };
  std::vector<BoardPicture> board;
  // Card k + 1 shows cards[k].
  std::string cards[4];
  int correctTag = 0;          // 1 .. 4
  std::string answerFrameName;  // the right answer's picture
  int cardNumber = 0;           // the reward card, "%d.png"
  int value = 0;                // guards the next question against a repeat
};

// Where the question maker's chance comes from: rand() % range, and the shuffle.
struct TeacherDice {
  std::function<int(int range)> draw;
  std::function<void(std::vector<int>& entries)> shuffle;
  // The game's own: GameRandom's draws and shuffles.
  static TeacherDice game();
};

// Students 1, 2 and 4 add in phase 2 and subtract in phase 3; student 3 mixes colours in
// phase 2 and names an animal's other life stage in phase 3. `lastValue` is the value the
// question before drew (-1 for none).
TeacherQuestion makeTeacherQuestion(int student, int phase, int lastValue, TeacherDice& dice);

// The teacher: the hero stands at the right of the classroom wearing the hero's face.
// Four students come in one after another in a shuffled order, sit at the desk and get
// two questions each on the blackboard; the child answers by tapping one of four cards.
// A right answer pays a card; a wrong one brings a new question of the same kind. The
// eighth right answer ends the play.
class GameTeacher : public GameScene {
 public:
  static constexpr int kStudentCount = 4;
  static constexpr int kRightAnswersToEnd = 8;
  // Children of the game by tag.
  static constexpr int kBlackboardTag = 0;
  static constexpr int kAnswerPanelTag = 1;
  static constexpr int kDeskTag = 100;
  // The blackboard's child where the answer belongs.
  static constexpr int kBlankTag = 1000;

  // lessonPhase
  enum LessonPhase {
    PHASE_ENTER = 1,
    PHASE_FIRST_QUESTION = 2,
    PHASE_SECOND_QUESTION = 3,
    PHASE_LEAVE = 4,
  };

  // teacherCallBack's codes: a card tap, or the track of a finished animation.
  enum EventCode {
    EVENT_ENTERED = 0,      // the entering walk (track 0)
    EVENT_CARD_TAPPED = 1,  // an answer card
    EVENT_RIGHT_DONE = 2,   // a pass of the student's "2_2" (track 2)
    EVENT_WRONG_DONE = 3,   // a pass of the student's "2_3" (track 3)
    EVENT_LEFT = 4,         // the leaving walk (track 4)
    EVENT_TEACHER_DONE = 10,  // the teacher's "2" or "3" (track 10)
    EVENT_SHOW_CARDS = 99,
    EVENT_IDLE = 999,       // every pass of an idle loop; ignored
  };

  static engine::Scene* createScene();
  bool init() override;

  // --- Set-up and the play's start
  void addCache();
  void gameBegin() override;
  void initGame();
  void makeBg();

  // --- The lesson
  void makeStep();
  void menuCallback(engine::Ref* card);
  void teacherCallBack(engine::Node* node, int code, int n);
  void endGame();
  void setFaceSlot(int) {}

  // --- Touch: all play input comes through the cards.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  // --- What the lesson stands at, for a look from outside
  int studentInClass() const;
  int getCorrectCount() const { return correctCount; }
  int getLessonPhase() const { return lessonPhase; }
  int getCorrectTag() const { return correctTag; }
  const int* getStudentOrder() const { return studentOrder; }
  engine::Menu* getAnswerMenu() const { return answerMenu; }

 private:
  void buildQuestion();
  void showRightAnswer();
  void playVoice(int voice);
  engine::SkeletonAnimation* makeStudent(const char* suffix, const engine::Vec2& at, engine::Node* parent);
  static void resetSkeleton(engine::SkeletonAnimation* skeleton);
  engine::Node* blackboard() const;
  engine::Node* answerPanel() const;

  engine::Size winSize;
  int heroIdx = 0;
  int correctCount = 0;
  int studentIndex = 1;
  int lessonPhase = PHASE_ENTER;
  int studentOrder[kStudentCount] = {1, 2, 3, 4};
  int correctTag = 0;
  int lastValue = -1;
  std::string _correctName;
  std::string answerFrameName;
  engine::Sprite* classroomBg = nullptr;
  engine::SkeletonAnimation* teacherSkeleton = nullptr;
  engine::SkeletonAnimation* enteringStudent = nullptr;
  engine::SkeletonAnimation* seatedStudent = nullptr;
  engine::SkeletonAnimation* leavingStudent = nullptr;
  engine::Menu* answerMenu = nullptr;
};
