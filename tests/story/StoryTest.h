#pragma once
// A story page in the harness: the demo story, or pages a test writes into a story
// folder of its own (story 5) in the writable folder, found before the demo pack.
#include <string>

#include "app/SceneFactory.h"
#include "common/Util.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/render/SpriteFrameCache.h"
#include "host/TestHost.h"
#include "story/StoryScene.h"
#include "support/GameTest.h"

namespace story_test {

class StoryTest : public engine_test::GameTest {
 public:
  static constexpr int kOwnStory = 5;

 protected:
  void SetUp() override {
    GameTest::SetUp();
    Util::destroyInstance();
    installSceneFactory();
    host.setAssetsFolder(DEMO_ASSETS_DIR);
    host.answer("isWifiConnectedJNI", false);
    host.answer("isNetWorkConnectedJNI", false);
    host.install();
    engine::FileUtils::getInstance().setSearchPaths({writableDir(), DEMO_ASSETS_DIR});
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img_box.plist", "img_box.png");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("story0_0_en/story_thumb.plist",
                                                                     "story0_0_en/story_thumb.png");
    Util::getInstance()->storyIndex = 0;
    Util::getInstance()->playerName = "Sam";
    Util::getInstance()->playerName2 = "Kit";
  }
  void TearDown() override {
    pages.clear();
    GameTest::TearDown();
    host.uninstall();
    Util::destroyInstance();
  }

  // A page of the demo story, built and kept by the test.
  StoryScene* demoPage(int number) {
    Util::getInstance()->storyIndex = 0;
    return keep(number);
  }
  // Writes the page file of page 1 of story 5 and builds it; the demo characters' and
  // pictures' files are copied in beside it.
  StoryScene* ownPage(const std::string& json, int number = 1) {
    writeOwnFile("story" + std::to_string(number) + "_data.json", json);
    Util::getInstance()->storyIndex = kOwnStory;
    return keep(number);
  }
  void writeOwnFile(const std::string& name, const std::string& content);
  // The demo's files of one character or picture, copied into story 5.
  void copyDemoFiles(const std::string& name);

  // The story opened as the runner opens it, the tutorial already seen unless asked.
  StoryScene* openDemoStory(bool firstVisit = false) {
    if (!firstVisit) engine::KeyValueStore::getInstance().setBoolForKey("isStoryTutorial", true);
    StoryScene::openStory(0);
    tick(0);
    return shown();
  }
  // The page of the running scene (after a turn, once its transition is over).
  StoryScene* shown() const {
    engine::Scene* scene = runningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
      if (auto* page = dynamic_cast<StoryScene*>(child)) return page;
    }
    return nullptr;
  }
  int timesPlayed(const std::string& file) const {
    int n = 0;
    for (const std::string& played : soundFiles()) n += played == file;
    return n;
  }
  double firstPlayed(const std::string& file) const {
    for (const auto& play : sounds()) {
      if (play.file == file) return play.time;
    }
    return -1;
  }

  host::TestHost host;

 private:
  StoryScene* keep(int number) {
    StoryScene* scene = StoryScene::create(number);
    pages.emplace_back(scene);
    return scene;
  }
  std::vector<engine::RefPtr<StoryScene>> pages;
};

}  // namespace story_test
