#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Util.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MainThreadQueue.h"
#include "host/Activity.h"

// A fresh process as far as the shared state goes: empty store, empty writable folder,
// an asset folder of the test's own, no host, no Util yet.
class AppStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/app_state_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(assets());
    engine::FileUtils::getInstance().setWritablePath(writable());
    engine::FileUtils::getInstance().setSearchPaths({assets()});
    engine::KeyValueStore::getInstance().purgeForTests();
    engine::MainThreadQueue::getInstance().clear();
    engine::SimpleAudioEngine::end();
    host::setActivity(nullptr);
    Util::destroyInstance();
  }

  void TearDown() override {
    Util::destroyInstance();
    host::setActivity(nullptr);
    engine::MainThreadQueue::getInstance().clear();
    engine::AutoreleasePool::getInstance().clear();
    engine::KeyValueStore::getInstance().purgeForTests();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::string assets() const { return root_ + "/assets/"; }
  std::string writable() const { return root_ + "/writable/"; }

  static void writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(engine::FileUtils::getInstance().writeBytesToFile(bytes.data(), bytes.size(), path));
  }

  // What the store holds on disk, not in memory.
  static engine::KeyValueStore& reopenedStore() {
    engine::KeyValueStore::getInstance().purgeForTests();
    return engine::KeyValueStore::getInstance();
  }

  std::string root_;
};
