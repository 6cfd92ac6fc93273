/*
 * Points the engine at the test assets, collects its log lines in memory and starts and ends each
 * test with empty caches. SetUp installs a log sink that writes into the fixture, so TearDown runs
 * its last cache reset first and then detaches the sink before the fixture goes away. In between,
 * tests write throwaway files through writeTemp and drain the autorelease pool with endFrame.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "support/Excerpt.h"

// Assets from tests/fixtures/resources, caches emptied around each test, log lines kept.
class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FileUtils::getInstance().setSearchPaths({std::string(TEST_FIXTURES_DIR) + "/resources/"});
    engine::setLogSink([this](const std::string& line) { logs.push_back(line); });
    resetCaches();
  }
  void TearDown() override {
    resetCaches();
    engine::setLogSink(nullptr);
    if (!tempDir.empty()) {
      // The overload with an error code keeps a failed removal from throwing out of TearDown.
      std::error_code ec;
      std::filesystem::remove_all(tempDir, ec);
    }
  }
  void resetCaches() {
    // Queued main-thread work runs first, so that what it adds to a cache is dropped below; the
    // pool is cleared last.
    engine::MainThreadQueue::getInstance().runPending();
    engine::AnimationCache::destroyInstance();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::AutoreleasePool::getInstance().clear();
  }
  // The end of a frame: the pool lets go of what nobody kept.
  static void endFrame() { engine::AutoreleasePool::getInstance().clear(); }

  bool logged(const std::string& part) const {
    return std::any_of(logs.begin(), logs.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  std::string allLogs() const { return engine_test::logExcerpt(logs); }

  // A file in a fresh temporary folder, removed after the test.
  std::string writeTemp(const std::string& name, const std::string& content) {
    if (tempDir.empty()) {
      // mkdtemp overwrites the X's in place, so the pattern has to be a writable array.
      char pattern[] = "/tmp/resources_test_XXXXXX";
      const char* made = mkdtemp(pattern);
      tempDir = made ? made : "/tmp";
    }
    std::string path = tempDir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
      std::fwrite(content.data(), 1, content.size(), f);
      std::fclose(f);
    }
    return path;
  }

  std::vector<std::string> logs;
  std::string tempDir;
};
