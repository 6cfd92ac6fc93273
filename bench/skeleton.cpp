/*
 * Times the update of twenty animated skeletons, with and without drawing them. Both benchmarks
 * get their skeletons from one generated JSON text and a one-picture atlas, written to the
 * temporary folder on first use and read back through createWithJsonFile. Each then steps the
 * whole set by 1/60 s per iteration. Building the set and releasing it lie outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/SkeletonAnimation.h"

using namespace engine;

namespace {

constexpr int kSkeletons = 20;
constexpr int kBones = 30;

// A 30-bone tree (two arms of fifteen), one picture per bone, every bone turning and
// moving on bezier keys.
std::string benchSkeletonJson() {
  std::string bones = R"({"name": "b0"})", slots, skin, timelines;
  for (int i = 1; i < kBones; ++i) {
    // Bones 1 and 2 hang from b0 and each later one from the bone two before it, b5 from b3 and b6
    // from b4, so odd and even numbers form separate chains with parents listed before children.
    int parent = i <= 2 ? 0 : i - 2;
    char buf[256];
    std::snprintf(buf, sizeof buf, R"(, {"name": "b%d", "parent": "b%d", "x": 12, "rotation": %d})", i, parent,
                  (i % 2) ? 8 : -8);
    bones += buf;
  }
  for (int i = 0; i < kBones; ++i) {
    char buf[512];
    // JSON allows no comma before the first entry, hence the test on i; the bone loop above needs
    // none because b0 is already in the list.
    std::snprintf(buf, sizeof buf, R"(%s{"name": "s%d", "bone": "b%d", "attachment": "a"})", i ? ", " : "", i, i);
    slots += buf;
    std::snprintf(buf, sizeof buf, R"(%s"s%d": {"a": {"path": "part", "width": 16, "height": 10}})", i ? ", " : "",
                  i);
    skin += buf;
    // The turn begins and ends at angle 0, so it loops without a jump, while the shift starts over
    // from 0, 0 after reaching 2, 3.
    std::snprintf(buf, sizeof buf,
                  R"(%s"b%d": {"rotate": [{"time": 0, "angle": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": 0.5, "angle": 20}, {"time": 1, "angle": 0}],
                     "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 2, "y": 3}]})",
                  i ? ", " : "", i);
    timelines += buf;
  }
  return R"({"bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "skins": {"default": {)" + skin +
         R"(}}, "animations": {"1": {"bones": {)" + timelines + "}}}}";
}

const char* kAtlas =
    "\nbench.png\nsize: 16,16\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "part\n  rotate: false\n  xy: 0, 0\n  size: 16, 10\n  orig: 16, 10\n  offset: 0, 0\n  index: -1\n";

struct BenchFiles {
  std::string folder;
  BenchFiles() {
    folder = (std::filesystem::temp_directory_path() / "skeleton_bench").string() + "/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "bench.json") << benchSkeletonJson();
    std::ofstream(folder + "bench.atlas") << kAtlas;
    std::filesystem::copy_file(std::string(TEST_FIXTURES_DIR) + "/skeleton/hero.png", folder + "bench.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
};

std::vector<RefPtr<SkeletonAnimation>> makeSkeletons() {
  // Static, so the files are written once per process, on the first call, before a skeleton reads
  // them.
  static BenchFiles files;
  std::vector<RefPtr<SkeletonAnimation>> skeletons;
  for (int i = 0; i < kSkeletons; ++i) {
    SkeletonAnimation* s =
        SkeletonAnimation::createWithJsonFile(files.folder + "bench.json", files.folder + "bench.atlas");
    s->setAnimation(0, "1", true);
    // The last one, i = 19, starts at 0.95 s, still inside the 1 s animation.
    s->getCurrent(0)->setTrackTime(0.05f * i);  // not all in step
    skeletons.emplace_back(s);
  }
  return skeletons;
}

// Looking at the first skeleton is enough, since all come from the same two files; the bone count
// catches a skeleton that loaded with fewer bones than the benchmark is meant to time.
bool loaded(const std::vector<RefPtr<SkeletonAnimation>>& skeletons) {
  return skeletons[0]->isLoaded() && skeletons[0]->getSkeleton()->getBones().size() == kBones;
}

// The animation state, the pose and the world transforms of 20 skeletons, one frame.
void BM_SkeletonUpdate(benchmark::State& state) {
  auto skeletons = makeSkeletons();
  if (!loaded(skeletons)) return state.SkipWithError("bench skeleton did not load");
  for (auto _ : state)
    for (auto& s : skeletons) s->update(1.f / 60);
  // The vector's references go first, then whatever the pool still holds.
  skeletons.clear();
  AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_SkeletonUpdate)->Unit(benchmark::kMicrosecond);

// The same plus building the quads; with `raster` they also go through the renderer,
// which fills the pixels of a design-sized frame.
void BM_SkeletonUpdateAndDraw(benchmark::State& state) {
  const bool raster = state.range(0) != 0;
  auto skeletons = makeSkeletons();
  if (!loaded(skeletons)) return state.SkipWithError("bench skeleton did not load");
  Renderer renderer(1024, 614, Size(1024, 614));
  for (auto _ : state) {
    for (int i = 0; i < kSkeletons; ++i) {
      SkeletonAnimation* s = skeletons[i];
      s->update(1.f / 60);
      // x runs from 40 to 40 + 48 * 19 = 952, so the skeletons stand side by side within the 1024
      // wide frame.
      s->draw(raster ? &renderer : nullptr, AffineTransform::translation(40.f + 48.f * i, 300));
    }
    if (raster) renderer.flush();
    benchmark::DoNotOptimize(skeletons[0]->getDrawList().getVertices().data());
  }
  // Four vertices make a quad, and the first skeleton's count times 20 stands for the whole set.
  // It has to be read before the vector is emptied.
  state.counters["quads"] = static_cast<double>(skeletons[0]->getDrawList().getVertices().size() / 4 * kSkeletons);
  skeletons.clear();
  AutoreleasePool::getInstance().clear();
}
BENCHMARK(BM_SkeletonUpdateAndDraw)->Arg(0)->Arg(1)->ArgName("raster")->Unit(benchmark::kMicrosecond);

}  // namespace
