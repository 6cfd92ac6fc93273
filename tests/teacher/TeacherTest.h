#pragma once
// The teacher played through the job fixture, and what a child sees of the lesson.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Util.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/GameTeacher.h"
#include "support/JobTest.h"

class TeacherTest : public engine_test::JobTest {
 protected:
  TeacherTest() : JobTest(GAME_TEACHER) {}

  GameTeacher* openTeacher() {
    openJob();
    return job();
  }
  GameTeacher* job() const { return JobTest::job<GameTeacher>(); }
};

// What a child sees of the lesson, and a child's hand on the cards.
class LessonTest : public TeacherTest {
 protected:
  static constexpr const char* kFolder = "game2_6_en/";
  // Entering places, by student id 1 .. 4, as the classroom (which spans the window) has them.
  static constexpr float kEntering[4][2] = {{39, 300}, {33, 294}, {46, 301}, {44, 316}};
  static constexpr const char* kVoices[4] = {"bosi", "vusko", "mibble", "zoka"};

  GameTeacher* openAndStart() {
    GameTeacher* teacher = openTeacher();
    startPlay();
    return teacher;
  }

  engine::Menu* answerMenu() const { return job() ? job()->getAnswerMenu() : nullptr; }
  engine::MenuItemSprite* card(int tag) const {
    engine::Menu* menu = answerMenu();
    return menu ? menu->getChildByTag<engine::MenuItemSprite*>(tag) : nullptr;
  }
  // The cards are up and take a tap.
  bool questionUp() const {
    engine::Menu* menu = answerMenu();
    return menu && menu->isEnabled() && isShown(menu);
  }
  bool waitForQuestion(float limit = 8) { return waitFor([this] { return questionUp(); }, limit); }
  int rightTag() const { return job()->getCorrectTag(); }
  int wrongTag() const { return rightTag() % 4 + 1; }
  void tapCard(int tag) { tap(card(tag)); }

  // The student walking in, by its place; 0 when none.
  int studentWalkingIn() const {
    for (auto* skeleton : findAll<engine::SkeletonAnimation>()) {
      engine::TrackEntry* walk = skeleton->getCurrent(0);
      if (!walk || !isShown(skeleton)) continue;
      for (int id = 1; id <= 4; ++id)
        if (skeleton->getPosition() == engine::Vec2(kEntering[id - 1][0], kEntering[id - 1][1])) return id;
    }
    return 0;
  }

  // The voice files of a student heard so far: 1 .. 6.
  std::string voice(int student, int n) const {
    return std::string(kFolder) + "snd_" + kVoices[student - 1] + std::to_string(n) + ".mp3";
  }

  struct Play {
    std::vector<int> students;       // in the order they walked in
    std::vector<double> cardsAt;     // when each reward card's sound started
    std::vector<int> rightVoices;    // 3 or 4, per right answer
    int wrongTaps = 0;
    double endingAt = -1;
    bool fifthStudent = false;
  };

  // Answers every question right (after `wrongFirst` wrong taps on each), until the
  // ending music starts or `limit` seconds pass.
  Play playToEnding(float limit, int wrongFirst = 0) {
    Play play;
    int lastWalking = 0;
    int wrongsLeft = wrongFirst;
    int cardSounds = 0;
    for (double end = elapsed() + limit; elapsed() < end; tick()) {
      const int walking = studentWalkingIn();
      if (walking && walking != lastWalking) {
        if (play.students.size() == 4) play.fifthStudent = true;
        play.students.push_back(walking);
      }
      lastWalking = walking;
      if (timesPlayed(std::string(kFolder) + "card_0.mp3") > cardSounds) {
        ++cardSounds;
        play.cardsAt.push_back(elapsed());
        if (play.cardsAt.size() > 8) break;  // a play gone wrong: no slot for more
      }
      if (played("sound/end.mp3")) {
        play.endingAt = elapsed();
        break;
      }
      if (!questionUp()) continue;
      if (wrongsLeft > 0) {
        --wrongsLeft;
        ++play.wrongTaps;
        tapCard(wrongTag());
        continue;
      }
      wrongsLeft = wrongFirst;
      const int student = job()->studentInClass();
      const int before[2] = {timesPlayed(voice(student, 3)), timesPlayed(voice(student, 4))};
      tapCard(rightTag());
      if (timesPlayed(voice(student, 3)) > before[0]) play.rightVoices.push_back(3);
      if (timesPlayed(voice(student, 4)) > before[1]) play.rightVoices.push_back(4);
    }
    return play;
  }
};
