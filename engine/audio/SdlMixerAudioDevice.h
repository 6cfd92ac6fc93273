#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// The runner's device: effects on SDL_mixer channels, music on its music stream.
// Clips are read through FileUtils and handed over from memory, so the format is
// found from the content whatever the file is called. An effect is decoded whole and
// kept, so what a pack file can make it take is bounded: a refused one plays as a
// missing one does, with one log line.
class SdlMixerAudioDevice : public AudioDevice {
 public:
  struct Limits {
    std::size_t effectFileBytes = kEffectFileBytes;
    std::size_t musicFileBytes = kMusicFileBytes;
    // One effect decoded: about 95 s at 44.1 kHz stereo, where a real effect or
    // narration is seconds long. Judged from the decoder's own length before decoding.
    std::size_t effectBytes = 16u << 20;
    // What one decode may take, counted while it runs, since a header can lie about the
    // length: the decoder holds the decoded stream, then the chunk (2x an effect at its
    // ceiling). A decode whose length is known may also take kDecodeTimesLength times it,
    // since resampling a WAV of a low rate needs up to 4.4x.
    std::size_t decodeBytes = 40u << 20;
    // All effects held decoded at once; the least recently used idle one goes first.
    std::size_t heldBytes = 48u << 20;
  };

  static constexpr std::size_t kDecodeTimesLength = 5;

  // nullptr (with a log line) when there is no audio to open.
  static std::unique_ptr<SdlMixerAudioDevice> create() { return create(Limits()); }
  static std::unique_ptr<SdlMixerAudioDevice> create(const Limits& limits);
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

  // What the effects hold decoded now, and whether this file is among them.
  std::size_t heldBytes() const { return _heldBytes; }
  bool holds(const std::string& file) const;
  // The most that one decode has taken so far, counted as it ran.
  std::size_t largestDecode() const { return _largestDecode; }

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

  struct Held {
    std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
    std::size_t bytes;
    std::uint64_t lastUse;
  };

  explicit SdlMixerAudioDevice(const Limits& limits) : _limits(limits) {}
  Mix_Chunk* chunkFor(const std::string& file);
  // Sets *tooBig when the sound is refused for its size, not for want of room.
  Mix_Chunk* decode(const std::string& file, const std::vector<std::uint8_t>& data, bool* tooBig);
  // Frees idle chunks, least recently used first, until `bytes` more fit; false when the
  // rest are all playing.
  bool makeRoom(const std::string& file, std::size_t bytes);
  bool isInUse(const Mix_Chunk* chunk) const;
  void stopMusic();
  // Ends are found by polling the mixer here, on the main thread, so no callback
  // from the mixer's thread has to be handed over.
  void collectEnded();

  Limits _limits;
  std::map<std::string, Held> _chunks;  // by full path
  // Refused for what they hold: not read or decoded again, so playing one often costs nothing.
  std::set<std::string> _refused;
  std::size_t _heldBytes = 0;
  std::size_t _largestDecode = 0;
  std::uint64_t _useClock = 0;
  // The music streams from these bytes, so they live as long as it does.
  std::vector<std::uint8_t> _musicBytes;
  std::unique_ptr<_Mix_Music, MusicFree> _music;
  int _musicVoice = -1;
  std::map<int, Voice> _voices;
  std::vector<int> _ended;
  int _nextVoice = 1;
};

}  // namespace engine
