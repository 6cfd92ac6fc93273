/*
 * Drives the two players, AudioEngine and SimpleAudioEngine, against a RecordingAudioDevice and
 * checks what reaches it. The fixture makes a temporary directory the only search path, fills it
 * with generated WAV files and installs a new device and a log sink; these are process-wide, so
 * TearDown undoes them before the next test. Time is advanced by frames(), which feeds fixed 1/60
 * s steps to updateAudio, so the end of a clip can be pinned to a frame number. The tests compare
 * the players' answers with the device's voices, the sounds alive now, and with its plays, the
 * record of starts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;
using engine::AudioChannel;
using engine::AudioDevice;
using engine::AudioEngine;
using engine::RecordingAudioDevice;
using engine::SimpleAudioEngine;

namespace {

// As a float this rounds to slightly more than 1/60, so 30 steps add up to just over 0.5 s and a
// half-second clip is over on frame 30, not 31.
constexpr float kFrame = 1.0f / 60.0f;

// mkdtemp replaces the X's in place, so it needs a writable, NUL-terminated copy of the pattern.
// On failure the result is an empty string, which SetUp asserts against.
std::string makeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "audio-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  char* made = mkdtemp(buf.data());
  return made ? std::string(made) : std::string();
}

void put16(std::string* s, unsigned v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Low half first, as WAV fields are little-endian: 8000 is 0x1F40 and comes out as 40 1F 00 00.
void put32(std::string* s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// The parameters of a generated WAV. The defaults give 0.5 s at 8000 bytes a second, so 4000 bytes
// of sound. A negative declaredData means that the header tells the true size.
struct Wav {
  Wav(unsigned rate = 8000, unsigned channels = 1, unsigned bits = 8, double seconds = 0.5,
      std::string chunkBeforeData = {}, long long declaredData = -1)
      : rate(rate), channels(channels), bits(bits), seconds(seconds),
        chunkBeforeData(std::move(chunkBeforeData)), declaredData(declaredData) {}
  unsigned rate;
  unsigned channels;
  unsigned bits;
  double seconds;
  std::string chunkBeforeData;  // id + body, written with its size
  long long declaredData;       // the header's data size when it lies
};

// Builds the file in memory. With no extra chunk the fields sit at fixed offsets: the byte rate at
// 28, the data chunk at 36 and the samples from 44 on. Tests that patch or cut the bytes rely on
// this layout.
std::string wavBytes(const Wav& w) {
  unsigned blockAlign = w.channels * w.bits / 8;
  std::uint32_t byteRate = w.rate * blockAlign;
  auto dataSize = static_cast<std::uint32_t>(w.seconds * byteRate);
  std::string out = "RIFF";
  put32(&out, 0);  // players do not trust this; neither do we
  out += "WAVE";
  out += "fmt ";
  put32(&out, 16);
  put16(&out, 1);
  put16(&out, w.channels);
  put32(&out, w.rate);
  put32(&out, byteRate);
  put16(&out, blockAlign);
  put16(&out, w.bits);
  if (!w.chunkBeforeData.empty()) {
    out += w.chunkBeforeData.substr(0, 4);
    std::string body = w.chunkBeforeData.substr(4);
    put32(&out, static_cast<std::uint32_t>(body.size()));
    out += body;
    // RIFF chunks start on even offsets: an odd body gets a padding byte that its size field does
    // not count. "LISTodd" gives a body of 3 bytes, a size of 3 and one byte of padding.
    if (body.size() % 2) out.push_back('\0');
  }
  out += "data";
  put32(&out, w.declaredData >= 0 ? static_cast<std::uint32_t>(w.declaredData) : dataSize);
  // The amount written follows from seconds alone, so declaredData changes the header's claim but
  // not the sound that is there.
  out += std::string(dataSize, '\x80');
  return out;
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    savedSearch = files().getSearchPaths();
    // With this as the only path, tests can name sounds by bare file name.
    files().setSearchPaths({dir});
    AudioDevice::setCurrent(std::make_unique<RecordingAudioDevice>());
    // A borrowed pointer: setCurrent has taken ownership. It must not be used once another device
    // has been made current.
    device = RecordingAudioDevice::fromCurrent();
    ASSERT_NE(device, nullptr);
    // The sounds of the demo pack are WAV under ".mp3" names.
    writeWav("half.mp3", Wav{});
    // 22050 frames of 4 bytes are 88200 bytes a second, so exactly 1 s; the next one is 2 s by the
    // same sum.
    writeWav("second.mp3", Wav{22050, 2, 16, 1.0});
    writeWav("music.mp3", Wav{44100, 2, 16, 2.0});
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
  }
  void TearDown() override {
    // The sink captures this fixture, so it has to go before the fixture does; a later log line
    // would otherwise write into a destroyed vector.
    engine::setLogSink(nullptr);
    AudioDevice::setCurrent(nullptr);
    files().setSearchPaths(savedSearch);
    fs::remove_all(dir);
  }

  static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }
  void writeFile(const std::string& name, const std::string& content) {
    std::ofstream(dir + "/" + name, std::ios::binary | std::ios::trunc) << content;
  }
  void writeWav(const std::string& name, const Wav& w) { writeFile(name, wavBytes(w)); }
  // Runs frames of 1/60 s; returns how many ran.
  int frames(int n) {
    for (int i = 0; i < n; ++i) engine::updateAudio(kFrame);
    return n;
  }
  std::vector<std::string> effectsPlaying() const { return device->playing(AudioChannel::Effect); }
  std::vector<std::string> effectsPaused() const { return device->paused(AudioChannel::Effect); }

  std::string dir;
  std::vector<std::string> savedSearch;
  RecordingAudioDevice* device = nullptr;
  std::vector<std::string> logLines;
};

using Files = std::vector<std::string>;

// The length is the data size divided by the byte rate. In the cut-short case the header claims
// 8000 bytes, or 1 s, but only 4000 are in the file, and the bytes really there win: 0.5 s. None
// of these cases may log anything.
TEST_F(AudioTest, ClipLengthsComeFromTheWavHeader) {
  struct Case {
    const char* name;
    Wav wav;
    double seconds;
  } cases[] = {
      {"mono8.wav", Wav{8000, 1, 8, 0.5}, 0.5},
      {"stereo16.mp3", Wav{22050, 2, 16, 1.25}, 1.25},
      {"list-first.wav", Wav{44100, 1, 16, 0.25, "LISTodd"}, 0.25},  // odd chunk: padded
      {"cut-short.wav", Wav{8000, 1, 8, 0.5, "", 8000}, 0.5},        // header says 1 s
  };
  for (const Case& c : cases) {
    writeWav(c.name, c.wav);
    EXPECT_NEAR(device->clipLength(c.name), c.seconds, 1e-9) << c.name;
  }
  EXPECT_TRUE(logLines.empty());
}

TEST_F(AudioTest, UnreadableContentGetsTheDefaultLengthAndAMissingFileNothing) {
  std::string noByteRate = wavBytes(Wav{});
  // Bytes 28 to 31 hold the byte rate. Zero there leaves nothing to divide the data size by, so
  // the header counts as unreadable.
  noByteRate.replace(28, 4, std::string(4, '\0'));
  // Files that exist but give no length. The header-only one keeps 20 bytes, which ends it right
  // after the fmt chunk's size and before its first field.
  const std::pair<const char*, std::string> cases[] = {
      {"mpeg.mp3", "ID3\x03\x00 not a wav"},
      {"empty.mp3", ""},
      {"header-only.wav", wavBytes(Wav{}).substr(0, 20)},
      {"no-byte-rate.wav", noByteRate},
  };
  for (const auto& [name, content] : cases) {
    writeFile(name, content);
    logLines.clear();
    EXPECT_EQ(device->clipLength(name), RecordingAudioDevice::kDefaultClipSeconds) << name;
    EXPECT_EQ(logLines.size(), 1u) << name;
  }
  // A missing file differs from an unreadable one: its length is -1 instead of the default, and
  // neither player starts a voice for it.
  EXPECT_EQ(device->clipLength("missing.mp3"), -1.0);
  EXPECT_EQ(AudioEngine::play2d("missing.mp3"), AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(SimpleAudioEngine::getInstance().playEffect("missing.mp3"), -1);
  SimpleAudioEngine::getInstance().playBackgroundMusic("missing.mp3", true);
  EXPECT_FALSE(SimpleAudioEngine::getInstance().isBackgroundMusicPlaying());
  EXPECT_TRUE(device->plays().empty());
  EXPECT_EQ(AudioEngine::getState(-1), AudioEngine::AudioState::Error);
}

TEST_F(AudioTest, ASoundFileOverItsCeilingPlaysAsAMissingOneWithOneLogLine) {
  // Sparse: nothing is written. Music has the larger ceiling.
  writeFile("big.mp3", "RIFF");
  // One byte past the limit is the smallest size that must be refused.
  fs::resize_file(dir + "/big.mp3", AudioDevice::kEffectFileBytes + 1);
  writeFile("huge.mp3", "RIFF");
  fs::resize_file(dir + "/huge.mp3", AudioDevice::kMusicFileBytes + 1);
  EXPECT_EQ(AudioEngine::play2d("big.mp3"), AudioEngine::INVALID_AUDIO_ID);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("over its ceiling"), std::string::npos) << logLines[0];

  logLines.clear();
  SimpleAudioEngine::getInstance().playBackgroundMusic("huge.mp3", true);
  EXPECT_FALSE(SimpleAudioEngine::getInstance().isBackgroundMusicPlaying());
  EXPECT_NE(logLines.front().find("over its ceiling"), std::string::npos) << logLines.front();
  EXPECT_TRUE(device->plays().empty());
  // The same file that was refused as an effect plays as music, so the ceiling depends on the
  // channel and not on the file.
  SimpleAudioEngine::getInstance().playBackgroundMusic("big.mp3", true);
  EXPECT_TRUE(SimpleAudioEngine::getInstance().isBackgroundMusicPlaying());
}

struct Finish {
  int count = 0;
  // -2 is neither a valid id nor the -1 of a failed playEffect, so a callback that never ran can't
  // pass for one that did.
  int id = -2;
  std::string file;
  double at = -1;
};

// 0.5 s is 30 frames and 1 s is 60, so the callback must stay silent through frame 29 or 59 and
// fire on the next. An ended id then reads as Error, just like one that never existed, and 200
// more frames must not fire it again.
TEST_F(AudioTest, FinishCallbackFiresOnceAtTheClipsLength) {
  const struct {
    const char* file;
    int lastSilentFrame;  // the callback fires on the frame after this
  } cases[] = {{"half.mp3", 29}, {"second.mp3", 59}};
  for (const auto& c : cases) {
    Finish f;
    int id = AudioEngine::play2d(c.file, false, 0.5f);
    ASSERT_GE(id, 0);
    AudioEngine::setFinishCallback(id, [&](int endedId, const std::string& file) {
      ++f.count;
      f.id = endedId;
      f.file = file;
      f.at = device->now();
    });
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::Playing);
    frames(c.lastSilentFrame);
    EXPECT_EQ(f.count, 0) << c.file;
    frames(1);
    EXPECT_EQ(f.count, 1) << c.file;
    EXPECT_EQ(f.id, id);
    EXPECT_EQ(f.file, c.file);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::Error);
    frames(200);
    EXPECT_EQ(f.count, 1) << c.file;
  }
}

TEST_F(AudioTest, FinishCallbackNeverFiresAfterStopOrWhilePaused) {
  const struct {
    const char* how;
    // The lambdas capture nothing, which is what lets them convert to this plain function pointer.
    void (*cut)(int id);
  } cases[] = {
      {"stop", [](int id) { AudioEngine::stop(id); }},
      {"stopAll", [](int) { AudioEngine::stopAll(); }},
      {"end", [](int) { AudioEngine::end(); }},
      {"pause", [](int id) { AudioEngine::pause(id); }},
      {"pauseAll", [](int) { AudioEngine::pauseAll(); }},
  };
  for (const auto& c : cases) {
    int fired = 0;
    int id = AudioEngine::play2d("half.mp3");
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++fired; });
    frames(15);
    c.cut(id);
    // Only 15 of the clip's 30 frames have run by the cut; ten more seconds would bring out any
    // callback still pending.
    frames(600);
    EXPECT_EQ(fired, 0) << c.how;
    // Clears the voices that the pause cases leave behind. Their callbacks refer to this round's
    // fired, which dies with the round.
    AudioEngine::stopAll();
  }
}

// Time spent paused does not count towards the clip: 15 frames before the pause and 14 after it
// make 29, still silent, and one more completes the 30.
TEST_F(AudioTest, APausedSoundGoesOnWhereItStopped) {
  int fired = 0;
  int id = AudioEngine::play2d("half.mp3");
  AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++fired; });
  frames(15);
  AudioEngine::pauseAll();
  AudioEngine::pauseAll();  // the pause panel pauses twice
  EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::Paused);
  frames(300);
  AudioEngine::resumeAll();
  EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::Playing);
  frames(14);
  EXPECT_EQ(fired, 0);
  frames(1);
  EXPECT_EQ(fired, 1);
}

TEST_F(AudioTest, LoopingSoundsNeverFinish) {
  int fired = 0;
  int id = AudioEngine::play2d("half.mp3", true);
  AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++fired; });
  frames(600);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(effectsPlaying(), Files{"half.mp3"});
}

TEST_F(AudioTest, AFinishCallbackCanStartTheNextSound) {
  // As a narration chain does: each clip's end starts the next.
  std::vector<std::string> heard;
  // A named std::function, because the lambda has to pass itself on to the next sound. It is
  // captured by reference, so it must outlive the whole chain. It also starts a sound and sets a
  // callback while updateAudio is still running, which the engine has to bear.
  std::function<void(int, const std::string&)> next = [&](int, const std::string& file) {
    heard.push_back(file);
    if (heard.size() < 3) {
      int id = AudioEngine::play2d(heard.size() == 1 ? "second.mp3" : "half.mp3");
      AudioEngine::setFinishCallback(id, next);
    }
  };
  AudioEngine::setFinishCallback(AudioEngine::play2d("half.mp3"), next);
  // The three clips end at frames 30, 90 and 120, so the second and third start at 0.5 s and 1.5
  // s.
  frames(30 + 60 + 30);
  EXPECT_EQ(heard, (Files{"half.mp3", "second.mp3", "half.mp3"}));
  ASSERT_EQ(device->plays().size(), 3u);
  EXPECT_NEAR(device->plays()[1].time, 0.5, 1e-4);
  EXPECT_NEAR(device->plays()[2].time, 1.5, 1e-4);
}

TEST_F(AudioTest, EffectsPlayerPausesResumesAndStopsEverySound) {
  int a = AudioEngine::play2d("half.mp3", true);
  int b = AudioEngine::play2d("second.mp3", true, 0.25f);
  int c = AudioEngine::play2d("music.mp3", false, 3.0f);
  EXPECT_EQ(AudioEngine::getVolume(c), 1.0f) << "volumes are clamped";
  AudioEngine::setVolume(b, 0.75f);
  EXPECT_EQ(AudioEngine::getVolume(b), 0.75f);
  EXPECT_EQ(effectsPlaying(), (Files{"half.mp3", "second.mp3", "music.mp3"}));

  AudioEngine::pause(a);
  EXPECT_EQ(effectsPaused(), Files{"half.mp3"});
  // One sound is already paused by its own id; pauseAll adds the other two, and resumeAll below
  // wakes all three, however they were paused.
  AudioEngine::pauseAll();
  EXPECT_TRUE(effectsPlaying().empty());
  EXPECT_EQ(effectsPaused().size(), 3u);
  AudioEngine::resumeAll();
  EXPECT_EQ(effectsPlaying().size(), 3u);
  AudioEngine::stop(b);
  EXPECT_EQ(AudioEngine::getState(b), AudioEngine::AudioState::Error);
  EXPECT_EQ(effectsPlaying(), (Files{"half.mp3", "music.mp3"}));
  AudioEngine::stopAll();
  EXPECT_TRUE(device->voices().empty());
  // Stopping what is already gone is harmless.
  AudioEngine::stop(a);
  AudioEngine::pause(c);
  AudioEngine::resume(-1);

  // Starts stay on record after the voices are gone, with the values they began with: the second
  // still shows 0.25 although its volume was later set to 0.75.
  ASSERT_EQ(device->plays().size(), 3u);
  EXPECT_TRUE(device->plays()[0].loop);
  EXPECT_EQ(device->plays()[1].volume, 0.25f);
  EXPECT_EQ(device->plays()[2].channel, AudioChannel::Effect);
}

// The music player holds one piece at a time: starting another replaces the first. A volume set
// beforehand applies to the next start, and a change made during play reaches the live voice at
// once.
TEST_F(AudioTest, MusicPlayerPlaysPausesResumesAndReplacesItsMusic) {
  SimpleAudioEngine& music = SimpleAudioEngine::getInstance();
  music.setBackgroundMusicVolume(0.7f);
  music.playBackgroundMusic("music.mp3", true);
  EXPECT_TRUE(music.isBackgroundMusicPlaying());
  EXPECT_EQ(device->playing(AudioChannel::Music), Files{"music.mp3"});
  EXPECT_EQ(device->plays().back().volume, 0.7f);

  music.pauseBackgroundMusic();
  EXPECT_FALSE(music.isBackgroundMusicPlaying());
  EXPECT_EQ(device->paused(AudioChannel::Music), Files{"music.mp3"});
  frames(600);
  music.resumeBackgroundMusic();
  EXPECT_TRUE(music.isBackgroundMusicPlaying());

  music.setBackgroundMusicVolume(0.0f);
  EXPECT_EQ(device->voices().at(0).volume, 0.0f);
  music.playBackgroundMusic("half.mp3", false);
  EXPECT_EQ(device->playing(AudioChannel::Music), Files{"half.mp3"});
  frames(30);
  EXPECT_FALSE(music.isBackgroundMusicPlaying()) << "a clip played once ends";
  music.playBackgroundMusic("music.mp3", true);
  music.stopBackgroundMusic();
  EXPECT_FALSE(music.isBackgroundMusicPlaying());
  EXPECT_TRUE(device->voices().empty());
}

// Both players put effects on the same device channel, yet each may touch only the sounds it
// started itself. Volumes are separate too: 0.8 for the music player's effect, 1.0 for the other.
TEST_F(AudioTest, MusicPlayersEffectsAreApartFromTheEffectsPlayer) {
  SimpleAudioEngine& music = SimpleAudioEngine::getInstance();
  music.playBackgroundMusic("music.mp3", true);
  music.setEffectsVolume(0.8f);
  int own = music.playEffect("half.mp3", true);
  int other = AudioEngine::play2d("second.mp3", true);
  ASSERT_GE(own, 0);
  EXPECT_EQ(device->plays().back().volume, 1.0f);
  EXPECT_EQ(device->plays()[1].volume, 0.8f);

  music.pauseAllEffects();
  EXPECT_EQ(effectsPaused(), Files{"half.mp3"});
  EXPECT_TRUE(music.isBackgroundMusicPlaying());
  music.resumeAllEffects();
  AudioEngine::pauseAll();
  EXPECT_EQ(effectsPaused(), Files{"second.mp3"});
  AudioEngine::resumeAll();

  music.setEffectsVolume(0.0f);
  // Voices of neither id, here the music, are passed over.
  for (const auto& v : device->voices()) {
    if (v.id == own) {
      EXPECT_EQ(v.volume, 0.0f);
    } else if (v.id == other) {
      EXPECT_EQ(v.volume, 1.0f);
    }
  }
  music.stopAllEffects();
  EXPECT_EQ(effectsPlaying(), Files{"second.mp3"});
  EXPECT_TRUE(music.isBackgroundMusicPlaying());
  int once = music.playEffect("half.mp3");
  music.stopEffect(once);
  frames(60);
  EXPECT_EQ(effectsPlaying(), Files{"second.mp3"});
  AudioEngine::stopAll();
  EXPECT_TRUE(music.isBackgroundMusicPlaying());
}

TEST_F(AudioTest, EndingTheMusicPlayerStopsItsSoundAndTheNextOneStartsAfresh) {
  // Volumes are moved off their default first, so that reading 1.0 after end() proves a new start
  // and not leftover state.
  SimpleAudioEngine::getInstance().setBackgroundMusicVolume(0.0f);
  SimpleAudioEngine::getInstance().setEffectsVolume(0.0f);
  SimpleAudioEngine::getInstance().playBackgroundMusic("music.mp3", true);
  SimpleAudioEngine::getInstance().playEffect("half.mp3", true);
  int kept = AudioEngine::play2d("second.mp3", true);
  SimpleAudioEngine::end();
  SimpleAudioEngine::end();  // twice is harmless
  // Only the looping sound of the effects player survives; the music and the music player's own
  // effect are gone.
  EXPECT_EQ(device->voices().size(), 1u);
  EXPECT_EQ(AudioEngine::getState(kept), AudioEngine::AudioState::Playing);

  SimpleAudioEngine& fresh = SimpleAudioEngine::getInstance();
  EXPECT_EQ(fresh.getBackgroundMusicVolume(), 1.0f);
  EXPECT_EQ(fresh.getEffectsVolume(), 1.0f);
  EXPECT_FALSE(fresh.isBackgroundMusicPlaying());
  fresh.playBackgroundMusic("music.mp3", true);
  EXPECT_TRUE(fresh.isBackgroundMusicPlaying());

  AudioEngine::end();
  EXPECT_EQ(AudioEngine::getState(kept), AudioEngine::AudioState::Error);
  // No set-up call is needed after end(): the next play2d brings the player back to work.
  int again = AudioEngine::play2d("half.mp3");
  EXPECT_EQ(AudioEngine::getState(again), AudioEngine::AudioState::Playing);
}

TEST_F(AudioTest, ChangingTheDeviceEndsBothPlayers) {
  SimpleAudioEngine::getInstance().playBackgroundMusic("music.mp3", true);
  int id = AudioEngine::play2d("half.mp3", true);
  AudioDevice::setCurrent(std::make_unique<RecordingAudioDevice>());
  // The fixture's device pointer still refers to the former device, so from here on the test looks
  // only at this one.
  RecordingAudioDevice* fresh = RecordingAudioDevice::fromCurrent();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::Error);
  EXPECT_FALSE(SimpleAudioEngine::getInstance().isBackgroundMusicPlaying());
  EXPECT_GE(AudioEngine::play2d("half.mp3"), 0);
  // Old sounds are not carried over: the one start on record is the play2d just above.
  EXPECT_EQ(fresh->plays().size(), 1u);
}

}  // namespace
