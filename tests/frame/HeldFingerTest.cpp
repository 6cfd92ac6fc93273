// A finger already down when the pause panel opens, across the jobs: one row per kind of
// touch. The finger goes down and works a little; the panel opens; the finger goes on
// under the panel, and after the play resumes, and lifts. From the panel's opening on,
// nothing it does shows or sounds; then a fresh touch plays as ever.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "carpenter/CarpenterPlaces.h"
#include "common/Util.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/GameCarpenter.h"
#include "games/GameMechanic.h"
#include "support/JobTest.h"

namespace {

using engine::Vec2;

class HeldFingerTest;

struct HeldTouch {
  const char* name;
  int game;
  // Plays up to where the touch is made; false when that never came.
  bool (HeldFingerTest::*reach)();
  // Where the finger goes down, then each of its moves: the first third before the panel
  // opens, the second under it, the last after the play resumes; it lifts at the last.
  std::vector<Vec2> (HeldFingerTest::*path)() const;
  // What a child sees of the touch's work.
  std::string (HeldFingerTest::*seen)() const;
  // The looping sound the touch starts; empty for none.
  const char* loop;
  // The panel opens and closes by the back key, else by a second finger on its buttons.
  bool backKey;
  // What the touch did before the panel is undone by its opening (a held thing goes back).
  bool undoneAtPanel;
};

void PrintTo(const HeldTouch& row, std::ostream* out) { *out << row.name; }

// The rows' steps are public, so the table can name them.
class HeldFingerTest : public engine_test::JobTest, public ::testing::WithParamInterface<HeldTouch> {
 public:
  static constexpr float kH = 614;

  HeldFingerTest() : JobTest(GetParam().game) {}

  // --- The panel, by the back key or by a second finger
  void openPanel(bool backKey) {
    if (backKey) return pressBack();
    touchDown(kPauseButtonX, kPauseButtonY, 1);
    touchUp(kPauseButtonX, kPauseButtonY, 1);
  }
  void closePanel(bool backKey) {
    if (backKey) return pressBack();
    touchDown(kPanelCancelX, kPanelButtonY, 1);
    touchUp(kPanelCancelX, kPanelButtonY, 1);
  }
  void moveAlong(const std::vector<Vec2>& path, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      touchMove(path[i].x, path[i].y);
      tick();
    }
  }
  void rest() { advance(0.15f); }

  // --- What a child sees
  engine::Sprite* shownSprite(const std::string& frame) const {
    for (auto* s : findAll<engine::Sprite>())
      if (shows(s, frame) && isShown(s)) return s;
    return nullptr;
  }
  static std::string at(const Vec2& p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.0f,%.0f)", p.x, p.y);
    return text;
  }

  // --- Painter: a brush stroke along the middle row of the sketch
  engine::Sprite* painterPicture() const {
    for (auto* s : findAll<engine::Sprite>())
      if (s->getPosition() == Vec2(278, 312) && s->getParent() && s->getParent()->getParent() == job<GameScene>())
        return s;
    return nullptr;
  }
  // The brush paints from its picture's upper left corner, the size of its tip.
  std::vector<Vec2> brushPath() const {
    engine::Size brush, tip;
    for (auto* s : findAll<engine::Sprite>())
      if (shows(s, "brush.png")) brush = s->getContentSize();
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("brush_1.png"))
      tip = frame->getOriginalSize();
    const Vec2 fromTip(-brush.width / 2 + tip.width / 2, brush.height / 2 - tip.height / 2);
    const engine::Rect box = painterPicture()->getBoundingBox();
    std::vector<Vec2> path;
    for (int i = 0; i <= 9; ++i)
      path.push_back(Vec2(box.getMinX() + box.size.width * static_cast<float>(1 + i) / 11, box.getMidY()) - fromTip);
    return path;
  }
  std::string seenSketch() const {
    auto textures = findAll<engine::RenderTexture>();
    if (textures.size() != 1) return "no sketch";
    engine::RenderTexture* rt = textures[0];
    const engine::Rect box = painterPicture()->getBoundingBox();
    std::string seen = shownSprite("brush.png") ? "brush " : "";
    for (float x = box.getMinX(); x <= box.getMaxX(); x += 8)
      for (float y = box.getMinY(); y <= box.getMaxY(); y += 8)
        seen += rt->readPixel(static_cast<int>(x), rt->getPixelsHigh() - 1 - static_cast<int>(y)).a ? '#' : '.';
    return seen;
  }

  // --- Carpenter: the saw's strokes, and a piece dragged towards its place
  std::vector<Vec2> sawPath() const {
    return {{300, 300}, {700, 300}, {300, 300}, {700, 300}, {300, 300}, {700, 300}};
  }
  std::string seenSawGauge() const {
    auto fills = findAll<engine::Scale9Sprite>();
    return fills.size() == 1 ? std::to_string(fills[0]->getScaleX()) : "no gauge";
  }
  bool reachAssembly() {
    for (int k = 0; k < GameCarpenter::kSawStrokes; ++k) {
      tap(k % 2 ? 700 : 300, 300);
      rest();
    }
    auto hammer = [&]() -> engine::SkeletonAnimation* {
      auto found = findAll<engine::SkeletonAnimation>();
      return found.size() == 1 ? found[0] : nullptr;
    };
    auto still = [&](int track) {
      engine::TrackEntry* e = hammer() ? hammer()->getCurrent(track) : nullptr;
      return !e || !e->getAnimation() || (!e->getLoop() && e->getTrackTime() >= e->getAnimationEnd());
    };
    if (!waitFor([&] { return hammer() && still(2); }, 6)) return false;
    for (int taps = 0; taps < 9 && hammer(); ++taps) {
      if (!waitFor([&] { return still(21) && still(22); }, 3)) return false;
      tap(600, 200);
      rest();
    }
    if (!waitFor([&] { return findAll<engine::ClippingNode>().size() == 1; }, 5)) return false;
    for (const auto& points : carpenter_places::kCheckPoints) {
      for (const auto& p : points) {
        tap(p[0], p[1]);
        rest();
      }
    }
    return waitFor([&] { return assemblySet() != 0; }, 4);
  }
  int assemblySet() const {
    return shownSprite("4_4_1_1.png") ? 1 : shownSprite("4_4_1_2.png") ? 2 : 0;
  }
  std::vector<Vec2> piecePath() const {
    const int v = assemblySet() - 1;
    const Vec2 from(carpenter_places::kPiles[v][0][0], carpenter_places::kPiles[v][0][1]);
    const Vec2 to(carpenter_places::kTargets[v][0][0], carpenter_places::kTargets[v][0][1]);
    std::vector<Vec2> path;
    for (int s = 0; s <= 9; ++s) path.push_back(from + (to - from) * (static_cast<float>(s) / 9));
    return path;
  }
  std::string seenPieces() const {
    const std::string set = std::to_string(assemblySet());
    std::string seen = shownSprite("4_4_1_" + set + ".png") ? "on the pile;" : "off the pile;";
    for (int part = 1; part <= 12; ++part)
      if (engine::Sprite* s = shownSprite("4_3_" + std::to_string(part) + "_" + set + ".png"))
        seen += " part " + std::to_string(part) + " at " + at(s->getPosition());
    return seen;
  }

  // --- Mechanic: the lift button held, and a dirt spot rubbed
  GameMechanic* mechanic() const { return job<GameMechanic>(); }
  std::vector<Vec2> liftButtonPath() const { return std::vector<Vec2>(6, Vec2(511, kH - 527)); }
  std::string seenInspection() const {
    engine::Sprite* head = shownSprite("1_3_3.png");
    return "step " + std::to_string(mechanic()->currentStep()) + (head ? " head " + at(head->getPosition()) : "");
  }
  bool reachWiping() {
    touchDown(511, kH - 527);
    if (!waitFor([&] { return !mechanic()->takesInput(); }, 3)) return false;
    touchUp(511, kH - 527);
    return waitFor([&] { return mechanic()->currentStep() == 2 && mechanic()->takesInput(); }, 6);
  }
  std::vector<Vec2> rubPath() const {
    std::vector<Vec2> path;
    for (int i = 0; i < 15; ++i) path.push_back(Vec2(220 + (i % 2 ? -10 : 10), kH - 274));
    return path;
  }
  std::string seenDirt() const {
    std::string seen = shownSprite("2_2_2.png") ? "cloth in hand;" : "cloth resting;";
    for (const auto& spot : mechanic()->targetList()) seen += " " + std::to_string(spot->getOpacity());
    return seen;
  }

  // --- Firefighter: the hose held right of the nozzle and swung
  std::vector<Vec2> hosePath() const {
    return {{400, 200}, {420, 240}, {440, 280}, {460, 320}, {480, 360}, {500, 400}, {520, 440}, {540, 480}, {560, 500}};
  }
  // (The water already in the air when the panel opens lands after the play resumes; the
  // firefighter's own tests follow it.)
  std::string seenHose() const {
    engine::Sprite* nozzle = shownSprite("a_6_car.png");
    return "nozzle " + (nozzle ? std::to_string(nozzle->getRotation()) : std::string("?"));
  }

  // --- Parcel deliverer: a gift button held
  std::vector<Vec2> giftButtonPath() const { return std::vector<Vec2>(4, Vec2(398, 69)); }
  std::string seenGift() const {
    for (auto* s : findAll<engine::Sprite>()) {
      if (s->getPositionX() != 101 || s->getLocalZOrder() != 2) continue;
      for (int w = 1; w <= 4; ++w)
        if (s->getOpacity() != 0 && shows(s, "4_" + std::to_string(w) + ".png")) return "gift " + std::to_string(w);
    }
    return "no gift";
  }

  bool nothingToReach() { return true; }
};

TEST_P(HeldFingerTest, WhatTheFingerDoesFromThePanelOnChangesNothingAndTheNextTouchPlays) {
  const HeldTouch& row = GetParam();
  ASSERT_NE(openJob(), nullptr);
  startPlay();
  ASSERT_TRUE((this->*row.reach)()) << "the play never reached the touch";
  rest();
  const std::string before = (this->*row.seen)();
  const std::vector<Vec2> path = (this->*row.path)();
  const size_t third = path.size() / 3;

  touchDown(path[0].x, path[0].y);
  tick();
  moveAlong(path, 1, 1 + third);
  advance(2 * kFrame);  // what it painted is drawn
  openPanel(row.backKey);
  const std::string atPanel = (this->*row.seen)();
  if (row.undoneAtPanel) {
    EXPECT_EQ(atPanel, before) << "what the finger held went back";
  }

  moveAlong(path, 1 + third, 1 + 2 * third);
  advance(0.5f);
  closePanel(row.backKey);
  moveAlong(path, 1 + 2 * third, path.size());
  advance(0.5f);
  touchUp(path.back().x, path.back().y);
  advance(1.0f);
  EXPECT_EQ((this->*row.seen)(), atPanel);
  if (row.loop[0]) {
    EXPECT_FALSE(soundPlayingNow(row.loop)) << row.loop;
  }

  // A fresh touch plays.
  rest();
  touchDown(path[0].x, path[0].y);
  tick();
  moveAlong(path, 1, path.size());
  if (row.loop[0]) {
    EXPECT_TRUE(soundPlayingNow(row.loop)) << row.loop;
  }
  advance(0.3f);
  touchUp(path.back().x, path.back().y);
  advance(0.5f);
  EXPECT_NE((this->*row.seen)(), atPanel);
}

using T = HeldFingerTest;
const HeldTouch kHeldTouches[] = {
    {"PainterStroke", GAME_PAINTER, &T::nothingToReach, &T::brushPath, &T::seenSketch, "snd_paint.mp3", true, false},
    {"CarpenterSawSwipe", GAME_CARPENTER, &T::nothingToReach, &T::sawPath, &T::seenSawGauge, "", false, false},
    {"CarpenterPieceDrag", GAME_CARPENTER, &T::reachAssembly, &T::piecePath, &T::seenPieces, "", true, true},
    {"MechanicDirtRub", GAME_MECHANIC, &T::reachWiping, &T::rubPath, &T::seenDirt, "snd_towel.mp3", false, false},
    {"MechanicLiftHold", GAME_MECHANIC, &T::nothingToReach, &T::liftButtonPath, &T::seenInspection, "", true, false},
    {"FireHoseHold", GAME_FIRE, &T::nothingToReach, &T::hosePath, &T::seenHose, "snd_fire1.mp3", false, false},
    {"DeliveryGiftPress", GAME_DELIVERY, &T::nothingToReach, &T::giftButtonPath, &T::seenGift, "", true, true},
};

INSTANTIATE_TEST_SUITE_P(Jobs, HeldFingerTest, ::testing::ValuesIn(kHeldTouches),
                         [](const ::testing::TestParamInfo<HeldTouch>& info) { return std::string(info.param.name); });

}  // namespace
