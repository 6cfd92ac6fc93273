/*
 * Keeps the one current device in a function-local slot, filled on first use.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SimpleAudioEngine.h"

namespace engine {
namespace {
std::unique_ptr<AudioDevice>& currentSlot() {
  static std::unique_ptr<AudioDevice> device;
  return device;
}
}  // namespace

AudioDevice& AudioDevice::current() {
  std::unique_ptr<AudioDevice>& slot = currentSlot();
  if (!slot) slot = std::make_unique<RecordingAudioDevice>();
  return *slot;
}

void AudioDevice::setCurrent(std::unique_ptr<AudioDevice> device) {
  // AudioEngine's stops go through current(), so the old device must still be in the slot here.
  AudioEngine::end();
  SimpleAudioEngine::end();
  currentSlot() = std::move(device);
}

}  // namespace engine
