/*
 * Simulates playback without sound: play measures the clip and files a voice, and update moves the
 * positions and removes the voices that reached their end. The length comes from the WAV header
 * and is cached by full path, size and modification time. Voices sit in a map ordered by id, and
 * ids only grow, so walks over it go from oldest to newest. The list of plays is separate and
 * keeps its entries after the voices are gone.
 */
#include "engine/audio/RecordingAudioDevice.h"

#include <cmath>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Float frame steps add up to a hair below the exact length.
constexpr double kEndSlack = 1e-6;

std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// On failure the stamp is 0, and the cache then goes by the file size alone.
long long modificationStamp(const std::string& path) {
  std::error_code ec;
  auto t = std::filesystem::last_write_time(path, ec);
  return ec ? 0 : static_cast<long long>(t.time_since_epoch().count());
}

}  // namespace

// Walks the RIFF chunks until it meets the data chunk; the fmt chunk must come before it, as it
// holds the byte rate. With a byte rate of 176400, a data chunk of 352800 bytes lasts 2 s; if only
// 176400 of those bytes are there, it lasts 1 s.
double RecordingAudioDevice::wavSeconds(const std::uint8_t* data, std::size_t size) {
  if (!data || size < 12 || std::string(reinterpret_cast<const char*>(data), 4) != "RIFF" ||
      std::string(reinterpret_cast<const char*>(data + 8), 4) != "WAVE")
    return -1.0;
  std::uint32_t byteRate = 0;
  std::size_t pos = 12;
  while (pos + 8 <= size) {
    std::string id(reinterpret_cast<const char*>(data + pos), 4);
    std::size_t chunk = le32(data + pos + 4);
    std::size_t body = pos + 8;
    std::size_t available = size - body;
    if (id == "fmt ") {
      // The byte rate lies at bytes 8 to 11 of the body, so a body of 16 bytes is enough to read
      // it.
      if (chunk < 16 || available < 16) return -1.0;
      byteRate = le32(data + body + 8);
    } else if (id == "data") {
      if (byteRate == 0) return -1.0;
      // A cut-off file plays only what is there.
      return static_cast<double>(std::min(chunk, available)) / byteRate;
    }
    // Compared with what is left, not added to pos, so a huge length cannot carry the walk past
    // the end.
    if (chunk > available) return -1.0;
    pos = body + chunk + (chunk & 1);  // chunks are padded to even sizes
  }
  return -1.0;
}

double RecordingAudioDevice::clipLength(const std::string& file, std::size_t maxBytes) {
  FileUtils& files = FileUtils::getInstance();
  std::string path = files.fullPathForFilename(file);
  if (path.empty()) return -1.0;
  long long size = files.getFileSize(path);
  long long stamp = modificationStamp(path);
  auto it = _clips.find(path);
  // A file rewritten with another size or time is measured again.
  if (it != _clips.end() && it->second.size == size && it->second.stamp == stamp) return it->second.length;
  std::vector<std::uint8_t> data = files.getDataFromFile(path, maxBytes);
  // Empty data has two readings: a file over the ceiling fails here, while an empty or unreadable
  // one goes on and gets the default length.
  if (data.empty() && size > 0 && static_cast<unsigned long long>(size) > maxBytes) return -1.0;
  double length = wavSeconds(data.data(), data.size());
  if (length < 0) {
    engine::log("RecordingAudioDevice: %s is no readable WAV; taking %.1f s", file.c_str(), kDefaultClipSeconds);
    length = kDefaultClipSeconds;
  }
  _clips[path] = Clip{size, stamp, length};
  return length;
}

bool RecordingAudioDevice::preload(const std::string& file) { return clipLength(file) >= 0; }

int RecordingAudioDevice::play(const std::string& file, AudioChannel channel, bool loop, float volume) {
  const std::size_t maxBytes = channel == AudioChannel::Music ? kMusicFileBytes : kEffectFileBytes;
  double length = clipLength(file, maxBytes);
  if (length < 0) {
    // A file over its ceiling has been logged by FileUtils.
    if (!FileUtils::getInstance().isFileExist(file)) {
      engine::log("RecordingAudioDevice: cannot find %s", file.c_str());
    }
    return -1;
  }
  // The replaced music is erased and not reported by update, since it did not reach its end.
  if (channel == AudioChannel::Music) {
    for (auto it = _voices.begin(); it != _voices.end();) {
      it = it->second.channel == AudioChannel::Music ? _voices.erase(it) : std::next(it);
    }
  }
  int id = _nextVoice++;
  _voices[id] = Voice{id, file, channel, loop, volume, false, 0.0, length};
  // Keeps the starting volume and device time; a later setVolume changes the voice and not this
  // record.
  _plays.push_back(Play{file, channel, loop, volume, _now, id});
  return id;
}

void RecordingAudioDevice::stop(int voice) { _voices.erase(voice); }

void RecordingAudioDevice::pause(int voice) {
  auto it = _voices.find(voice);
  if (it != _voices.end()) it->second.paused = true;
}

void RecordingAudioDevice::resume(int voice) {
  auto it = _voices.find(voice);
  if (it != _voices.end()) it->second.paused = false;
}

void RecordingAudioDevice::setVolume(int voice, float volume) {
  auto it = _voices.find(voice);
  if (it != _voices.end()) it->second.volume = volume;
}

bool RecordingAudioDevice::isPlaying(int voice) const {
  auto it = _voices.find(voice);
  return it != _voices.end() && !it->second.paused;
}

bool RecordingAudioDevice::isPaused(int voice) const {
  auto it = _voices.find(voice);
  return it != _voices.end() && it->second.paused;
}

// A dt of zero or less moves nothing, but voices already at their end are still collected. Ended
// ids come out in ascending order, which is the order they were started in.
std::vector<int> RecordingAudioDevice::update(float dt) {
  std::vector<int> ended;
  if (dt > 0) _now += dt;
  for (auto it = _voices.begin(); it != _voices.end();) {
    Voice& v = it->second;
    if (!v.paused && dt > 0) v.position += dt;
    if (v.loop) {
      // Wraps and keeps the remainder: position 2.5 in a 2 s clip becomes 0.5. A zero length is
      // skipped, as fmod by zero gives NaN.
      if (v.length > 0) v.position = std::fmod(v.position, v.length);
    } else if (!v.paused && v.position + kEndSlack >= v.length) {
      ended.push_back(v.id);
      it = _voices.erase(it);
      continue;
    }
    ++it;
  }
  return ended;
}

std::vector<RecordingAudioDevice::Voice> RecordingAudioDevice::voices() const {
  std::vector<Voice> out;
  out.reserve(_voices.size());
  for (const auto& entry : _voices) out.push_back(entry.second);
  return out;
}

std::vector<std::string> RecordingAudioDevice::filesWhere(AudioChannel channel, bool paused) const {
  std::vector<std::string> out;
  for (const auto& entry : _voices) {
    if (entry.second.channel == channel && entry.second.paused == paused) out.push_back(entry.second.file);
  }
  return out;
}

std::vector<std::string> RecordingAudioDevice::playing(AudioChannel channel) const {
  return filesWhere(channel, false);
}

std::vector<std::string> RecordingAudioDevice::paused(AudioChannel channel) const {
  return filesWhere(channel, true);
}

// With no device set, current() creates a recording device first, so the result is not null then.
RecordingAudioDevice* RecordingAudioDevice::fromCurrent() {
  return dynamic_cast<RecordingAudioDevice*>(&AudioDevice::current());
}

}  // namespace engine
