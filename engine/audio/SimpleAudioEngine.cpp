/*
 * Keeps a single audio player and turns its calls into voice ids on the current AudioDevice. A
 * sound that starts leaves its id in _musicVoice or _effects, and the pause, resume, stop and
 * volume calls work through those ids. voiceEnded() takes an ended voice back out, so later calls
 * no longer address it.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// The slot is built on first use. Returning a reference lets getInstance() fill it, end() empty it
// and voiceEnded() look into it without creating a player.
std::unique_ptr<SimpleAudioEngine>& instanceSlot() {
  static std::unique_ptr<SimpleAudioEngine> instance;
  return instance;
}

// NaN fails the comparison and becomes 0, as a negative volume does; 1.5 becomes 1.
float clampVolume(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

}  // namespace

SimpleAudioEngine& SimpleAudioEngine::getInstance() {
  std::unique_ptr<SimpleAudioEngine>& slot = instanceSlot();
  if (!slot) slot.reset(new SimpleAudioEngine());  // private constructor; owned by the slot
  return *slot;
}

void SimpleAudioEngine::end() {
  std::unique_ptr<SimpleAudioEngine>& slot = instanceSlot();
  if (!slot) return;
  slot->stopBackgroundMusic();
  slot->stopAllEffects();
  slot.reset();
}

// Sound is stopped in end(), not here: at exit the device may already be gone.
SimpleAudioEngine::~SimpleAudioEngine() = default;

void SimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  // Stopped before the id is overwritten, or the old voice would play on with nothing left to stop
  // it by.
  stopBackgroundMusic();
  _musicVoice = AudioDevice::current().play(file, AudioChannel::Music, loop, _musicVolume);
  if (_musicVoice < 0) engine::log("SimpleAudioEngine: cannot play music %s", file.c_str());
}

void SimpleAudioEngine::stopBackgroundMusic() {
  if (_musicVoice < 0) return;
  AudioDevice::current().stop(_musicVoice);
  _musicVoice = -1;
}

void SimpleAudioEngine::pauseBackgroundMusic() {
  if (_musicVoice >= 0) AudioDevice::current().pause(_musicVoice);
}

void SimpleAudioEngine::resumeBackgroundMusic() {
  if (_musicVoice >= 0) AudioDevice::current().resume(_musicVoice);
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
  return _musicVoice >= 0 && AudioDevice::current().isPlaying(_musicVoice);
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
  _musicVolume = clampVolume(volume);
  if (_musicVoice >= 0) AudioDevice::current().setVolume(_musicVoice, _musicVolume);
}

int SimpleAudioEngine::playEffect(const std::string& file, bool loop) {
  int id = AudioDevice::current().play(file, AudioChannel::Effect, loop, _effectsVolume);
  // A negative id means the play failed; kept in the set, it would be passed to the device later.
  if (id >= 0) _effects.insert(id);
  return id;
}

void SimpleAudioEngine::stopEffect(int id) {
  // An id that has ended, was already stopped or belongs to the music is not in the set, so the
  // call does nothing.
  if (_effects.erase(id) > 0) AudioDevice::current().stop(id);
}

void SimpleAudioEngine::pauseAllEffects() {
  AudioDevice& device = AudioDevice::current();
  for (int id : _effects) device.pause(id);
}

void SimpleAudioEngine::resumeAllEffects() {
  AudioDevice& device = AudioDevice::current();
  for (int id : _effects) device.resume(id);
}

void SimpleAudioEngine::stopAllEffects() {
  std::set<int> ids;
  // The member is emptied first, so the loop walks a local set that no erase from _effects can
  // disturb.
  ids.swap(_effects);
  AudioDevice& device = AudioDevice::current();
  for (int id : ids) device.stop(id);
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
  _effectsVolume = clampVolume(volume);
  AudioDevice& device = AudioDevice::current();
  for (int id : _effects) device.setVolume(id, _effectsVolume);
}

void SimpleAudioEngine::voiceEnded(int voice) {
  SimpleAudioEngine* self = instanceSlot().get();
  if (!self) return;
  if (voice == self->_musicVoice) {
    self->_musicVoice = -1;
  } else {
    self->_effects.erase(voice);
  }
}

}  // namespace engine
