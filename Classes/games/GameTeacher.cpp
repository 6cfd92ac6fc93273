/*
 * Runs a lesson in which students come in one at a time, in shuffled order, and the child answers
 * each one's questions by tapping one of four cards. lessonPhase and studentIndex hold the place
 * in the lesson. makeStep stages the current phase, and teacherCallBack moves it on when a card is
 * tapped or an animation completes, until enough right answers lead to endGame. Each animation
 * plays on the track numbered by its event code, so a finished track tells teacherCallBack what
 * happened. The question makers touch no scene: they take their chance from a TeacherDice and
 * return a TeacherQuestion, which buildQuestion puts on show.
 */
#include "games/GameTeacher.h"

#include <algorithm>
#include <iterator>

#include "common/GameRandom.h"
#include "common/Util.h"
#include "engine/engine.h"
#include "framework/JobKit.h"

namespace {

using engine::Vec2;

// --- Students, by id 1 .. 4: the name of their files, the one their voices are spelled
// with, and their places (y counted down from the window's top). Entering and seated
// places are on the classroom, leaving places on the game.
struct StudentRow {
  const char* name;
  const char* voice;
  float enterX, enterY;
  float seatX, seatY;
  float leaveX, leaveY;
};
// Row k holds student id k + 1, so lookups use id - 1 and an id of 0 must not reach this table.
constexpr StudentRow kStudents[GameTeacher::kStudentCount] = {
    {"bonsy", "bosi", 39, 314, 178, 308, 175, 314},
    {"vusko", "vusko", 33, 320, 185, 316, 167, 320},
    {"mibble", "mibble", 46, 313, 179, 313, 175, 313},
    {"zoka", "zoka", 44, 298, 184, 300, 176, 298},
};

// The answer cards' x on the answer panel, by tag 1 .. 4.
constexpr float kCardXs[] = {216, 416, 613, 812};

// --- Questions

// Arithmetic by student id (student 3 asks no sums): the largest value and the words of
// the operand pictures "d_%s_%d.png".
struct ArithmeticRow {
  int max;
  const char* words[2];
  int wordCount;
};
// The third row only keeps the index at id - 1; makeTeacherQuestion sends student 3 to colours and
// animals before this table is read.
constexpr ArithmeticRow kArithmetic[GameTeacher::kStudentCount] = {
    {10, {"number", nullptr}, 1},
    {5, {"apple", "orange"}, 2},
    {0, {nullptr, nullptr}, 0},
    {5, {"bread", "cookie"}, 2},
};

struct ColourMix {
  const char* first;
  const char* second;
  const char* result;
  // Number of the card picture that is won, "12.png" for orange. It is also the value remembered
  // to keep the same mix from coming twice running.
  int card;
};
constexpr ColourMix kColourMixes[] = {
    {"red", "yellow", "orange", 12},
    {"yellow", "blue", "green", 14},
    {"blue", "red", "purple", 16},
};
// The wrong colours come from here, in this order before the shuffle.
const char* const kColourPool[] = {"red", "blue", "green", "yellow", "purple", "orange"};

// An animal's card is 16 + the asked stage + its offset.
struct AnimalRow {
  const char* name;
  // Even offsets give each animal a pair of cards, one per asked stage: 17 and 18 for the
  // butterfly, up to 25 and 26 for the deer, so none meets the 16 of the last colour mix.
  int cardOffset;
};
constexpr AnimalRow kAnimals[] = {
    {"butterfly", 0}, {"cock", 2}, {"deer", 8}, {"frog", 4}, {"lion", 6},
};

constexpr int kBlankTag = GameTeacher::kBlankTag;

// The four answers: the right one first, then the first three of the shuffled pool that
// differ from it and are not empty (0); then the four shuffled. Entries are the kind's
// own numbers.
std::vector<int> fourAnswers(int right, std::vector<int> pool, TeacherDice& dice) {
  // pool is a copy, so the caller's list keeps its order. It needs three different non-empty
  // entries besides the right one, or fewer than four answers come back. With right = 5 and a pool
  // shuffled to 0, 3, 5, 1, 0, 4, the answers are 5, 3, 1, 4 before the last shuffle.
  dice.shuffle(pool);
  std::vector<int> answers = {right};
  for (int entry : pool) {
    if (answers.size() == 4) break;
    if (entry != 0 && entry != right) answers.push_back(entry);
  }
  dice.shuffle(answers);
  return answers;
}

// Tags count from 1, as on the menu's cards, so a right answer at k = 2 gives correctTag 3. The
// answers have to differ from each other: if the right one came twice, the later place would win
// and the other card would count as wrong.
void putOnCards(TeacherQuestion& q, const std::vector<int>& answers, int right,
                const std::function<std::string(int)>& frameOf) {
  for (size_t k = 0; k < answers.size() && k < std::size(q.cards); ++k) {
    q.cards[k] = frameOf(answers[k]);
    if (answers[k] == right) {
      q.correctTag = static_cast<int>(k) + 1;
      q.answerFrameName = q.cards[k];
    }
  }
}

// The operands' row shared by sums and colour mixes: a sign between them, the sign before
// the blank, and the blank.
void operandRow(TeacherQuestion& q, const std::string& first, const char* sign, const std::string& second) {
  // Only the blank has a tag other than -1, which is how showRightAnswer finds it later.
  q.board = {
      {first, 89, 0.85f, -1},       {sign, 178, 1, -1},
      {second, 267, 0.85f, -1},     {"c_symbol_3.png", 354, 1, -1},
      {"c_symbol_5.png", 442, 1, kBlankTag},
  };
}

// The first operand is drawn so that the second can be at least 1 and the result stays within 1 ..
// max. With max 5, a sum may draw a = 3 and then b from 1 .. 2, giving 4 or 5; a subtraction may
// draw a = 4 and then b from 1 .. 3, giving 3 down to 1.
TeacherQuestion arithmeticQuestion(int student, bool addition, int lastValue, TeacherDice& dice) {
  TeacherQuestion q;
  const ArithmeticRow& row = kArithmetic[student - 1];
  const int max = row.max;
  int a = 0, b = 0, answer = 0;
  if (addition) {
    // Draws again until the first operand differs from the last question's value. max has to be 3
    // or more: with 2 there is a single value to draw, and the loop would not end if that was the
    // last one.
    do a = 1 + dice.draw(max - 1);
    while (a == lastValue);
    b = 1 + dice.draw(max - a);
    answer = a + b;
  } else {
    do a = 2 + dice.draw(max - 1);
    while (a == lastValue);
    b = 1 + dice.draw(a - 1);
    answer = a - b;
  }
  // One word serves both operands, so apples are added to apples and not to oranges.
  const char* word = row.wordCount > 1 ? row.words[dice.draw(2)] : row.words[0];
  operandRow(q, engine::format("d_%s_%d.png", word, a), addition ? "c_symbol_1.png" : "c_symbol_2.png",
             engine::format("d_%s_%d.png", word, b));
  q.value = a;
  q.cardNumber = answer;

  // 1 .. max, the pool of five padded with empty entries to ten.
  std::vector<int> pool(10, 0);
  // The pool has ten places, so no max in kArithmetic may exceed 10. The zeros left over are
  // skipped by fourAnswers.
  for (int n = 1; n <= max; ++n) pool[n - 1] = n;
  putOnCards(q, fourAnswers(answer, pool, dice), answer,
             [](int n) { return engine::format("d_number_%d.png", n); });
  return q;
}

TeacherQuestion colourQuestion(int lastValue, TeacherDice& dice) {
  TeacherQuestion q;
  int i = dice.draw(3);
  bool swapped = dice.draw(2) == 1;
  // The mix just asked is known by its card number and drawn again. Sums leave a lastValue of at
  // most 10 and animals 0 or 1, so after those any mix may come.
  while (kColourMixes[i].card == lastValue) {
    i = dice.draw(3);
    swapped = false;
  }
  const ColourMix& mix = kColourMixes[i];
  const std::string first = std::string("d_color_") + (swapped ? mix.second : mix.first) + ".png";
  const std::string second = std::string("d_color_") + (swapped ? mix.first : mix.second) + ".png";
  operandRow(q, first, "c_symbol_1.png", second);
  q.value = mix.card;
  q.cardNumber = mix.card;

  // Colours by their place in the pool, counted from 1 so none is empty.
  int right = 0;
  // Each result in kColourMixes must be spelled as it is in kColourPool. Otherwise right would
  // stay 0 and the lambda below would index the pool with -1.
  std::vector<int> pool;
  for (size_t c = 0; c < std::size(kColourPool); ++c) {
    pool.push_back(static_cast<int>(c) + 1);
    if (std::string(kColourPool[c]) == mix.result) right = static_cast<int>(c) + 1;
  }
  putOnCards(q, fourAnswers(right, pool, dice), right,
             [](int c) { return std::string("d_color_") + kColourPool[c - 1] + ".png"; });
  return q;
}

// Shows an animal at one stage and asks for the same animal at the other. With s = 0, stage 1
// stands at x 143 and the blank for stage 2 at 408; with s = 1 the blank is on the left. All the
// answers are pictures of the asked stage, so only the animal tells them apart.
TeacherQuestion animalQuestion(int lastValue, TeacherDice& dice) {
  TeacherQuestion q;
  int s = dice.draw(2);
  // There are just two values, so flipping is enough to avoid a repeat. After a colour question
  // lastValue is 12 or more and the draw stands.
  if (s == lastValue) s = 1 - s;
  q.value = s;
  const int shown = s + 1;
  const int asked = 3 - shown;
  auto stageX = [](int stage) { return stage == 1 ? 143.0f : 408.0f; };

  // Animals by their place in the table, counted from 1.
  std::vector<int> animals;
  for (size_t n = 0; n < std::size(kAnimals); ++n) animals.push_back(static_cast<int>(n) + 1);
  dice.shuffle(animals);
  const int animal = animals[0];
  const AnimalRow& row = kAnimals[animal - 1];
  q.board = {
      {engine::format("e_animal_%s_%d.png", row.name, shown), stageX(shown), 1.2f, -1},
      {"c_symbol_4.png", 278, 1, -1},
      {"c_symbol_5.png", stageX(asked), 1, kBlankTag},
  };
  // A frog asked for at stage 2 wins card 16 + 2 + 4 = 22.
  q.cardNumber = 16 + asked + row.cardOffset;

  std::vector<int> pool;
  for (size_t n = 0; n < std::size(kAnimals); ++n) pool.push_back(static_cast<int>(n) + 1);
  putOnCards(q, fourAnswers(animal, pool, dice), animal,
             [asked](int n) { return engine::format("e_animal_%s_%d.png", kAnimals[n - 1].name, asked); });
  return q;
}

}  // namespace

// The play's own source of chance. The question makers use draw(range) as an index, so it has to
// return 0 .. range - 1; a TeacherDice built from other functions can steer them to a chosen
// question.
TeacherDice TeacherDice::game() {
  return {[](int range) { return GameRandom::draw(range); },
          [](std::vector<int>& entries) { GameRandom::shuffle(entries); }};
}

// Any phase but the first question's gives the second kind: subtraction, or animals for student 3.
// Student 3 is picked out first because its arithmetic row has a max of 0. An id outside the table
// gets a default TeacherQuestion.
TeacherQuestion makeTeacherQuestion(int student, int phase, int lastValue, TeacherDice& dice) {
  const bool first = phase == GameTeacher::PHASE_FIRST_QUESTION;
  if (student == 3) return first ? colourQuestion(lastValue, dice) : animalQuestion(lastValue, dice);
  if (student < 1 || student > GameTeacher::kStudentCount) return TeacherQuestion();
  return arithmeticQuestion(student, first, lastValue, dice);
}

engine::Scene* GameTeacher::createScene() { return createJobScene<GameTeacher>(); }

// --- Set-up and caches

bool GameTeacher::init() {
  itemScaleIndex = 1;
  itemSlotCount = 8;
  if (!GameScene::init()) return false;

  winSize = engine::Director::getInstance()->getWinSize();
  GameRandom::seedFromClock();
  installTouchListener();

  Util* util = Util::getInstance();
  heroIdx = util->heroIdx;
  // Without the hero's record there are no face data to fill.
  if (heroIdx >= 0 && heroIdx < static_cast<int>(util->idxVector.size()) && util->idxVector[heroIdx])
    Util::makeFaceData(util->idxVector[heroIdx].get());
  loadFaces({0, 1, 2, 4}, 1.0f, FaceFrames::OffsetsOnly);

  addCache();
  initOpeningScene(nullptr);
  scheduleGameSchedule();
  return true;
}

void GameTeacher::addCache() {
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(gamePath + "data_card.plist", gamePath + "data_card.png");
  frames->addSpriteFramesWithFile(gamePath + "data_item.plist", gamePath + "data_item.png");
}

// --- The play's start

void GameTeacher::gameBegin() {
  // This has to come before makeBg, which ends in makeStep and so already reads the student order,
  // studentIndex and lessonPhase.
  initGame();
  makeBg();
  playEffect(gamePath + "narr_01.mp3", false);
}

void GameTeacher::initGame() {
  correctCount = 0;
  studentIndex = 1;
  lessonPhase = PHASE_ENTER;
  // No question leaves -1 behind, so the first one is drawn without restriction.
  lastValue = -1;
  for (int i = 0; i < kStudentCount; ++i) studentOrder[i] = i + 1;
  GameRandom::shuffle(studentOrder);
}

void GameTeacher::makeBg() {
  const float h = winSize.height;

  classroomBg = jobkit::backdrop(engine::Sprite::createWithSpriteFrameName("back.jpg"));
  classroomBg->setPosition(winSize.width / 2, h / 2);
  addChild(classroomBg);

  auto* desk = engine::Sprite::create(gamePath + "a_desk.png");
  desk->setPosition(217, h - 405);
  desk->setTag(kDeskTag);
  // At order 1 the desk is drawn over the classroom and over the students placed in it, who are
  // the backdrop's children. A leaving student is added to the game itself, later and at the same
  // order, and so passes in front of the desk.
  addChild(desk, 1);

  teacherSkeleton = engine::SkeletonAnimation::createWithJsonFile(gamePath + "teacher.json", gamePath + "teacher.atlas", 1);
  teacherSkeleton->setPosition(880, h - 219.5f);
  addChild(teacherSkeleton, 1);
  teacherSkeleton->setToSetupPose();
  teacherSkeleton->setAnimation(EVENT_IDLE, "1", true);
  Util::changeSpineFace(teacherSkeleton, heroIdx, 0, "face0_0");
  teacherSkeleton->setToSetupPose();
  teacherSkeleton->setAnimation(EVENT_IDLE, "1", true);
  engine::SkeletonAnimation* teacher = teacherSkeleton;
  // From here on each animation start puts face 0 back, and events within an animation switch to
  // the face numbered by their int value. The first animation started before this listener was
  // set, hence the direct call above.
  teacher->setStartListener([this, teacher](int) { Util::changeSpineFace(teacher, heroIdx, 0, "face0_0"); });
  teacher->setEventListener([this, teacher](int, const engine::SkeletonEvent& event) {
    Util::changeSpineFace(teacher, heroIdx, event.intValue, "face0_0");
  });
  // The track number is handed on as the event code: what is set on track EVENT_TEACHER_DONE
  // reports EVENT_TEACHER_DONE when it completes.
  teacher->setCompleteListener([this, teacher](int track, int loops) { teacherCallBack(teacher, track, loops); });

  auto* board = engine::Sprite::createWithSpriteFrameName("b.png");
  board->setPosition(519, h - 237);
  board->setTag(kBlackboardTag);
  // Board and panel start out invisible; PHASE_ENTER fades them in and PHASE_LEAVE fades them out
  // again.
  board->setOpacity(0);
  addChild(board, 1);

  auto* panel = engine::Sprite::create(gamePath + "a_1.png");
  panel->setPosition(512, h - 526);
  panel->setTag(kAnswerPanelTag);
  panel->setOpacity(0);
  addChild(panel, 1);

  answerMenu = engine::Menu::create();
  answerMenu->setVisible(false);
  answerMenu->setAnchorPoint(Vec2::ZERO);
  answerMenu->setPosition(Vec2::ZERO);
  panel->addChild(answerMenu);
  const float p = panel->getContentSize().height;
  // The cards are counted with kStudentCount, so kCardXs needs at least that many places. Each
  // card has an empty sprite under tag 0 in both its normal and its pressed picture; buildQuestion
  // only changes the frames of these two.
  for (int k = 0; k < kStudentCount; ++k) {
    auto* normal = engine::Sprite::create(gamePath + "a_2.png");
    auto* pressed = engine::Sprite::create(gamePath + "a_2.png");
    for (engine::Sprite* picture : {normal, pressed}) {
      auto* answer = engine::Sprite::create();
      answer->setPosition(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
      answer->setTag(0);
      picture->addChild(answer);
    }
    auto* card = engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* sender) { menuCallback(sender); });
    // Scaled about its own centre and placed on the card's centre, the pressed picture shrinks in
    // place instead of towards a corner.
    pressed->setScale(0.9f);
    pressed->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    pressed->setPosition(card->getContentSize().width / 2, card->getContentSize().height / 2);
    card->setPosition(kCardXs[k], p - 86);
    card->setTag(k + 1);
    answerMenu->addChild(card);
  }

  makeStep();
}

// --- The lesson

int GameTeacher::studentInClass() const {
  // studentIndex counts from 1.
  if (studentIndex < 1 || studentIndex > kStudentCount) return 0;
  return studentOrder[studentIndex - 1];
}

// Stages the current phase for the student in class. Nothing here waits: a branch starts its
// animations and returns, and the next step comes through teacherCallBack, or for PHASE_LEAVE
// through its own delayed call. Once studentIndex has passed the last student it does nothing.
void GameTeacher::makeStep() {
  const int student = studentInClass();
  engine::log("step = %d", student);
  if (student == 0) return;
  const StudentRow& row = kStudents[student - 1];
  const float h = winSize.height;
  engine::Node* board = blackboard();
  engine::Node* panel = answerPanel();

  switch (lessonPhase) {
    case PHASE_ENTER: {
      // The student before is still seated there.
      classroomBg->removeAllChildren();
      // The seated student went with the backdrop's children, so the pointer has to be cleared
      // too; resetSkeleton and the question phases test it for null.
      seatedStudent = nullptr;
      enteringStudent = makeStudent("_1", Vec2(row.enterX, h - row.enterY), classroomBg);
      engine::SkeletonAnimation* entering = enteringStudent;
      entering->setCompleteListener(
          [this, entering](int track, int loops) { teacherCallBack(entering, track, loops); });
      entering->setToSetupPose();
      entering->setAnimation(EVENT_ENTERED, "animation", false);
      board->removeAllChildren();
      for (engine::Node* node : {board, panel})
        node->runAction(engine::Sequence::create(jobkit::delay(0.5f), engine::FadeIn::create(0.8f), nullptr));
      break;
    }
    case PHASE_FIRST_QUESTION:
    case PHASE_SECOND_QUESTION:
      // A wrong answer comes back here with the phase unchanged. The student's reaction is
      // cleared, the board is refilled and the menu, shut by the tap, opens again.
      resetSkeleton(seatedStudent);
      if (seatedStudent) seatedStudent->setAnimation(EVENT_IDLE, "2_1", true);
      board->removeAllChildren();
      buildQuestion();
      answerMenu->setVisible(true);
      answerMenu->setEnabled(true);
      playVoice(1 + GameRandom::draw(2));
      break;
    case PHASE_LEAVE: {
      resetSkeleton(seatedStudent);
      // Hidden but not removed, the student stays a child of the backdrop until the next
      // PHASE_ENTER, so seatedStudent remains valid until then.
      if (seatedStudent) seatedStudent->setVisible(false);
      leavingStudent = makeStudent("_3", Vec2(row.leaveX, h - row.leaveY), this);
      engine::SkeletonAnimation* leaving = leavingStudent;
      // The local pointer is captured instead of the member, so the report names the skeleton that
      // finished, whatever leavingStudent holds by then.
      leaving->setCompleteListener([this, leaving](int track, int loops) { teacherCallBack(leaving, track, loops); });
      leaving->setToSetupPose();
      leaving->setAnimation(EVENT_LEFT, "animation", false);
      // The phase and the index move on only after makeStudent, which picks its files by the
      // student in class. The delayed makeStep below then finds the next student ready to enter.
      lessonPhase = PHASE_ENTER;
      ++studentIndex;
      board->removeAllChildren();
      answerMenu->setVisible(false);
      for (engine::Node* node : {board, panel}) node->runAction(engine::FadeOut::create(0.8f));
      runAction(jobkit::later(2, [this] { makeStep(); }));
      break;
    }
    default:
      break;
  }
}

void GameTeacher::buildQuestion() {
  TeacherDice dice = TeacherDice::game();
  const TeacherQuestion q = makeTeacherQuestion(studentInClass(), lessonPhase, lastValue, dice);
  // Kept across students as well: what one student's last question leaves here also limits the
  // next student's first draw.
  lastValue = q.value;
  if (studentInClass() == 3 && lessonPhase == PHASE_SECOND_QUESTION) engine::log("sdfbasfb = %d", q.cardNumber);

  engine::Node* board = blackboard();
  const float y = board->getContentSize().height - 113;
  for (const TeacherQuestion::BoardPicture& picture : q.board) {
    auto* sprite = engine::Sprite::createWithSpriteFrameName(picture.frame);
    sprite->setPosition(picture.x, y);
    sprite->setScale(picture.scale);
    sprite->setTag(picture.tag);
    board->addChild(sprite);
  }

  for (int k = 0; k < kStudentCount; ++k) {
    auto* card = answerMenu->getChildByTag<engine::MenuItemSprite*>(k + 1);
    if (!card) continue;
    for (engine::Node* picture : {card->getNormalImage(), card->getSelectedImage()}) {
      if (auto* answer = picture ? picture->getChildByTag<engine::Sprite*>(0) : nullptr)
        answer->setSpriteFrame(q.cards[k]);
    }
  }
  correctTag = q.correctTag;
  answerFrameName = q.answerFrameName;
  _correctName = engine::format("%d.png", q.cardNumber);
}

void GameTeacher::menuCallback(engine::Ref* card) {
  playEffect("sound/ui_base_2.mp3", false);
  teacherCallBack(static_cast<engine::Node*>(card), EVENT_CARD_TAPPED, 0);
}

// Takes the lesson's signals: a tapped card with its node, or a completed animation with its track
// as code and its loop count as n. Signals that arrive while the game is paused are dropped.
void GameTeacher::teacherCallBack(engine::Node* node, int code, int n) {
  if (isPaused) return;
  switch (code) {
    case EVENT_ENTERED: {
      if (enteringStudent) {
        resetSkeleton(enteringStudent);
        enteringStudent->setVisible(false);
        // Removal is put off because this runs inside the skeleton's own complete listener, and
        // removing it at once could free it while it is still being updated.
        enteringStudent->runAction(
            engine::Sequence::create(jobkit::delay(0.5f), engine::RemoveSelf::create(), nullptr));
        enteringStudent = nullptr;
      }
      const StudentRow& row = kStudents[studentInClass() - 1];
      seatedStudent = makeStudent("_2", Vec2(row.seatX, winSize.height - row.seatY), classroomBg);
      engine::SkeletonAnimation* seated = seatedStudent;
      seated->setCompleteListener([this, seated](int track, int loops) { teacherCallBack(seated, track, loops); });
      // The phases must be numbered in playing order (enter, first question, second question,
      // leave), because this line and a right answer both reach the next one by adding 1.
      ++lessonPhase;
      makeStep();
      break;
    }
    case EVENT_CARD_TAPPED:
      resetSkeleton(seatedStudent);
      // Shut at once so that a question takes a single answer; makeStep enables the menu again.
      answerMenu->setEnabled(false);
      if (node && node->getTag() == correctTag) {
        engine::log("good job");
        if (seatedStudent) seatedStudent->setAnimation(EVENT_RIGHT_DONE, "2_2", true);
        resetSkeleton(teacherSkeleton);
        teacherSkeleton->setAnimation(EVENT_TEACHER_DONE, "2", false);
        showRightAnswer();
        // correctCount goes up only when the reaction ends. A student's two right answers
        // therefore find it even and then odd, and play voice 3 and then 4.
        playVoice(3 + correctCount % 2);
        playEffect("sound/snd_jump.mp3", false);
      } else {
        engine::log("Fail");
        if (seatedStudent) seatedStudent->setAnimation(EVENT_WRONG_DONE, "2_3", true);
        resetSkeleton(teacherSkeleton);
        teacherSkeleton->setAnimation(EVENT_TEACHER_DONE, "3", false);
        playVoice(5 + GameRandom::draw(2));
      }
      break;
    case EVENT_RIGHT_DONE:
      // The reaction loops and reports after each round. Only the first may count, since the track
      // runs on through the delay below until makeStep clears it.
      if (n != 1) break;
      ++correctCount;
      engine::log("_correctName = %s", _correctName.c_str());
      showGetItemPopup(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(_correctName), 0);
      ++lessonPhase;
      if (correctCount == kRightAnswersToEnd) {
        answerMenu->setEnabled(false);
        runAction(jobkit::later(4, [this] { endGame(); }));
      } else {
        runAction(jobkit::later(3, [this] { makeStep(); }));
      }
      break;
    case EVENT_WRONG_DONE:
      // A new question of the same kind.
      if (n == 1) makeStep();
      break;
    case EVENT_LEFT:
      if (node) {
        node->setVisible(false);
        node->runAction(engine::Sequence::create(jobkit::delay(0.5f), engine::RemoveSelf::create(), nullptr));
      }
      if (node == leavingStudent) leavingStudent = nullptr;
      break;
    case EVENT_TEACHER_DONE:
      resetSkeleton(teacherSkeleton);
      teacherSkeleton->setAnimation(EVENT_IDLE, "1", true);
      break;
    case EVENT_SHOW_CARDS:
      answerMenu->setVisible(true);
      answerMenu->setEnabled(true);
      break;
    default:  // EVENT_IDLE among them
      break;
  }
}

// The blank shrinks away and the right answer grows in its place.
void GameTeacher::showRightAnswer() {
  engine::Node* board = blackboard();
  engine::Node* blank = board->getChildByTag(kBlankTag);
  if (!blank) return;
  // The blank is shrunk and not removed; it stays on the board beside the answer until makeStep
  // empties the board.
  blank->runAction(engine::Spawn::create(engine::ScaleTo::create(0.5f, 0), engine::FadeOut::create(0.5f), nullptr));
  auto* answer = engine::Sprite::createWithSpriteFrameName(answerFrameName);
  answer->setPosition(blank->getPosition());
  answer->setOpacity(0);
  answer->setScale(0);
  board->addChild(answer, blank->getLocalZOrder());
  answer->runAction(engine::Spawn::create(engine::ScaleTo::create(1, 1), engine::FadeIn::create(1), nullptr));
}

void GameTeacher::endGame() {
  // The list is filled before the first removal, and missing nodes are skipped. answerMenu goes
  // with its panel and the students with the classroom, so their pointers are cleared below as
  // well.
  for (engine::Node* node : {static_cast<engine::Node*>(classroomBg), static_cast<engine::Node*>(teacherSkeleton),
                             blackboard(), answerPanel(), getChildByTag(kDeskTag)}) {
    if (node) node->removeFromParent();
  }
  classroomBg = nullptr;
  teacherSkeleton = nullptr;
  enteringStudent = seatedStudent = nullptr;
  answerMenu = nullptr;
  initEndingScene();
}

// --- Touch

bool GameTeacher::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

// --- Helpers

void GameTeacher::playVoice(int voice) {
  // Voices 1 and 2 go with a new question, 3 and 4 with a right answer, 5 and 6 with a wrong one,
  // as in "snd_bosi3.mp3". A student must be in class, since an id of 0 would index the table with
  // -1.
  const char* name = kStudents[studentInClass() - 1].voice;
  playEffect(engine::format("%ssnd_%s%d.mp3", gamePath.c_str(), name, voice), false);
}

// The suffix picks the skeleton: "_1" enters, "_2" sits and "_3" leaves, so "bonsy" with "_2"
// loads bonsy_2.json and bonsy_2.atlas. The parent owns the result, and the caller sets its
// listener and animation.
engine::SkeletonAnimation* GameTeacher::makeStudent(const char* suffix, const Vec2& at, engine::Node* parent) {
  const std::string name = gamePath + kStudents[studentInClass() - 1].name + suffix;
  auto* student = engine::SkeletonAnimation::createWithJsonFile(name + ".json", name + ".atlas", 1);
  student->setPosition(at);
  parent->addChild(student, 1);
  return student;
}

// Each animation has its own track, so without clearTracks an old loop would play on beside the
// new one and keep reporting its code.
void GameTeacher::resetSkeleton(engine::SkeletonAnimation* skeleton) {
  if (!skeleton) return;
  skeleton->clearTracks();
  skeleton->setToSetupPose();
}

engine::Node* GameTeacher::blackboard() const { return getChildByTag(kBlackboardTag); }
engine::Node* GameTeacher::answerPanel() const { return getChildByTag(kAnswerPanelTag); }
