#pragma once
#include <set>
#include <string>

namespace engine {

// The background-music player, with an effects channel of its own that shares one
// volume. Main thread only.
class SimpleAudioEngine {
 public:
  static SimpleAudioEngine& getInstance();
  // Stops all its sound and destroys the player; the next getInstance() makes a new
  // one with default volumes.
  static void end();

  SimpleAudioEngine(const SimpleAudioEngine&) = delete;
  SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;
  ~SimpleAudioEngine();

  // Replaces the music playing now; a missing file leaves no music playing.
  void playBackgroundMusic(const std::string& file, bool loop = false);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // Playing and not paused.
  bool isBackgroundMusicPlaying() const;
  float getBackgroundMusicVolume() const { return _musicVolume; }
  void setBackgroundMusicVolume(float volume);

  // -1 when the file is missing or cannot play.
  int playEffect(const std::string& file, bool loop = false);
  void stopEffect(int id);
  void pauseAllEffects();
  void resumeAllEffects();
  void stopAllEffects();
  float getEffectsVolume() const { return _effectsVolume; }
  // Applies to the effects playing now as well.
  void setEffectsVolume(float volume);

 private:
  friend void updateAudio(float dt);
  SimpleAudioEngine() = default;
  static void voiceEnded(int voice);

  int _musicVoice = -1;
  std::set<int> _effects;
  float _musicVolume = 1.0f;
  float _effectsVolume = 1.0f;
};

}  // namespace engine
