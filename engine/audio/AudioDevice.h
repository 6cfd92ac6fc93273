#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AudioChannel { Music, Effect };

// The backend under the two players: it starts and controls voices. A voice is one
// playing of one clip; ids are >= 0 and never reused by a device.
class AudioDevice {
 public:
  // The largest sound files a device reads, judged from their size before they are read;
  // a larger one plays as a missing one. Music is read whole and streamed from memory; a
  // real pack's music is a few MB, an effect or narration far less.
  static constexpr std::size_t kEffectFileBytes = 16u << 20;
  static constexpr std::size_t kMusicFileBytes = 32u << 20;

  virtual ~AudioDevice() = default;

  // Loads the clip or checks it can be played; false when the file is missing or
  // cannot play.
  virtual bool preload(const std::string& file) = 0;
  // Starts a voice and returns its id, or -1 when nothing plays. There is one music
  // voice at a time: starting music stops the music before it.
  virtual int play(const std::string& file, AudioChannel channel, bool loop, float volume) = 0;
  virtual void stop(int voice) = 0;
  virtual void pause(int voice) = 0;
  virtual void resume(int voice) = 0;
  virtual void setVolume(int voice, float volume) = 0;
  // Playing and not paused.
  virtual bool isPlaying(int voice) const = 0;
  virtual bool isPaused(int voice) const = 0;
  // Advances by dt seconds and returns the voices that reached their end since the
  // last call; a stopped voice is never among them. Called on the main thread only.
  virtual std::vector<int> update(float dt) = 0;

  // The device the players use; a recording device unless another was set, so tests
  // and headless runs are silent and the same every time.
  static AudioDevice& current();
  // Ends both players (their voices belong to the old device), then swaps the device.
  // nullptr goes back to the default.
  static void setCurrent(std::unique_ptr<AudioDevice> device);
};

}  // namespace engine
