#pragma once
#include <functional>
#include <string>

namespace engine {

// The effects player: sounds by id, each with its own volume and an optional
// callback for when it plays to its end. Main thread only.
class AudioEngine {
 public:
  static constexpr int INVALID_AUDIO_ID = -1;
  enum class AudioState { Error = -1, Playing, Paused };
  using FinishCallback = std::function<void(int id, const std::string& file)>;

  // -1 when the file is missing or cannot play.
  static int play2d(const std::string& file, bool loop = false, float volume = 1.0f);
  static void stop(int id);
  static void pause(int id);
  static void resume(int id);
  static void pauseAll();
  static void resumeAll();
  static void stopAll();
  static void setVolume(int id, float volume);
  static float getVolume(int id);
  // Error for an id that is not playing or paused (never started, stopped or ended).
  static AudioState getState(int id);
  // Fires once when the sound plays to its end; never after stop, stopAll or end.
  static void setFinishCallback(int id, FinishCallback callback);
  // Stops everything and forgets every id; the next play starts afresh.
  static void end();

 private:
  friend void updateAudio(float dt);
  static void voiceEnded(int voice);
};

}  // namespace engine
