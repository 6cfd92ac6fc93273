#pragma once
// The carpenter played through the job fixture, with what a child sees of it: the saw and
// its gauge, the hammer, the painted furniture and the pieces with their places, and the
// finger that works them. A play's picture set comes from the wall clock's seed, so a test
// can ask for either.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "carpenter/CarpenterPlaces.h"
#include "common/Util.h"
#include "engine/platform/Clock.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/GameCarpenter.h"
#include "support/JobTest.h"

class CarpenterTest : public engine_test::JobTest {
 protected:
  static constexpr auto& kCheckPoints = carpenter_places::kCheckPoints;
  static constexpr auto& kPieceCounts = carpenter_places::kPieceCounts;
  static constexpr auto& kPiles = carpenter_places::kPiles;
  static constexpr auto& kTargets = carpenter_places::kTargets;

  CarpenterTest() : JobTest(GAME_CARPENTER) {}

  // The play gets picture set `variant`: the set-up draws it from the wall clock's seed.
  void useVariant(int variant) {
    for (std::time_t t = kWallClock;; ++t) {
      std::srand(static_cast<unsigned>(t));
      if (std::rand() % 2 + 1 == variant) {
        engine::setWallClock([t] { return t; });
        return;
      }
    }
  }
  GameCarpenter* openAndStart(int variant) {
    useVariant(variant);
    openJob();
    startPlay();
    return job<GameCarpenter>();
  }

  // --- Step 0
  engine::Sprite* sprite(const std::string& frame) const {
    for (auto* s : findAll<engine::Sprite>())
      if (shows(s, frame) && isShown(s)) return s;
    return nullptr;
  }
  // The gauge's fill, scaled by the strokes made.
  float gauge() const {
    auto fills = findAll<engine::Scale9Sprite>();
    return fills.size() == 1 ? fills[0]->getScaleX() : -1;
  }
  void tapAt(float x, float y) {
    tap(x, y);
    advance(0.15f);  // past the touch lock
  }
  // Taps left and right of the middle until the saw is through; then the card.
  void sawThrough() {
    for (int k = 0; k < GameCarpenter::kSawStrokes; ++k) tapAt(k % 2 ? 700 : 300, 300);
  }

  // --- Step 1
  engine::SkeletonAnimation* hammer() const {
    auto found = findAll<engine::SkeletonAnimation>();
    return found.size() == 1 ? found[0] : nullptr;
  }
  // The animation a track plays now; empty when none, or when it has played out.
  static std::string playing(engine::SkeletonAnimation* skeleton, int track) {
    engine::TrackEntry* entry = skeleton ? skeleton->getCurrent(track) : nullptr;
    if (!entry || !entry->getAnimation()) return std::string();
    if (!entry->getLoop() && entry->getTrackTime() >= entry->getAnimationEnd()) return std::string();
    return entry->getAnimation()->getName();
  }
  // Taps the work piece whenever the hammer is still, until the last strike ends the step.
  void hammerThrough() {
    ASSERT_TRUE(waitFor([&] { return hammer() && playing(hammer(), 2).empty(); }, 3)) << "the hammer's intro";
    for (int taps = 0; taps < 9 && hammer(); ++taps) {
      ASSERT_TRUE(waitFor([&] { return playing(hammer(), 21).empty() && playing(hammer(), 22).empty(); }, 3));
      tapAt(600, 200);
    }
  }

  // --- Step 2
  engine::RenderTexture* paintTexture() const {
    auto clips = findAll<engine::ClippingNode>();
    return clips.size() == 1 ? dynamic_cast<engine::RenderTexture*>(clips[0]->getStencil()) : nullptr;
  }
  // A stroke from a to b, a move a frame, then a rest past the touch lock.
  void stroke(const engine::Vec2& a, const engine::Vec2& b, int steps = 8) {
    touchDown(a.x, a.y);
    tick();
    for (int s = 1; s <= steps; ++s) {
      engine::Vec2 p = a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps));
      touchMove(p.x, p.y);
      tick();
    }
    touchUp(b.x, b.y);
    advance(0.15f);
  }
  engine::Vec2 checkPoint(int variant, int k) const {
    return engine::Vec2(kCheckPoints[variant - 1][k][0], kCheckPoints[variant - 1][k][1]);
  }
  void paintThrough(int variant) {
    for (int k = 0; k < 20; ++k) stroke(checkPoint(variant, k), checkPoint(variant, k), 1);
  }

  // --- Step 3
  engine::Vec2 pile(int variant, int i) const { return engine::Vec2(kPiles[variant - 1][i][0], kPiles[variant - 1][i][1]); }
  engine::Vec2 target(int variant, int i) const {
    return engine::Vec2(kTargets[variant - 1][i][0], kTargets[variant - 1][i][1]);
  }
  // Picks piece i from the pile and drags it to a point, then lifts the finger.
  void dragPiece(const engine::Vec2& from, const engine::Vec2& to) {
    touchDown(from.x, from.y);
    tick();
    for (int s = 1; s <= 10; ++s) {
      touchMove(from.x + (to.x - from.x) * s / 10, from.y + (to.y - from.y) * s / 10);
      tick();
    }
    touchUp(to.x, to.y);
    advance(0.15f);
  }
  void assembleThrough(int variant) {
    for (int i = 0; i < kPieceCounts[variant - 1]; ++i) dragPiece(pile(variant, i), target(variant, i));
  }

  // The play up to the start of a step: the steps before it done as a child does them.
  void reachStep(int variant, int wanted) {
    if (wanted > 0) {
      sawThrough();
      ASSERT_TRUE(waitFor([&] { return hammer() != nullptr; }, 4)) << "the hammer step";
    }
    if (wanted > 1) {
      hammerThrough();
      ASSERT_TRUE(waitFor([&] { return paintTexture() != nullptr; }, 5)) << "the painting step";
    }
    if (wanted > 2) {
      paintThrough(variant);
      ASSERT_TRUE(waitFor([&] { return sprite("4_4_1_" + std::to_string(variant) + ".png") != nullptr; }, 4))
          << "the assembly step";
    }
  }

  int cardsPaid() const {
    int n = 0;
    for (int c = 0; c < 4; ++c) n += timesPlayed("game2_3_en/card_" + std::to_string(c) + ".mp3");
    return n;
  }
};
