#pragma once
// The teacher played through the harness: a fresh start of the game with the menu's
// settings, a fixed wall clock (so the job's draws repeat) and the shuffles started
// afresh (so the students' order repeats).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/LogoScene.h"
#include "app/SceneFactory.h"
#include "common/GameRandom.h"
#include "common/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/GameTeacher.h"
#include "host/TestHost.h"
#include "support/GameTest.h"

class TeacherTest : public engine_test::GameTest {
 protected:
  static constexpr float kCentreX = 512, kCentreY = 307;

  void SetUp() override {
    GameTest::SetUp();
    installSceneFactory();
    engine::SimpleAudioEngine::end();
    engine::AudioEngine::end();
    Util::destroyInstance();
    host.answer("isWifiConnectedJNI", false);
    host.answer("isNetWorkConnectedJNI", false);
    host.install();
    LogoScene::initGameType();
    Util::getInstance()->gameIndex = GAME_TEACHER;
    GameRandom::restartShuffles();
  }

  void TearDown() override {
    GameTest::TearDown();
    host.uninstall();
    engine::SimpleAudioEngine::end();
    engine::AudioEngine::end();
    Util::destroyInstance();
  }

  GameTeacher* openJob() {
    runScene(GameTeacher::createScene());
    return job();
  }
  GameTeacher* job() const {
    auto found = findAll<GameTeacher>();
    return found.size() == 1 ? found[0] : nullptr;
  }
  void startPlay() {
    advance(1.2f);
    tap(kCentreX, kCentreY);
    advance(1.1f);
  }

  bool waitFor(const std::function<bool()>& condition, float limit) {
    for (double end = elapsed() + limit; elapsed() < end; tick())
      if (condition()) return true;
    return condition();
  }
  int timesPlayed(const std::string& file) const {
    int n = 0;
    for (const std::string& f : soundFiles())
      n += f == file || (f.size() > file.size() && f.compare(f.size() - file.size(), file.size(), file) == 0 &&
                         f[f.size() - file.size() - 1] == '/');
    return n;
  }
  static engine::RecordingAudioDevice* device() { return engine::RecordingAudioDevice::fromCurrent(); }
  static bool shows(engine::Sprite* sprite, const std::string& frame) {
    engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    return sprite && f && sprite->isFrameDisplayed(f);
  }
  engine::Sprite* slotRowItem(int k) const {
    for (auto* sprite : findAll<engine::Sprite>()) {
      if (sprite->getTag() != 10 + k || !sprite->getParent()) continue;
      auto* first = dynamic_cast<engine::Sprite*>(sprite->getParent()->getChildByTag(0));
      if (shows(first, "item_slot.png")) return sprite;
    }
    return nullptr;
  }

  host::TestHost host;
};

// What a child sees of the lesson, and a child's hand on the cards.
class LessonTest : public TeacherTest {
 protected:
  static constexpr const char* kFolder = "game2_6_en/";
  // Entering places, by student id 1 .. 4, as the classroom (which spans the window) has them.
  static constexpr float kEntering[4][2] = {{39, 300}, {33, 294}, {46, 301}, {44, 316}};
  static constexpr const char* kVoices[4] = {"bosi", "vusko", "mibble", "zoka"};

  GameTeacher* openAndStart() {
    GameTeacher* teacher = openJob();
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
