/*
 * Loads pictures into textures keyed by full path and keeps their decoded size within a byte
 * budget. addImage decodes on the calling thread; addImageAsync queues a job for one worker
 * thread, which decodes and posts the result back to the main thread queue. The texture map, byte
 * total and use clock are touched outside the worker's own steps, so the mutex guards just the job
 * list and the stop flag. Loads go through makeRoom before insert, which may evict textures nobody
 * else holds.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// Owned by the cache alone, not by the frame's pool, so removeUnusedTextures sees
// a fresh texture as unused right away. The pixels move over from the image.
RefPtr<Texture2D> makeTexture(const std::string& fullPath, Image&& image) {
  RefPtr<Texture2D> texture;
  {
    auto* raw = new Texture2D();
    texture = raw;
    // Gives up the creation reference now that the RefPtr holds its own, leaving a count of one.
    raw->release();
  }
  texture->setPath(fullPath);
  if (!texture->initWithImage(std::move(image))) texture.reset();
  return texture;
}

// Four bytes a pixel, widened before multiplying so large sizes do not overflow int: 1024 x 1024
// gives 4194304 bytes, logged as 4 MB.
size_t bytesOf(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }

size_t bytesOf(const Texture2D& texture) { return bytesOf(texture.getPixelsWide(), texture.getPixelsHigh()); }

bool isUnused(const Texture2D& texture) { return texture.getReferenceCount() == 1; }

}  // namespace

TextureCache* TextureCache::getInstance() {
  static TextureCache instance;
  return &instance;
}

TextureCache::TextureCache() {
  // Made first so they outlive the worker when statics are destroyed at exit.
  FileUtils::getInstance();
  MainThreadQueue::getInstance();
}

TextureCache::~TextureCache() {
  {
    // Setting the flag under the lock keeps the worker from missing it between its check and its
    // wait. Queued jobs are dropped without their callbacks; a decode already running finishes
    // before the join returns.
    std::lock_guard<std::mutex> lock(_jobsMutex);
    _stopping = true;
    _jobs.clear();
  }
  _jobsReady.notify_all();
  if (_worker.joinable()) _worker.join();
}

std::string TextureCache::keyFor(const std::string& name) const {
  // A name that is already a key skips the file lookup, so a cached texture can be found by full
  // path even if its file has gone.
  if (_textures.count(name)) return name;
  return FileUtils::getInstance().fullPathForFilename(name);
}

Texture2D* TextureCache::use(Entry& entry) {
  entry.lastUse = ++_useClock;
  // Stamps the entry with the pool's clear count, so makeRoom can tell it was handed out this
  // frame, when the caller may not have retained it yet.
  entry.frame = AutoreleasePool::getInstance().getClears();
  return entry.texture.get();
}

Texture2D* TextureCache::insert(const std::string& fullPath, RefPtr<Texture2D> texture) {
  Entry& entry = _textures[fullPath];
  // Takes off what a replaced entry held before the new size is added, so the total stays equal to
  // the sum of the entries.
  _heldBytes -= entry.bytes;
  entry.texture = std::move(texture);
  entry.bytes = bytesOf(*entry.texture);
  _heldBytes += entry.bytes;
  return use(entry);
}

TextureCache::Entries::iterator TextureCache::erase(Entries::iterator it) {
  _heldBytes -= it->second.bytes;
  return _textures.erase(it);
}

bool TextureCache::makeRoom(size_t bytes, const std::string& fullPath) {
  if (_heldBytes + bytes <= kBudgetBytes) return true;
  // Only here, on a load that would pass the budget, is the whole cache looked through.
  const uint64_t frame = AutoreleasePool::getInstance().getClears();
  std::vector<Entries::iterator> unused;
  for (auto it = _textures.begin(); it != _textures.end(); ++it) {
    // Textures used this frame are spared even with a count of one, as raw pointers to them may
    // still be in use.
    if (isUnused(*it->second.texture) && it->second.frame != frame) unused.push_back(it);
  }
  std::sort(unused.begin(), unused.end(),
            [](Entries::iterator a, Entries::iterator b) { return a->second.lastUse < b->second.lastUse; });
  // Evicts the longest unused first and stops as soon as the new picture fits. What was evicted
  // stays evicted even if room is still short.
  for (auto it = unused.begin(); it != unused.end() && _heldBytes + bytes > kBudgetBytes; ++it) erase(*it);
  if (_heldBytes + bytes <= kBudgetBytes) return true;
  log("TextureCache: no room for %s (%zu MB decoded; %zu MB held in use, budget %zu MB)", fullPath.c_str(),
      bytes >> 20, _heldBytes >> 20, kBudgetBytes >> 20);
  return false;
}

Texture2D* TextureCache::addImage(const std::string& path) {
  const std::string full = FileUtils::getInstance().fullPathForFilename(path);
  if (full.empty()) {
    log("TextureCache: file not found: %s", path.c_str());
    return nullptr;
  }
  auto it = _textures.find(full);
  if (it != _textures.end()) return use(it->second);

  Image image;
  bool noRoom = false;
  const bool decoded = image.initWithImageFile(full, [&](int width, int height) {
    // makeRoom logs its own refusal; the flag stops the failure from being logged again below.
    noRoom = !makeRoom(bytesOf(width, height), full);
    return !noRoom;
  });
  if (!decoded) {
    if (!noRoom) log("TextureCache: cannot load %s", path.c_str());
    return nullptr;
  }
  RefPtr<Texture2D> texture = makeTexture(full, std::move(image));
  if (!texture) return nullptr;
  return insert(full, std::move(texture));
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback) {
  auto& queue = MainThreadQueue::getInstance();
  const std::string full = FileUtils::getInstance().fullPathForFilename(path);
  if (full.empty()) {
    log("TextureCache: file not found: %s", path.c_str());
    // Even failures and cache hits answer through the queue, so the callback does not run inside
    // this call.
    if (callback) queue.post([callback] { callback(nullptr); });
    return;
  }
  if (_textures.count(full)) {
    queue.post([this, full, callback] {
      // Looked up again when the queue runs, since the texture may have been removed by then; the
      // callback then gets null.
      Texture2D* t = getTextureForKey(full);
      if (callback) callback(t);
    });
    return;
  }
  {
    std::lock_guard<std::mutex> lock(_jobsMutex);
    _jobs.push_back(Job{full, std::move(callback)});
    // The worker starts with the first job and is reused for later ones.
    if (!_worker.joinable()) _worker = std::thread([this] { workerLoop(); });
  }
  _jobsReady.notify_one();
}

void TextureCache::workerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(_jobsMutex);
      _jobsReady.wait(lock, [this] { return _stopping || !_jobs.empty(); });
      // Stopping is tested before the job list, so shutdown does not wait for more decodes.
      if (_stopping) {
        // SDL keeps an error text per thread, and frees it by itself only on its own threads.
        SDL_TLSCleanup();
        return;
      }
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    auto image = std::make_shared<Image>();
    // Decoded without the lock, so new jobs can be queued meanwhile. The budget is checked later,
    // in the posted step, because the worker must not touch the cache's map.
    const bool ok = image->initWithImageFile(job.fullPath);
    MainThreadQueue::getInstance().post([this, ok, image, job = std::move(job)] {
      Texture2D* texture = nullptr;
      auto it = _textures.find(job.fullPath);
      if (it != _textures.end()) {
        // Two requests for one path may both decode; the second ends here, shares the first's
        // texture and drops its own image.
        texture = use(it->second);  // loaded meanwhile
      } else if (ok) {
        RefPtr<Texture2D> t;
        if (makeRoom(bytesOf(image->getWidth(), image->getHeight()), job.fullPath))
          t = makeTexture(job.fullPath, std::move(*image));
        if (t) texture = insert(job.fullPath, std::move(t));
      } else {
        log("TextureCache: cannot load %s", job.fullPath.c_str());
      }
      if (job.callback) job.callback(texture);
    });
  }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  // A plain lookup: it does not refresh the entry's last use or protect it from eviction this
  // frame.
  auto it = _textures.find(keyFor(key));
  return it == _textures.end() ? nullptr : it->second.texture.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
  if (!texture) return;
  for (auto it = _textures.begin(); it != _textures.end();) {
    // Only the cache's reference goes; anyone else holding the texture keeps it alive.
    it = it->second.texture.get() == texture ? erase(it) : std::next(it);
  }
}

void TextureCache::removeTextureForKey(const std::string& key) {
  auto it = _textures.find(keyFor(key));
  if (it != _textures.end()) erase(it);
}

void TextureCache::removeUnusedTextures() {
  for (auto it = _textures.begin(); it != _textures.end();) {
    // A texture still held by a sprite frame has a count above one and stays.
    it = isUnused(*it->second.texture) ? erase(it) : std::next(it);
  }
}

void TextureCache::removeAllTextures() {
  // Released after the map is empty, so a texture's destructor never sees a half-cleared cache.
  Entries dropped;
  dropped.swap(_textures);
  _heldBytes = 0;
}

}  // namespace engine
