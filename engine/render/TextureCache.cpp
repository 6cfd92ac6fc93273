#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// Owned by the cache alone, not by the frame's pool, so removeUnusedTextures sees
// a fresh texture as unused right away.
RefPtr<Texture2D> makeTexture(const std::string& fullPath, const Image& image) {
  RefPtr<Texture2D> texture;
  {
    auto* raw = new Texture2D();
    texture = raw;
    raw->release();
  }
  texture->setPath(fullPath);
  if (!texture->initWithImage(image)) texture.reset();
  return texture;
}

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
    std::lock_guard<std::mutex> lock(_jobsMutex);
    _stopping = true;
    _jobs.clear();
  }
  _jobsReady.notify_all();
  if (_worker.joinable()) _worker.join();
}

std::string TextureCache::keyFor(const std::string& name) const {
  if (_textures.count(name)) return name;
  return FileUtils::getInstance().fullPathForFilename(name);
}

Texture2D* TextureCache::addImage(const std::string& path) {
  const std::string full = FileUtils::getInstance().fullPathForFilename(path);
  if (full.empty()) {
    log("TextureCache: file not found: %s", path.c_str());
    return nullptr;
  }
  auto it = _textures.find(full);
  if (it != _textures.end()) return it->second.get();

  Image image;
  if (!image.initWithImageFile(full)) {
    log("TextureCache: cannot load %s", path.c_str());
    return nullptr;
  }
  RefPtr<Texture2D> texture = makeTexture(full, image);
  if (!texture) return nullptr;
  _textures[full] = texture;
  return texture.get();
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback) {
  auto& queue = MainThreadQueue::getInstance();
  const std::string full = FileUtils::getInstance().fullPathForFilename(path);
  if (full.empty()) {
    log("TextureCache: file not found: %s", path.c_str());
    if (callback) queue.post([callback] { callback(nullptr); });
    return;
  }
  if (_textures.count(full)) {
    queue.post([this, full, callback] {
      Texture2D* t = getTextureForKey(full);
      if (callback) callback(t);
    });
    return;
  }
  {
    std::lock_guard<std::mutex> lock(_jobsMutex);
    _jobs.push_back(Job{full, std::move(callback)});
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
      if (_stopping) {
        // SDL keeps an error text per thread, and frees it by itself only on its own threads.
        SDL_TLSCleanup();
        return;
      }
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    auto image = std::make_shared<Image>();
    const bool ok = image->initWithImageFile(job.fullPath);
    MainThreadQueue::getInstance().post([this, ok, image, job = std::move(job)] {
      Texture2D* texture = nullptr;
      auto it = _textures.find(job.fullPath);
      if (it != _textures.end()) {
        texture = it->second.get();  // loaded meanwhile
      } else if (ok) {
        if (RefPtr<Texture2D> t = makeTexture(job.fullPath, *image)) {
          _textures[job.fullPath] = t;
          texture = t.get();
        }
      } else {
        log("TextureCache: cannot load %s", job.fullPath.c_str());
      }
      if (job.callback) job.callback(texture);
    });
  }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  auto it = _textures.find(keyFor(key));
  return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
  if (!texture) return;
  for (auto it = _textures.begin(); it != _textures.end();) {
    it = it->second.get() == texture ? _textures.erase(it) : std::next(it);
  }
}

void TextureCache::removeTextureForKey(const std::string& key) { _textures.erase(keyFor(key)); }

void TextureCache::removeUnusedTextures() {
  for (auto it = _textures.begin(); it != _textures.end();) {
    it = it->second->getReferenceCount() == 1 ? _textures.erase(it) : std::next(it);
  }
}

void TextureCache::removeAllTextures() {
  // Released after the map is empty, so a texture's destructor never sees a half-cleared cache.
  std::map<std::string, RefPtr<Texture2D>> dropped;
  dropped.swap(_textures);
}

}  // namespace engine
