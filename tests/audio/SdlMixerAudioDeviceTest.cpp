#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"
#include "support/OggSilence.h"

namespace fs = std::filesystem;
using engine::AudioChannel;
using engine::SdlMixerAudioDevice;

namespace {

std::string le(std::uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// A PCM WAV of `bytes` of silence whose header says `claimed` bytes.
std::string wav(std::uint32_t rate, int bits, int channels, std::uint32_t bytes, std::uint32_t claimed) {
  const std::uint32_t frame = static_cast<std::uint32_t>(channels * bits / 8);
  const char silence = bits == 8 ? '\x80' : '\0';
  return "RIFF" + le(36 + claimed, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(channels, 2) + le(rate, 4) +
         le(rate * frame, 4) + le(frame, 2) + le(bits, 2) + "data" + le(claimed, 4) + std::string(bytes, silence);
}
std::string wav(std::uint32_t rate, int bits, int channels, std::uint32_t bytes) {
  return wav(rate, bits, channels, bytes, bytes);
}

std::string be(std::uint32_t v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// An AIFF of `bytes` of silence at 8 kHz (the rate as an 80-bit float).
std::string aiff(int channels, int bits, std::uint32_t bytes) {
  const std::string rate = std::string("\x40\x0B\xFA\x00", 4) + std::string(6, '\0');
  const std::string comm = "COMM" + be(18, 4) + be(channels, 2) + be(bytes, 4) + be(bits, 2) + rate;
  const std::string ssnd = "SSND" + be(8 + bytes, 4) + be(0, 4) + be(0, 4) + std::string(bytes, '\0');
  return "FORM" + be(static_cast<std::uint32_t>(4 + comm.size() + ssnd.size()), 4) + "AIFF" + comm + ssnd;
}

// 0.05 s of 8 kHz mono 8-bit silence.
std::string shortWav() { return wav(8000, 8, 1, 400); }

class SdlMixerAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    device = SdlMixerAudioDevice::create();
    if (!device) GTEST_SKIP() << "no audio here, not even SDL's dummy driver";
    dir = (fs::temp_directory_path() / ("sdlmixer-" + std::to_string(::getpid()))).string();
    fs::create_directories(dir);
    write("tone.mp3", shortWav());
    write("junk.mp3", "not sound at all");
  }
  void TearDown() override {
    device.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    return dir + "/" + name;
  }
  int playEffect(const std::string& name, bool loop = false) {
    return device->play(dir + "/" + name, AudioChannel::Effect, loop, 1.0f);
  }

  std::unique_ptr<SdlMixerAudioDevice> device;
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

// Each is refused before it can take much: it plays as a missing sound does (no voice,
// nothing held), with one log line saying why.
TEST_F(SdlMixerAudioDeviceTest, HostileSoundsPlayAsSilenceAndTakeLittle) {
  const SdlMixerAudioDevice::Limits limits;
  const std::string overCeiling = write("huge.mp3", "RIFF");
  fs::resize_file(overCeiling, limits.effectFileBytes + 1);  // sparse: nothing is written
  struct Case {
    const char* what;
    std::string file;
    const char* logged;
    bool judgedOnce;  // else it is looked at again, which costs no more than a missing file
  } cases[] = {
      {"a WAV header claiming two hours", write("claims.mp3", wav(8000, 8, 1, 400, 7200u * 8000)),
       "lasts 7200 s", true},
      {"a WAV of 100 Hz: 1000 s in 100 KB", write("slow.mp3", wav(100, 8, 1, 100000)), "lasts 1000 s", true},
      {"ten minutes of Ogg Vorbis silence", write("long.mp3", engine_test::oggSilence(600)), "lasts 600 s", true},
      {"an Ogg Vorbis whose last page says 1 s of its ten minutes",
       write("lies.mp3", engine_test::oggSilence(600, 8000)), "takes more than 40 MB to decode", true},
      {"a WAV header of no channels", write("mute.mp3", wav(8000, 8, 0, 400)), "no channels or no sample size",
       false},
      {"a WAV header of 7936 channels, none once kept in a byte", write("wide.mp3", wav(8000, 16, 7936, 400)),
       "no channels or no sample size", false},
      {"a WAV header of no bits a sample", write("thin.mp3", wav(8000, 0, 1, 400)), "no channels or no sample size",
       false},
      {"an AIFF header of no channels", write("mute.aif", aiff(0, 16, 400)), "no channels or no sample size", false},
      {"a file over the effects' file ceiling", overCeiling, "over its ceiling", false},
      {"an empty file", write("empty.mp3", ""), "is empty", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_test::LogCapture log;
    EXPECT_EQ(device->play(c.file, AudioChannel::Effect, false, 1.0f), -1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains(c.logged)) << log.lines.front();
    EXPECT_FALSE(device->preload(c.file));
    EXPECT_EQ(log.lines.size(), c.judgedOnce ? 1u : 2u);
    EXPECT_FALSE(device->holds(c.file));
    EXPECT_EQ(device->heldBytes(), 0u);
    EXPECT_LE(device->largestDecode(), limits.decodeBytes);
  }
  EXPECT_TRUE(device->update(0.01f).empty());

  const std::string music = write("music.mp3", "RIFF");
  fs::resize_file(music, limits.musicFileBytes + 1);
  engine_test::LogCapture log;
  EXPECT_EQ(device->play(music, AudioChannel::Music, true, 1.0f), -1);
  EXPECT_TRUE(log.contains("over its ceiling"));
  EXPECT_EQ(device->play(dir + "/mute.mp3", AudioChannel::Music, true, 1.0f), -1);
  EXPECT_TRUE(log.contains("music " + dir + "/mute.mp3 has no channels or no sample size"));
}

TEST_F(SdlMixerAudioDeviceTest, RealSoundsAreHeldAtTheirDecodedSize) {
  // The mixer's own format (44.1 kHz, 16-bit stereo) is held as it is; the rest is
  // converted to it: 0.05 s and a minute at 8 kHz mono 8-bit (whose resampling takes
  // more than a lying Ogg Vorbis may), a minute of Ogg Vorbis.
  const double second = 44100 * 4;
  write("native.mp3", wav(44100, 16, 2, 1000));
  write("minute.mp3", wav(8000, 8, 1, 60 * 8000));
  const std::string ogg = write("sixty.mp3", engine_test::oggSilence(60));
  struct Case {
    std::string file;
    double heldSeconds;
  } cases[] = {
      {dir + "/native.mp3", 1000 / second}, {dir + "/tone.mp3", 0.05}, {dir + "/minute.mp3", 60}, {ogg, 60}};
  double held = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_GE(device->play(c.file, AudioChannel::Effect, false, 1.0f), 0);
    held += c.heldSeconds * second;
    EXPECT_NEAR(static_cast<double>(device->heldBytes()), held, second / 10);
  }
  EXPECT_LE(device->largestDecode(), SdlMixerAudioDevice::kDecodeTimesLength * 60 * second);
}

// Held chunks of 100 KB under a total of 350 KB: a fourth sends the least recently used
// idle one away, never one that plays (freeing it would cut its sound).
TEST_F(SdlMixerAudioDeviceTest, TheLeastRecentlyUsedIdleSoundGoesFirstAndAPlayingOneStays) {
  SdlMixerAudioDevice::Limits limits;
  limits.heldBytes = 350 * 1000;
  device.reset();
  device = SdlMixerAudioDevice::create(limits);
  ASSERT_TRUE(device);
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) write(name + std::string(".mp3"), wav(44100, 16, 2, 100000));
  auto held = [this](const std::string& names) {
    std::string all;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
      if (device->holds(dir + "/" + name + ".mp3")) all += name;
    }
    return all == names ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "held: " << all;
  };

  const int water = playEffect("a.mp3", true);
  ASSERT_GE(water, 0);
  device->stop(playEffect("b.mp3"));
  device->stop(playEffect("c.mp3"));
  device->stop(playEffect("d.mp3"));
  EXPECT_TRUE(held("acd"));
  EXPECT_EQ(device->heldBytes(), 300000u);

  EXPECT_TRUE(device->preload(dir + "/c.mp3"));  // now used after d
  device->stop(playEffect("e.mp3"));
  EXPECT_TRUE(held("ace"));

  // With every held sound looping, a new one finds no room and stays silent.
  const int second = playEffect("c.mp3", true);
  const int third = playEffect("e.mp3", true);
  ASSERT_GE(second, 0);
  ASSERT_GE(third, 0);
  engine_test::LogCapture log;
  EXPECT_EQ(playEffect("f.mp3"), -1);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.contains("no room for " + dir + "/f.mp3"));
  EXPECT_TRUE(held("ace"));
  EXPECT_EQ(device->heldBytes(), 300000u);

  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(device->update(0.05f).empty());
  for (int voice : {water, second, third}) EXPECT_TRUE(device->isPlaying(voice)) << voice;
}

}  // namespace
