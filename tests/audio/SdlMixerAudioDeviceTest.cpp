#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// 0.05 s of 8 kHz mono 8-bit silence.
std::string shortWav() {
  const std::uint32_t rate = 8000, bytes = 400;
  auto le = [](std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
  };
  return "RIFF" + le(36 + bytes, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
         le(rate, 4) + le(1, 2) + le(8, 2) + "data" + le(bytes, 4) + std::string(bytes, '\x80');
}

class SdlMixerAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    device = engine::SdlMixerAudioDevice::create();
    if (!device) GTEST_SKIP() << "no audio here, not even SDL's dummy driver";
    dir = (fs::temp_directory_path() / ("sdlmixer-" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    std::ofstream(dir + "/tone.mp3", std::ios::binary) << shortWav();
    std::ofstream(dir + "/junk.mp3", std::ios::binary) << "not sound at all";
  }
  void TearDown() override {
    device.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  std::unique_ptr<engine::SdlMixerAudioDevice> device;
  std::string dir;
};

TEST_F(SdlMixerAudioDeviceTest, PlaysWavUnderAnyNameAndRefusesWhatItCannotPlay) {
  EXPECT_TRUE(device->preload(dir + "/tone.mp3"));
  EXPECT_EQ(device->play(dir + "/missing.mp3", engine::AudioChannel::Effect, false, 1.0f), -1);
  EXPECT_EQ(device->play(dir + "/junk.mp3", engine::AudioChannel::Effect, false, 1.0f), -1);

  int looped = device->play(dir + "/tone.mp3", engine::AudioChannel::Effect, true, 0.5f);
  ASSERT_GE(looped, 0);
  device->pause(looped);
  EXPECT_TRUE(device->isPaused(looped));
  device->resume(looped);
  EXPECT_TRUE(device->isPlaying(looped));
  device->stop(looped);
  EXPECT_FALSE(device->isPlaying(looped));

  int music = device->play(dir + "/tone.mp3", engine::AudioChannel::Music, true, 0.7f);
  EXPECT_GE(music, 0);
  EXPECT_TRUE(device->isPlaying(music));

  // A stopped voice is never reported as ended; one played once is, within a while.
  int once = device->play(dir + "/tone.mp3", engine::AudioChannel::Effect, false, 1.0f);
  ASSERT_GE(once, 0);
  std::vector<int> ended;
  for (int i = 0; i < 300 && ended.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ended = device->update(0.01f);
  }
  EXPECT_EQ(ended, std::vector<int>{once});
  device->stop(music);
  EXPECT_TRUE(device->update(0.01f).empty());
}

}  // namespace
