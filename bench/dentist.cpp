// One frame of the dentist at its busiest: vusko's wash, forty foam spots on the teeth, the
// water skeleton looping under the finger and the spots of its last pass fading (update and
// draw). The play is reached as a child plays it: every germ zapped, every plaque scraped,
// every tartar scaled and the foam rubbed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "JobBench.h"
#include "app/SceneFactory.h"
#include "engine/app/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/GameDentist.h"

namespace {

using bench::kFrame;
constexpr std::time_t kWallClock = 1600000000;
constexpr float H = 614;

class DentistPlay : public bench::JobBench {
 public:
  DentistPlay() : JobBench(GAME_DENTIST) {}

  void tap(const engine::Vec2& at) { JobBench::tap(at.x, at.y); }
  void down(const engine::Vec2& at) { JobBench::down(at.x, at.y); }
  void move(const engine::Vec2& at) { engine::Director::getInstance()->handleTouchMoved(0, at); }
  void up(const engine::Vec2& at) { JobBench::up(at.x, at.y); }

  // Up to vusko's wash with the finger holding the water over the upper teeth for one pass.
  bool startBusy() {
    engine::Director* director = engine::Director::getInstance();
    // The wall clock whose draw brings vusko first.
    for (std::time_t t = kWallClock; t < kWallClock + 40 && !treatsVusko(); ++t) {
      engine::setWallClock([t] { return t; });
      engine::Scene* scene = createGameScene(GAME_DENTIST);
      director->getRunningScene() ? director->replaceScene(scene) : director->runWithScene(scene);
      tick(0);
      tick(kFrame);
    }
    if (!treatsVusko()) return false;
    advance(1.2f);
    tap(engine::Vec2(512, 307));
    advance(1.2f);

    for (engine::Sprite* germ : liveGerms()) {
      tap(centre(germ));
      advance(0.8f);
    }
    advance(2.0f);
    for (int n = 1; n <= 5; ++n) {
      const engine::Vec2 at = centre(showing(name("vusko_b_%d.png", n)));
      const float way = GameDentist::onUpperRow(at.y, H) ? -30.0f : 30.0f;
      tap(at);
      advance(0.2f);
      down(at);
      tick(kFrame);
      move(at + engine::Vec2(0, way));
      up(at + engine::Vec2(0, way));
      advance(0.8f);
    }
    advance(2.0f);
    for (int n = 1; n <= 5; ++n) {
      tap(centre(showing(name("vusko_c_%d.png", n))));
      advance(1.2f);
    }
    advance(2.0f);
    const std::vector<engine::Sprite*> spots = foams();
    if (spots.size() != 40) return false;
    down(spots[0]->getPosition() + engine::Vec2(50, 0));
    for (engine::Sprite* spot : spots) {
      tick(kFrame);
      move(spot->getPosition() + engine::Vec2(50, 0));
    }
    up(spots[39]->getPosition() + engine::Vec2(50, 0));
    advance(2.2f);
    down(engine::Vec2(490, 500));
    advance(0.55f);
    return water() && water()->isVisible();
  }

  bool treatsVusko() const { return showing("vusko_back.png") != nullptr; }
  std::vector<engine::Sprite*> foams() const { return allShowing("vusko_move_tool_4_1.png"); }
  engine::SkeletonAnimation* water() const {
    engine::SkeletonAnimation* found = nullptr;
    forEachNode([&](engine::Node* node) {
      if (auto* skeleton = dynamic_cast<engine::SkeletonAnimation*>(node)) found = skeleton;
    });
    return found;
  }

 private:
  static std::string name(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
  }
  static engine::Vec2 centre(const engine::Node* node) {
    if (!node) return engine::Vec2(-100, -100);
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
  }
  std::vector<engine::Sprite*> allShowing(const std::string& frame) const {
    engine::SpriteFrame* wanted = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    std::vector<engine::Sprite*> found;
    forEachNode([&](engine::Node* node) {
      auto* sprite = dynamic_cast<engine::Sprite*>(node);
      if (sprite && wanted && sprite->isFrameDisplayed(wanted)) found.push_back(sprite);
    });
    return found;
  }
  engine::Sprite* showing(const std::string& frame) const {
    std::vector<engine::Sprite*> found = allShowing(frame);
    return found.empty() ? nullptr : found.front();
  }
  std::vector<engine::Sprite*> liveGerms() const {
    std::vector<engine::Sprite*> found;
    for (int n = 1; n <= 7; ++n)
      for (int f = 1; f <= 3; ++f)
        for (engine::Sprite* germ : allShowing(name("vusko_a_%d_", n) + std::to_string(f) + ".png"))
          found.push_back(germ);
    return found;
  }
};

void BM_DentistBusiestFrame(benchmark::State& state) {
  DentistPlay play;
  if (!play.startBusy()) {
    state.SkipWithError("vusko's wash did not come");
    return;
  }
  const int spots = static_cast<int>(play.foams().size());
  for (auto _ : state) play.tick(kFrame);
  state.counters["foam"] = spots;
}
// Half a second: the water's pass and the fades it starts.
BENCHMARK(BM_DentistBusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
