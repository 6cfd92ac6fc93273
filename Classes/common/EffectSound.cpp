/*
 * Starts a sound effect only when the shared sound switch is on, and otherwise returns -1 without
 * touching the audio engine.
 */
#include "common/EffectSound.h"

#include "common/Util.h"
#include "engine/audio/AudioEngine.h"

namespace sound {

int playEffect(const std::string& file, bool loop, float volume) {
  if (!Util::getInstance()->isBackSound) return -1;
  return engine::AudioEngine::play2d(file, loop, volume);
}

}  // namespace sound
