#pragma once
#include <condition_variable>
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
class TextureCache {
 public:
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

 private:
  struct Job {
    std::string fullPath;
    std::function<void(Texture2D*)> callback;
  };

  TextureCache();
  std::string keyFor(const std::string& name) const;
  void workerLoop();

  std::map<std::string, RefPtr<Texture2D>> _textures;

  std::mutex _jobsMutex;
  std::condition_variable _jobsReady;
  std::deque<Job> _jobs;
  bool _stopping = false;
  std::thread _worker;  // started with the first async load
};

}  // namespace engine
