#pragma once
#include <gtest/gtest.h>

#include "common/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "app/SceneFactory.h"
#include "support/GameReset.h"
#include "support/GameTest.h"

// A fresh start of the game: the harness's reset engine, and no shared state yet.
class AppScenesTest : public engine_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine_test::startGameAfresh();
  }

  void TearDown() override {
    GameTest::TearDown();
    engine_test::dropGameState();
  }

  static engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

  // What a previous run left in the store, before Util reads it.
  static void storeBool(const char* key, bool value) {
    store().setBoolForKey(key, value);
    store().flush();
  }
};
