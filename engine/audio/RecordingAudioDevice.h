#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// A silent device for tests and headless runs. Each clip lasts as long as its WAV
// header says, time moves only through update(dt), and every play is recorded.
class RecordingAudioDevice : public AudioDevice {
 public:
  // Length given to a clip whose content is not a WAV file we can read.
  static constexpr double kDefaultClipSeconds = 1.0;

  struct Play {
    std::string file;
    AudioChannel channel;
    bool loop;
    float volume;
    double time;  // device time when it started
    int voice;
  };

  struct Voice {
    int id;
    std::string file;
    AudioChannel channel;
    bool loop;
    float volume;
    bool paused;
    double position;  // seconds into the clip
    double length;
  };

  bool preload(const std::string& file) override;
  int play(const std::string& file, AudioChannel channel, bool loop, float volume) override;
  void stop(int voice) override;
  void pause(int voice) override;
  void resume(int voice) override;
  void setVolume(int voice, float volume) override;
  bool isPlaying(int voice) const override;
  bool isPaused(int voice) const override;
  std::vector<int> update(float dt) override;

  // Seconds of update(dt) so far.
  double now() const { return _now; }
  const std::vector<Play>& plays() const { return _plays; }
  void clearPlays() { _plays.clear(); }
  // Voices playing or paused now, oldest first.
  std::vector<Voice> voices() const;
  // Files of the voices on a channel that play now (not paused), or that are paused.
  std::vector<std::string> playing(AudioChannel channel) const;
  std::vector<std::string> paused(AudioChannel channel) const;
  // Seconds the clip lasts; -1 when the file is missing or over its ceiling (which
  // FileUtils logs).
  double clipLength(const std::string& file, std::size_t maxBytes = kEffectFileBytes);

  // Seconds of sound in a WAV file's bytes; -1 when they are not a WAV we can read.
  static double wavSeconds(const std::uint8_t* data, std::size_t size);
  // The current device when it is a recording one, else nullptr.
  static RecordingAudioDevice* fromCurrent();

 private:
  struct Clip {
    long long size;
    long long stamp;
    double length;
  };

  std::vector<std::string> filesWhere(AudioChannel channel, bool paused) const;

  std::map<int, Voice> _voices;
  std::map<std::string, Clip> _clips;  // by full path
  std::vector<Play> _plays;
  double _now = 0.0;
  int _nextVoice = 1;
};

}  // namespace engine
