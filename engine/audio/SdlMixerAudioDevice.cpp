#include "engine/audio/SdlMixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

int mixVolume(float volume) {
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

void SdlMixerAudioDevice::ChunkFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
void SdlMixerAudioDevice::MusicFree::operator()(Mix_Music* music) const { Mix_FreeMusic(music); }

std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::create() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::log("SdlMixerAudioDevice: no audio: %s", SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);  // WAV needs none; the rest is optional
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    engine::log("SdlMixerAudioDevice: cannot open audio: %s", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  return std::unique_ptr<SdlMixerAudioDevice>(new SdlMixerAudioDevice());
}

SdlMixerAudioDevice::~SdlMixerAudioDevice() {
  Mix_HaltChannel(-1);
  stopMusic();
  _chunks.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudioDevice::chunkFor(const std::string& file) {
  std::string path = FileUtils::getInstance().fullPathForFilename(file);
  if (path.empty()) {
    engine::log("SdlMixerAudioDevice: cannot find %s", file.c_str());
    return nullptr;
  }
  auto it = _chunks.find(path);
  if (it != _chunks.end()) return it->second.get();
  std::vector<std::uint8_t> data = FileUtils::getInstance().getDataFromFile(path);
  SDL_RWops* rw = data.empty() || data.size() > INT_MAX
                      ? nullptr
                      : SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
  // The chunk is decoded in full here, so the bytes may go afterwards.
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk) {
    engine::log("SdlMixerAudioDevice: cannot decode %s: %s", file.c_str(), Mix_GetError());
    return nullptr;
  }
  _chunks.emplace(path, std::unique_ptr<Mix_Chunk, ChunkFree>(chunk));
  return chunk;
}

bool SdlMixerAudioDevice::preload(const std::string& file) { return chunkFor(file) != nullptr; }

void SdlMixerAudioDevice::stopMusic() {
  if (_musicVoice >= 0) _voices.erase(_musicVoice);
  _musicVoice = -1;
  Mix_HaltMusic();
  _music.reset();
  _musicBytes.clear();
}

int SdlMixerAudioDevice::play(const std::string& file, AudioChannel channel, bool loop, float volume) {
  collectEnded();  // a channel that just finished may be handed out again below
  if (channel == AudioChannel::Music) {
    stopMusic();
    std::vector<std::uint8_t> bytes = FileUtils::getInstance().getDataFromFile(file);
    if (bytes.empty() || bytes.size() > INT_MAX) {
      engine::log("SdlMixerAudioDevice: cannot read music %s", file.c_str());
      return -1;
    }
    _musicBytes = std::move(bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(_musicBytes.data(), static_cast<int>(_musicBytes.size()));
    _music.reset(rw ? Mix_LoadMUS_RW(rw, 1) : nullptr);
    if (!_music) {
      engine::log("SdlMixerAudioDevice: cannot decode music %s: %s", file.c_str(), Mix_GetError());
      _musicBytes.clear();
      return -1;
    }
    Mix_VolumeMusic(mixVolume(volume));
    if (Mix_PlayMusic(_music.get(), loop ? -1 : 1) != 0) {
      engine::log("SdlMixerAudioDevice: cannot play music %s: %s", file.c_str(), Mix_GetError());
      stopMusic();
      return -1;
    }
    _musicVoice = _nextVoice++;
    _voices[_musicVoice] = Voice{kMusicChannel, false};
    return _musicVoice;
  }
  Mix_Chunk* chunk = chunkFor(file);
  if (!chunk) return -1;
  int mixChannel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (mixChannel < 0) {
    engine::log("SdlMixerAudioDevice: no free channel for %s", file.c_str());
    return -1;
  }
  Mix_Volume(mixChannel, mixVolume(volume));
  int id = _nextVoice++;
  _voices[id] = Voice{mixChannel, false};
  return id;
}

void SdlMixerAudioDevice::stop(int voice) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  if (it->second.channel == kMusicChannel) {
    stopMusic();
    return;
  }
  int mixChannel = it->second.channel;
  _voices.erase(it);
  Mix_HaltChannel(mixChannel);
}

void SdlMixerAudioDevice::pause(int voice) {
  auto it = _voices.find(voice);
  if (it == _voices.end() || it->second.paused) return;
  it->second.paused = true;
  if (it->second.channel == kMusicChannel) {
    Mix_PauseMusic();
  } else {
    Mix_Pause(it->second.channel);
  }
}

void SdlMixerAudioDevice::resume(int voice) {
  auto it = _voices.find(voice);
  if (it == _voices.end() || !it->second.paused) return;
  it->second.paused = false;
  if (it->second.channel == kMusicChannel) {
    Mix_ResumeMusic();
  } else {
    Mix_Resume(it->second.channel);
  }
}

void SdlMixerAudioDevice::setVolume(int voice, float volume) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  if (it->second.channel == kMusicChannel) {
    Mix_VolumeMusic(mixVolume(volume));
  } else {
    Mix_Volume(it->second.channel, mixVolume(volume));
  }
}

bool SdlMixerAudioDevice::isPlaying(int voice) const {
  auto it = _voices.find(voice);
  return it != _voices.end() && !it->second.paused;
}

bool SdlMixerAudioDevice::isPaused(int voice) const {
  auto it = _voices.find(voice);
  return it != _voices.end() && it->second.paused;
}

void SdlMixerAudioDevice::collectEnded() {
  for (auto it = _voices.begin(); it != _voices.end();) {
    const Voice& v = it->second;
    // The mixer counts a paused voice as still playing.
    bool stillOn = v.channel == kMusicChannel ? Mix_PlayingMusic() != 0 : Mix_Playing(v.channel) != 0;
    if (stillOn || v.paused) {
      ++it;
      continue;
    }
    _ended.push_back(it->first);
    if (it->first == _musicVoice) _musicVoice = -1;
    it = _voices.erase(it);
  }
}

std::vector<int> SdlMixerAudioDevice::update(float) {
  collectEnded();
  std::vector<int> ended;
  ended.swap(_ended);
  return ended;
}

}  // namespace engine
