/*
 * Keeps a table of the sounds it started, keyed by the device's voice ids, and forwards calls to
 * the current device only for ids in that table. An entry leaves the table when its sound is
 * stopped or when updateAudio reports its end through voiceEnded. Either way the id is unknown
 * from then on, and calls with it do nothing or return a default.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {
namespace {

struct Sound {
  std::string file;
  float volume = 1.0f;
  AudioEngine::FinishCallback onFinish;
};

std::map<int, Sound>& sounds() {
  static std::map<int, Sound> all;
  return all;
}

// The comparison is false for NaN too, so NaN becomes 0; 1.7 becomes 1 and -0.2 becomes 0.
float clampVolume(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

std::vector<int> soundIds() {
  std::vector<int> ids;
  ids.reserve(sounds().size());
  for (const auto& entry : sounds()) ids.push_back(entry.first);
  return ids;
}

}  // namespace

int AudioEngine::play2d(const std::string& file, bool loop, float volume) {
  volume = clampVolume(volume);
  int id = AudioDevice::current().play(file, AudioChannel::Effect, loop, volume);
  if (id < 0) return INVALID_AUDIO_ID;
  // Ends are delivered by updateAudio, so a callback set right after this call still sees the end.
  sounds()[id] = Sound{file, volume, nullptr};
  return id;
}

void AudioEngine::stop(int id) {
  if (sounds().erase(id) > 0) AudioDevice::current().stop(id);
}

void AudioEngine::pause(int id) {
  if (sounds().count(id)) AudioDevice::current().pause(id);
}

void AudioEngine::resume(int id) {
  if (sounds().count(id)) AudioDevice::current().resume(id);
}

void AudioEngine::pauseAll() {
  AudioDevice& device = AudioDevice::current();
  for (const auto& entry : sounds()) device.pause(entry.first);
}

// Also resumes sounds that were paused one by one with pause().
void AudioEngine::resumeAll() {
  AudioDevice& device = AudioDevice::current();
  for (const auto& entry : sounds()) device.resume(entry.first);
}

void AudioEngine::stopAll() {
  std::vector<int> ids = soundIds();
  // The table is emptied before the device is told, so no entry outlives its voice.
  sounds().clear();
  AudioDevice& device = AudioDevice::current();
  for (int id : ids) device.stop(id);
}

void AudioEngine::setVolume(int id, float volume) {
  auto it = sounds().find(id);
  if (it == sounds().end()) return;
  it->second.volume = clampVolume(volume);
  AudioDevice::current().setVolume(id, it->second.volume);
}

float AudioEngine::getVolume(int id) {
  auto it = sounds().find(id);
  return it == sounds().end() ? 0.0f : it->second.volume;
}

AudioEngine::AudioState AudioEngine::getState(int id) {
  if (!sounds().count(id)) return AudioState::Error;
  return AudioDevice::current().isPaused(id) ? AudioState::Paused : AudioState::Playing;
}

void AudioEngine::setFinishCallback(int id, FinishCallback callback) {
  auto it = sounds().find(id);
  if (it != sounds().end()) it->second.onFinish = std::move(callback);
}

void AudioEngine::end() { stopAll(); }

void AudioEngine::voiceEnded(int voice) {
  auto it = sounds().find(voice);
  if (it == sounds().end()) return;
  // Taken out first: the callback may play, stop or end anything.
  Sound ended = std::move(it->second);
  sounds().erase(it);
  if (ended.onFinish) ended.onFinish(voice, ended.file);
}

}  // namespace engine
