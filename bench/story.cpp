// The story's page file parsed, each demo page built (file, background, weather,
// characters, pictures, text and the option bar), as a page change builds it.
#include <benchmark/benchmark.h>

#include <string>

#include "JobBench.h"
#include "common/Util.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/app/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SpriteFrameCache.h"
#include "host/TestHost.h"
#include "story/StoryPage.h"
#include "story/StoryScene.h"

namespace {

std::string pageText(int page) {
  return engine::FileUtils::getInstance().getStringFromFile("story0_0_en/story" + std::to_string(page) + "_data.json");
}

void BM_StoryPageParse(benchmark::State& state) {
  bench::JobBench game(0);
  const std::string text = pageText(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(StoryPage::parse(text));
}
BENCHMARK(BM_StoryPageParse)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_StoryPageBuild(benchmark::State& state) {
  bench::JobBench game(0);
  host::TestHost host;
  host.setAssetsFolder(DEMO_ASSETS_DIR);
  host.install();
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("img_box.plist", "img_box.png");
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("story0_0_en/story_thumb.plist",
                                                                   "story0_0_en/story_thumb.png");
  Util::getInstance()->storyIndex = 0;
  for (auto _ : state) {
    StoryScene* page = StoryScene::create(int(state.range(0)));
    benchmark::DoNotOptimize(page->isBuilt());
    // Pictures stay cached: the page turn builds the page after the target while the
    // target's own pictures are loaded.
    engine::AutoreleasePool::getInstance().clear();
  }
  host.uninstall();
}
BENCHMARK(BM_StoryPageBuild)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The story opened as the runner opens it, the tutorial seen on an earlier run.
class StoryPlay : public bench::JobBench {
 public:
  StoryPlay() : JobBench(0) {
    host.setAssetsFolder(DEMO_ASSETS_DIR);
    host.install();
    engine::KeyValueStore::getInstance().setBoolForKey("isStoryTutorial", true);
    StoryScene::openStory(0);
    tick(0);
  }
  ~StoryPlay() { host.uninstall(); }
  StoryScene* shown() const {
    for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
      if (auto* page = dynamic_cast<StoryScene*>(child)) return page;
    }
    return nullptr;
  }
  host::TestHost host;
};

// A turn between pages 1 and 2 and back: the frame that runs it (the page after the
// target built there), then the 1 s page turn.
void BM_StoryPageTurn(benchmark::State& state) {
  StoryPlay play;
  for (auto _ : state) {
    StoryScene* page = play.shown();
    page->nextScene(page->page == 1 ? 2 : 1);
    play.tick(bench::kFrame);
    play.advance(1.1f);
  }
}
BENCHMARK(BM_StoryPageTurn)->Unit(benchmark::kMillisecond);

// One frame of page 1 at its busiest: rain falling, the background scrolling, the walker
// arrived, the wanderer walking and the narration running (update and draw).
void BM_StoryBusiestFrame(benchmark::State& state) {
  StoryPlay play;
  play.advance(3.0f);
  for (auto _ : state) play.tick(bench::kFrame);
}
BENCHMARK(BM_StoryBusiestFrame)->Unit(benchmark::kMillisecond);

}  // namespace
