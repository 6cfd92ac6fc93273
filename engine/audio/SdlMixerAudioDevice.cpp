/*
 * Plays sound through SDL_mixer: effects are decoded in full into a bounded cache of chunks, while
 * music is streamed from one buffer of file bytes. An effect goes from play to chunkFor, which
 * answers from the cache or has decode check the header, estimate the length, make room and decode
 * within a memory budget. Voices map the device's own ids to mixer channels, with kMusicChannel
 * marking the music. The mixer is polled for ends: collectEnded queues the ids of finished voices
 * until update hands them out, and it must run before a channel is reused or a chunk is dropped.
 */
#include "engine/audio/SdlMixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// The most effects that can sound at once; when all are taken, play logs it and returns -1.
constexpr int kChannels = 32;

// Scales 0..1 to the mixer's 0..128 and rounds to the nearest step: 0.3 gives 38.4, plus 0.5, cut
// to 38.
int mixVolume(float volume) {
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// Rounds up, so a small size does not log as 0 MB: 1 byte gives 1 and 1048577 bytes give 2.
unsigned long long megabytes(std::size_t bytes) { return (bytes + (1u << 20) - 1) >> 20; }

// SDL's allocations on this thread are counted while a sound decodes, and refused past
// its budget: the mixer then gives up on the decode as out of memory. Every call goes on
// to SDL's own functions, so memory taken before or freed after is no concern of this.
struct DecodeBudget {
  std::size_t left;
  std::size_t taken = 0;
  bool over = false;
};
// Per thread, so what the mixer allocates on its audio thread is not charged to a decode running
// here.
thread_local DecodeBudget* tDecodeBudget = nullptr;
SDL_malloc_func gMalloc;
SDL_calloc_func gCalloc;
SDL_realloc_func gRealloc;
SDL_free_func gFree;

// Without a budget on this thread everything passes. Frees give nothing back, so the budget limits
// the sum of the requests and not the peak. A refused request is not charged, but over stays set,
// which lets decode tell this refusal from a broken file.
bool takeFromBudget(std::size_t bytes) {
  DecodeBudget* budget = tDecodeBudget;
  if (!budget) return true;
  if (bytes > budget->left) {
    budget->over = true;
    return false;
  }
  budget->left -= bytes;
  budget->taken += bytes;
  return true;
}

void* SDLCALL countedMalloc(size_t size) { return takeFromBudget(size) ? gMalloc(size) : nullptr; }
void* SDLCALL countedCalloc(size_t count, size_t size) {
  // The product could wrap to a small number and slip under the budget, so an overflow is charged
  // as SIZE_MAX.
  size_t bytes = size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size;
  return takeFromBudget(bytes) ? gCalloc(count, size) : nullptr;
}
void* SDLCALL countedRealloc(void* memory, size_t size) {
  // The whole new size is charged, not the growth: a 1 MB block grown to 2 MB has cost 3 MB in
  // all. After a refusal the old block is still valid, as with realloc.
  return takeFromBudget(size) ? gRealloc(memory, size) : nullptr;
}
void SDLCALL countedFree(void* memory) { gFree(memory); }

void countSdlAllocations() {
  // Must run once per process: a second pass would fetch the counting functions as SDL's own, and
  // they would then call themselves without end.
  static const bool installed = [] {
    SDL_GetMemoryFunctions(&gMalloc, &gCalloc, &gRealloc, &gFree);
    return SDL_SetMemoryFunctions(countedMalloc, countedCalloc, countedRealloc, countedFree) == 0;
  }();
  if (!installed) engine::log("SdlMixerAudioDevice: cannot count what a decode takes");
}

// Counts on this thread while alive.
class BudgetScope {
 public:
  // The budget must outlive the scope. Scopes do not nest, because the destructor sets the pointer
  // to null and not to an earlier budget.
  explicit BudgetScope(DecodeBudget& budget) { tDecodeBudget = &budget; }
  ~BudgetScope() { tDecodeBudget = nullptr; }
  BudgetScope(const BudgetScope&) = delete;
  BudgetScope& operator=(const BudgetScope&) = delete;
};

// SDL_mixer's WAV and AIFF reader divides by the channel count (kept in a byte) and the
// sample size its header gives: a header with none of either, or more channels than SDL
// plays (8), would stop the game. False for such a header; any other file is left to
// the decoders to judge.
bool headerPlayable(const std::vector<std::uint8_t>& bytes) {
  const std::size_t size = bytes.size();
  const std::uint8_t* d = bytes.data();
  auto tag = [&](std::size_t at, const char* four) { return at + 4 <= size && std::memcmp(d + at, four, 4) == 0; };
  // These readers check no bounds; each use below first makes sure that the bytes are there.
  auto le16 = [&](std::size_t at) { return static_cast<unsigned>(d[at] | (d[at + 1] << 8)); };
  auto le32 = [&](std::size_t at) { return static_cast<std::size_t>(le16(at)) | (static_cast<std::size_t>(le16(at + 2)) << 16); };
  auto be16 = [&](std::size_t at) { return static_cast<unsigned>((d[at] << 8) | d[at + 1]); };
  auto be32 = [&](std::size_t at) { return (static_cast<std::size_t>(be16(at)) << 16) | be16(at + 2); };
  auto channelsPlayable = [](unsigned channels) { return channels >= 1 && channels <= 8; };
  const bool wav = tag(0, "RIFF") && tag(8, "WAVE");
  const bool aiff = tag(0, "FORM") && (tag(8, "AIFF") || tag(8, "AIFC"));
  if (!wav && !aiff) return true;
  // WAV lengths are little-endian and AIFF lengths big-endian, but both formats have chunks from
  // byte 12 on, each with a 4-byte tag and a 4-byte length.
  for (std::size_t at = 12; at + 8 <= size;) {
    const std::size_t length = wav ? le32(at + 4) : be32(at + 4);
    const std::size_t body = at + 8;
    if (wav && tag(at, "fmt ") && body + 16 <= size) {
      // channels, sample rate, block align, bits per sample
      if (!channelsPlayable(le16(body + 2)) || le32(body + 4) == 0 || le16(body + 12) == 0 || le16(body + 14) == 0)
        return false;
    }
    if (aiff && tag(at, "COMM") && body + 8 <= size) {
      // channels, sample frames, bits per sample
      if (!channelsPlayable(be16(body)) || be16(body + 6) == 0) return false;
    }
    // Body is at most size here, so the subtraction cannot wrap, and a length that runs past the
    // end stops the walk.
    if (length > size - body) break;
    at = body + length + (length & 1);  // chunks are padded to even sizes
  }
  return true;
}

// The stream reads the vector's own memory, so the vector must stay alive and unchanged until the
// stream is closed. SDL takes the size as an int, hence the upper limit.
SDL_RWops* memoryOf(const std::vector<std::uint8_t>& bytes) {
  return bytes.empty() || bytes.size() > INT_MAX ? nullptr
                                                 : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

// The decoded length from the decoder's own header or length read, decoding nothing; a
// negative value when it cannot tell (a format only the effect loader reads).
double lengthInSeconds(const std::vector<std::uint8_t>& bytes) {
  SDL_RWops* rw = memoryOf(bytes);
  if (!rw) return -1;
  // Closed here, not by the loader: some of its refusals of a bad file leave it open.
  Mix_Music* music = Mix_LoadMUS_RW(rw, 0);
  const double seconds = music ? Mix_MusicDuration(music) : -1;
  // The music reads through rw, so it is freed before rw is closed.
  if (music) Mix_FreeMusic(music);
  SDL_RWclose(rw);
  return seconds;
}

// What a second of sound takes as the mixer holds it.
double bytesPerSecond() {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return 44100.0 * 4;
  // At 44100 Hz, 2 channels and 16 bits this is 44100 * 2 * 2 = 176400, the same figure as the
  // fallback above.
  return static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
}

}  // namespace

void SdlMixerAudioDevice::ChunkFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
void SdlMixerAudioDevice::MusicFree::operator()(Mix_Music* music) const { Mix_FreeMusic(music); }

// Returns nullptr when audio cannot be brought up, after undoing the steps that had succeeded, so
// the caller can go on without this device.
std::unique_ptr<SdlMixerAudioDevice> SdlMixerAudioDevice::create(const Limits& limits) {
  countSdlAllocations();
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
  return std::unique_ptr<SdlMixerAudioDevice>(new SdlMixerAudioDevice(limits));
}

// The order matters: channels are halted before the chunks they play are freed, and chunks and
// music are freed while the mixer is still open.
SdlMixerAudioDevice::~SdlMixerAudioDevice() {
  Mix_HaltChannel(-1);
  stopMusic();
  _chunks.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the decoded chunk, which the cache owns; the pointer holds until makeRoom drops the
// chunk. Keys are full paths, so two names for one file share a chunk. Returns nullptr when the
// file is missing, empty, over a limit, undecodable or finds no room.
Mix_Chunk* SdlMixerAudioDevice::chunkFor(const std::string& file) {
  FileUtils& files = FileUtils::getInstance();
  std::string path = files.fullPathForFilename(file);
  if (path.empty()) {
    engine::log("SdlMixerAudioDevice: cannot find %s", file.c_str());
    return nullptr;
  }
  auto it = _chunks.find(path);
  if (it != _chunks.end()) {
    // The clock is a counter raised on each use; the lowest lastUse marks the chunk to drop first.
    it->second.lastUse = ++_useClock;
    return it->second.chunk.get();
  }
  // Files found too big are remembered by path, which spares a new decode at each play. A refusal
  // for lack of room is not remembered, since room may come back when other sounds end.
  if (_refused.count(path)) return nullptr;
  std::vector<std::uint8_t> data = files.getDataFromFile(path, _limits.effectFileBytes);
  if (data.empty()) {
    // A file over its ceiling has been logged by FileUtils.
    if (files.getFileSize(path) == 0) engine::log("SdlMixerAudioDevice: %s is empty", file.c_str());
    return nullptr;
  }
  bool tooBig = false;
  Mix_Chunk* chunk = decode(file, data, &tooBig);
  if (tooBig) _refused.insert(path);
  if (!chunk) return nullptr;
  _heldBytes += chunk->alen;
  _chunks.emplace(path, Held{std::unique_ptr<Mix_Chunk, ChunkFree>(chunk), chunk->alen, ++_useClock});
  return chunk;
}

// Checks in order of cost: the header, then the estimated length, then the decode itself, then its
// real size. Sets tooBig only for refusals that depend on the file and the limits, and leaves it
// alone otherwise. The caller owns the returned chunk and adds it to the held bytes.
Mix_Chunk* SdlMixerAudioDevice::decode(const std::string& file, const std::vector<std::uint8_t>& data,
                                       bool* tooBig) {
  if (!headerPlayable(data)) {
    engine::log("SdlMixerAudioDevice: %s has no channels or no sample size: not played", file.c_str());
    return nullptr;
  }
  DecodeBudget budget{_limits.decodeBytes};
  BudgetScope counting(budget);
  double seconds = lengthInSeconds(data);
  // Stays 0 when the length is unknown; the real size is then checked after the decode.
  std::size_t expected = 0;
  if (seconds >= 0) {
    double bytes = std::ceil(seconds * bytesPerSecond());
    // Compared as doubles, before the cast below, so an absurd length in a header cannot overflow
    // size_t. At 176400 bytes a second, 2.5 s comes to 441000 bytes.
    if (bytes > static_cast<double>(_limits.effectBytes)) {
      engine::log("SdlMixerAudioDevice: %s lasts %.0f s, over the %llu MB an effect may take: not played",
                  file.c_str(), seconds, megabytes(_limits.effectBytes));
      *tooBig = true;
      return nullptr;
    }
    expected = static_cast<std::size_t>(bytes);
    // A long effect may need more than the base budget, so the ceiling grows with the expected
    // size. What the length check took still counts, and it came out of decodeBytes, so the
    // subtraction cannot wrap.
    budget.left = std::max(_limits.decodeBytes, kDecodeTimesLength * expected) - budget.taken;
  }
  // Room is made before the decode, so that dropped chunks free their memory before the new one
  // takes its own.
  if (!makeRoom(file, expected)) return nullptr;

  SDL_RWops* rw = memoryOf(data);
  // The chunk is decoded in full here, so the bytes may go afterwards; the memory is
  // closed here, as the loader leaves it open on some refusals.
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
  if (rw) SDL_RWclose(rw);
  _largestDecode = std::max(_largestDecode, budget.taken);
  // Asked before the null check, because a refused allocation usually shows up as a failed load
  // and would be logged as a broken file. A chunk that came back in spite of a refusal is not used
  // either.
  if (budget.over) {
    if (chunk) Mix_FreeChunk(chunk);
    engine::log("SdlMixerAudioDevice: %s takes more than %llu MB to decode: not played", file.c_str(),
                megabytes(budget.taken));
    *tooBig = true;
    return nullptr;
  }
  if (!chunk) {
    engine::log("SdlMixerAudioDevice: cannot decode %s: %s", file.c_str(), Mix_GetError());
    return nullptr;
  }
  const std::size_t decoded = chunk->alen;
  if (decoded > _limits.effectBytes) {
    Mix_FreeChunk(chunk);
    engine::log("SdlMixerAudioDevice: %s decodes to %llu MB, over the %llu MB an effect may take: not played",
                file.c_str(), megabytes(decoded), megabytes(_limits.effectBytes));
    *tooBig = true;
    return nullptr;
  }
  // The estimate was too low or absent, so room is made again for the full size; the new chunk is
  // not yet part of _heldBytes.
  if (decoded > expected && !makeRoom(file, decoded)) {
    Mix_FreeChunk(chunk);
    return nullptr;
  }
  return chunk;
}

// Goes through the voices and not all channels, because Mix_GetChunk still names the last chunk of
// a channel that has finished.
bool SdlMixerAudioDevice::isInUse(const Mix_Chunk* chunk) const {
  for (const auto& entry : _voices) {
    int channel = entry.second.channel;
    if (channel != kMusicChannel && Mix_GetChunk(channel) == chunk) return true;
  }
  return false;
}

// Drops the least recently used idle chunks until the new bytes fit. With a limit of 100, 70 held
// and 40 wanted, it drops chunks until at most 60 are held. Each round drops one chunk or returns
// false, so the loop ends.
bool SdlMixerAudioDevice::makeRoom(const std::string& file, std::size_t bytes) {
  collectEnded();  // a voice that has ended no longer holds its chunk
  while (_heldBytes + bytes > _limits.heldBytes) {
    auto oldest = _chunks.end();
    for (auto it = _chunks.begin(); it != _chunks.end(); ++it) {
      // The cheap age test comes first, so isInUse runs only for chunks that would become the new
      // candidate.
      if ((oldest == _chunks.end() || it->second.lastUse < oldest->second.lastUse) &&
          !isInUse(it->second.chunk.get())) {
        oldest = it;
      }
    }
    if (oldest == _chunks.end()) {
      engine::log("SdlMixerAudioDevice: no room for %s (%llu MB) beside the %llu MB of sounds playing: not played",
                  file.c_str(), megabytes(bytes), megabytes(_heldBytes));
      return false;
    }
    _heldBytes -= oldest->second.bytes;
    _chunks.erase(oldest);
  }
  return true;
}

// Does not touch lastUse, so asking does not keep a chunk in the cache. An unknown file gives an
// empty path, which chunkFor does not store.
bool SdlMixerAudioDevice::holds(const std::string& file) const {
  return _chunks.count(FileUtils::getInstance().fullPathForFilename(file)) > 0;
}

// The chunk stays cached but no voice holds it, so makeRoom may drop it before it is played; play
// then decodes it again.
bool SdlMixerAudioDevice::preload(const std::string& file) { return chunkFor(file) != nullptr; }

// The stream is halted and freed before its bytes are cleared, because it reads from them while it
// plays. The voice is erased without being queued in _ended, so a stop is not reported as an end.
void SdlMixerAudioDevice::stopMusic() {
  if (_musicVoice >= 0) _voices.erase(_musicVoice);
  _musicVoice = -1;
  Mix_HaltMusic();
  _music.reset();
  _musicBytes.clear();
}

int SdlMixerAudioDevice::play(const std::string& file, AudioChannel channel, bool loop, float volume) {
  // Without this, the finished voice would seem to play on in the new sound's channel: its end
  // would be missed, and stopping it would halt the new sound.
  collectEnded();  // a channel that just finished may be handed out again below
  if (channel == AudioChannel::Music) {
    // The old music ends here even if the new file then fails to load.
    stopMusic();
    std::vector<std::uint8_t> bytes = FileUtils::getInstance().getDataFromFile(file, _limits.musicFileBytes);
    if (bytes.empty()) {
      engine::log("SdlMixerAudioDevice: cannot read music %s", file.c_str());
      return -1;
    }
    if (!headerPlayable(bytes)) {
      engine::log("SdlMixerAudioDevice: music %s has no channels or no sample size: not played", file.c_str());
      return -1;
    }
    // Moved into the member before the stream is opened, since the music goes on reading these
    // bytes after this call returns.
    _musicBytes = std::move(bytes);
    SDL_RWops* rw = memoryOf(_musicBytes);
    // The 1 hands the stream to the music, which closes it when freed.
    _music.reset(rw ? Mix_LoadMUS_RW(rw, 1) : nullptr);
    if (!_music) {
      engine::log("SdlMixerAudioDevice: cannot decode music %s: %s", file.c_str(), Mix_GetError());
      _musicBytes.clear();
      return -1;
    }
    Mix_VolumeMusic(mixVolume(volume));
    // Music counts plays, so 1 means once; Mix_PlayChannel below counts repeats, so there 0 means
    // once. In both, -1 loops until stopped.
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
  // Copied out before the erase makes the iterator invalid. Erasing the voice before the halt
  // keeps collectEnded from reporting it.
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

// Goes by the device's own record, so a voice that has just finished still counts as playing until
// collectEnded runs.
bool SdlMixerAudioDevice::isPlaying(int voice) const {
  auto it = _voices.find(voice);
  return it != _voices.end() && !it->second.paused;
}

bool SdlMixerAudioDevice::isPaused(int voice) const {
  auto it = _voices.find(voice);
  return it != _voices.end() && it->second.paused;
}

// Moves finished voices from _voices to _ended. The queue is needed because play and makeRoom also
// call this between updates, and the ids they find must wait for the next update.
void SdlMixerAudioDevice::collectEnded() {
  for (auto it = _voices.begin(); it != _voices.end();) {
    const Voice& v = it->second;
    // The mixer counts a paused voice as still playing.
    bool stillOn = v.channel == kMusicChannel ? Mix_PlayingMusic() != 0 : Mix_Playing(v.channel) != 0;
    // A voice that finished just before it was paused is kept as well, and its end is reported
    // after it is resumed.
    if (stillOn || v.paused) {
      ++it;
      continue;
    }
    _ended.push_back(it->first);
    // The music object and its bytes stay until the next stopMusic.
    if (it->first == _musicVoice) _musicVoice = -1;
    it = _voices.erase(it);
  }
}

// The time step is ignored, since the mixer plays in real time. The swap empties the queue, so
// each end is handed out once.
std::vector<int> SdlMixerAudioDevice::update(float) {
  collectEnded();
  std::vector<int> ended;
  ended.swap(_ended);
  return ended;
}

}  // namespace engine
