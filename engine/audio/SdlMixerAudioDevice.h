#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// The runner's device: effects on SDL_mixer channels, music on its music stream.
// Clips are read through FileUtils and handed over from memory, so the format is
// found from the content whatever the file is called.
class SdlMixerAudioDevice : public AudioDevice {
 public:
  // nullptr (with a log line) when there is no audio to open.
  static std::unique_ptr<SdlMixerAudioDevice> create();
  ~SdlMixerAudioDevice() override;

  bool preload(const std::string& file) override;
  int play(const std::string& file, AudioChannel channel, bool loop, float volume) override;
  void stop(int voice) override;
  void pause(int voice) override;
  void resume(int voice) override;
  void setVolume(int voice, float volume) override;
  bool isPlaying(int voice) const override;
  bool isPaused(int voice) const override;
  std::vector<int> update(float dt) override;

 private:
  static constexpr int kMusicChannel = -1;

  struct Voice {
    int channel;  // kMusicChannel for the music
    bool paused;
  };
  struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const;
  };
  struct MusicFree {
    void operator()(_Mix_Music* music) const;
  };

  SdlMixerAudioDevice() = default;
  Mix_Chunk* chunkFor(const std::string& file);
  void stopMusic();
  // Ends are found by polling the mixer here, on the main thread, so no callback
  // from the mixer's thread has to be handed over.
  void collectEnded();

  std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> _chunks;  // by full path
  // The music streams from these bytes, so they live as long as it does.
  std::vector<std::uint8_t> _musicBytes;
  std::unique_ptr<_Mix_Music, MusicFree> _music;
  int _musicVoice = -1;
  std::map<int, Voice> _voices;
  std::vector<int> _ended;
  int _nextVoice = 1;
};

}  // namespace engine
