#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/Util.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MainThreadQueue.h"
#include "host/Activity.h"
#include "support/GameTest.h"

// A fresh start as far as the shared state goes: the harness's empty store and writable
// folder, an asset folder of the test's own before the app_state fixtures, no host, no
// Util yet.
class AppStateTest : public engine_test::GameTest {
 protected:
  AppStateTest() : GameTest(TEST_FIXTURES_DIR "/app_state") {}

  void SetUp() override {
    GameTest::SetUp();
    char pattern[] = "/tmp/app_state_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(assets());
    engine::FileUtils::getInstance().setSearchPaths({assets(), assetDir()});
    engine::SimpleAudioEngine::end();
    host::setActivity(nullptr);
    Util::destroyInstance();
  }

  void TearDown() override {
    Util::destroyInstance();
    host::setActivity(nullptr);
    GameTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::string assets() const { return root_ + "/assets/"; }
  std::string writable() const { return writableDir(); }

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
