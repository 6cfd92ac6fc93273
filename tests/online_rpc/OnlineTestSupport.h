#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MainThreadQueue.h"

namespace onlinetest {

namespace fs = std::filesystem;

// Runs queued main-thread calls until done() or the time is up, as the
// headless runner's tick loop does.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
  auto& queue = engine::MainThreadQueue::getInstance();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    queue.runPending();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    queue.waitForPending(0.02);
  }
}

// Keeps pumping for a while, for checks that something does not happen.
inline void pumpFor(double seconds) {
  pumpUntil([] { return false; }, seconds);
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh writable folder inside a scratch folder of its own, and an empty
// settings store in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    char dirTemplate[] = "/tmp/online-rpc-XXXXXX";
    if (mkdtemp(dirTemplate)) root_ = dirTemplate;
    writable_ = root_ / "writable";
    fs::create_directories(writable_);
    engine::MainThreadQueue::getInstance().clear();
    engine::FileUtils::getInstance().setWritablePath(writable_.string());
    engine::KeyValueStore::getInstance().purgeForTests();
  }
  ~ScratchFolder() {
    engine::MainThreadQueue::getInstance().clear();
    engine::KeyValueStore::getInstance().purgeForTests();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& root() const { return root_; }
  const fs::path& writable() const { return writable_; }
  // The writable path as the game sees it, ending in "/".
  std::string writablePath() const { return engine::FileUtils::getInstance().getWritablePath(); }

 private:
  fs::path root_;
  fs::path writable_;
};

}  // namespace onlinetest
