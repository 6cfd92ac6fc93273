#pragma once
// A job in the frame, played through the harness: a fresh start of the game, the menu's
// settings (subject 2, continuous play on), a host without a network so the way back to
// the menu stays offline, and the move on to the next job building test jobs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/SceneTable.h"
#include "common/ToastBox.h"
#include "common/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "frame/GameSceneAccess.h"
#include "frame/TestJob.h"
#include "support/JobTest.h"

class FrameTest : public engine_test::JobTest {
 protected:
  FrameTest() : JobTest(GAME_POLICE) {}

  void SetUp() override {
    JobTest::SetUp();
    TestJob::next = TestJob::Setup();
    madeJobs().clear();
    GameScene::jobSceneMaker = &FrameTest::makeJob;
  }

  void TearDown() override {
    JobTest::TearDown();
    GameScene::jobSceneMaker = SceneTable::createGameScene;
  }

  static std::vector<int>& madeJobs() {
    static std::vector<int> made;
    return made;
  }
  static engine::Scene* makeJob(int game) {
    madeJobs().push_back(game);
    return TestJob::createScene();
  }

  static Util* util() { return Util::getInstance(); }
  static engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }
  static float musicVolume() { return engine::SimpleAudioEngine::getInstance().getBackgroundMusicVolume(); }

  TestJob* openJob(int slots = 5, TestJob::Play play = TestJob::Play::AwardsOnCommand) {
    TestJob::next = {slots, play};
    runScene(TestJob::createScene());
    return job();
  }
  TestJob* job() const {
    auto jobs = findAll<TestJob>();
    return jobs.size() == 1 ? jobs[0] : nullptr;
  }

  // The sound in the music player's own channel.
  std::vector<std::string> musicPlayed() const {
    std::vector<std::string> files;
    for (const auto& play : sounds())
      if (play.channel == engine::AudioChannel::Music) files.push_back(play.file);
    return files;
  }
  ToastBox* toast() const {
    auto boxes = findAll<ToastBox>();
    return boxes.size() == 1 ? boxes[0] : nullptr;
  }
  // A message box's button 0 or 1.
  void tapToastButton(int tag) {
    ToastBox* box = toast();
    ASSERT_NE(box, nullptr);
    engine::Node* button = nullptr;
    for (auto* item : findAll<engine::MenuItem>(box->getPanel()))
      if (item->getTag() == tag) button = item;
    ASSERT_NE(button, nullptr);
    tap(button);
  }

  // From the opening to the ending of a play that ends at once.
  TestJob* playToEnding(int slots = 5) {
    TestJob* j = openJob(slots, TestJob::Play::EndsAtOnce);
    startPlay();
    return j;
  }
};
