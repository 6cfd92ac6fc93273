// The story's page file parsed, and each demo page built (file, background, weather,
// characters, pictures, text and the option bar), as a page change builds it.
#include <benchmark/benchmark.h>

#include <string>

#include "JobBench.h"
#include "common/Util.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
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
    page->destroy();
    engine::AutoreleasePool::getInstance().clear();
  }
  host.uninstall();
}
BENCHMARK(BM_StoryPageBuild)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
