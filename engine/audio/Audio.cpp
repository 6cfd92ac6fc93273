/*
 * Advances the device by dt, then offers each ended voice to both players.
 */
#include "engine/audio/Audio.h"

namespace engine {

void updateAudio(float dt) {
  std::vector<int> ended = AudioDevice::current().update(dt);
  for (int voice : ended) {
    SimpleAudioEngine::voiceEnded(voice);
    AudioEngine::voiceEnded(voice);
  }
}

}  // namespace engine
