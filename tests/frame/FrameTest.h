#pragma once
// A job in the frame, played through the harness: a fresh start of the game, the menu's
// settings (subject 2, continuous play on), a host without a network so the way back to
// the menu stays offline, and the move on to the next job building test jobs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LogoScene.h"
#include "app/SceneFactory.h"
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
#include "frame/TestJob.h"
#include "host/TestHost.h"
#include "support/GameTest.h"

class FrameTest : public engine_test::GameTest {
 protected:
  // Where things are on the 1024 x 614 screen.
  static constexpr float kCentreX = 512, kCentreY = 307;
  static constexpr float kPauseButtonX = 984, kPauseButtonY = 574;
  // The pause panel's buttons: the panel's corner (360.5, 242) plus each button's place.
  static constexpr float kPanelHomeX = 420, kPanelSoundX = 511, kPanelCancelX = 604, kPanelButtonY = 307;
  static constexpr float kEndingHomeX = 60, kEndingHomeY = 566;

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
    util()->gameIndex = GAME_POLICE;
    util()->isGameAutoPlay = true;
    TestJob::next = TestJob::Setup();
    madeJobs().clear();
    GameScene::jobSceneMaker = &FrameTest::makeJob;
  }

  void TearDown() override {
    GameTest::TearDown();
    GameScene::jobSceneMaker = createGameScene;
    host.uninstall();
    engine::SimpleAudioEngine::end();
    engine::AudioEngine::end();
    Util::destroyInstance();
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
  static engine::RecordingAudioDevice* device() { return engine::RecordingAudioDevice::fromCurrent(); }

  TestJob* openJob(int slots = 5, TestJob::Play play = TestJob::Play::AwardsOnCommand) {
    TestJob::next = {slots, play};
    runScene(TestJob::createScene());
    return job();
  }
  TestJob* job() const {
    auto jobs = findAll<TestJob>();
    return jobs.size() == 1 ? jobs[0] : nullptr;
  }

  // Waits for the picture to take taps, taps it and waits out the fade and the first
  // tick of the play.
  void startPlay() {
    advance(1.2f);
    tap(kCentreX, kCentreY);
    advance(1.2f);
  }

  // The sound in the music player's own channel.
  std::vector<std::string> musicPlayed() const {
    std::vector<std::string> files;
    for (const auto& play : sounds())
      if (play.channel == engine::AudioChannel::Music) files.push_back(play.file);
    return files;
  }
  int timesPlayed(const std::string& file) const {
    int n = 0;
    for (const std::string& f : soundFiles()) n += (f == file || (f.size() > file.size() && f.compare(f.size() - file.size(), file.size(), file) == 0)) ? 1 : 0;
    return n;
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

  host::TestHost host;
};
