#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

// Textures by full path. The cache holds one reference to each; whoever else holds a
// texture keeps it alive after the cache lets go. Main thread only, except that
// addImageAsync decodes on the cache's worker thread.
//
// What the cache holds decoded has a budget. A picture that would pass it makes the cache
// drop the textures nobody else holds, least recently asked for first, but none handed
// out in this frame (its taker may not hold it yet, and a screen being built would only
// drop what it loaded a moment ago); one that still does not fit is refused as missing,
// with a log line, before it is decoded.
class TextureCache {
 public:
  // The demo pack's busiest screens hold 15 to 48 MB decoded (the menu 14 MB, a story
  // page 16, a job with what the menu left 30 to 48); a real pack's are of that order.
  // Twice the busiest, and one picture at the decoder's 64 MB cap on top: with the
  // worker's picture in flight and the game's own 50 MB, still under 300 MB.
  static constexpr size_t kBudgetBytes = size_t(160) << 20;

  static TextureCache* getInstance();
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Cached by full path; nullptr with a log line when the file is missing or bad.
  Texture2D* addImage(const std::string& path);
  // Decodes on the worker; the callback runs on the main thread from the main-thread
  // queue, with nullptr on failure. A cached texture is also handed over through the queue.
  void addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback);

  // `key` is a name as given to addImage or a full path.
  Texture2D* getTextureForKey(const std::string& key) const;
  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& key);
  // Drops the textures nobody but the cache holds.
  void removeUnusedTextures();
  void removeAllTextures();

  // Bytes of pixels of the textures in the cache.
  size_t getHeldBytes() const { return _heldBytes; }

 private:
  struct Job {
    std::string fullPath;
    std::function<void(Texture2D*)> callback;
  };
  struct Entry {
    RefPtr<Texture2D> texture;
    size_t bytes = 0;
    uint64_t lastUse = 0;
    uint64_t frame = 0;  // of the last use, in the autorelease pool's clears
  };
  using Entries = std::map<std::string, Entry>;

  TextureCache();
  std::string keyFor(const std::string& name) const;
  void workerLoop();
  Texture2D* use(Entry& entry);
  Texture2D* insert(const std::string& fullPath, RefPtr<Texture2D> texture);
  Entries::iterator erase(Entries::iterator it);
  // Room for `bytes` more within the budget, dropping unused textures if need be; false,
  // with the one log line, when there is none.
  bool makeRoom(size_t bytes, const std::string& fullPath);

  Entries _textures;
  size_t _heldBytes = 0;
  uint64_t _useClock = 0;

  std::mutex _jobsMutex;
  std::condition_variable _jobsReady;
  std::deque<Job> _jobs;
  bool _stopping = false;
  std::thread _worker;  // started with the first async load
};

}  // namespace engine
