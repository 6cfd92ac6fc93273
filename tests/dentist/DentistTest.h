#pragma once
// The dentist played through the harness as a child plays it: the treated character is
// read from the mouth on screen, the step from the step panel's picture, and the items from
// the frames they show.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/Util.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/GameDentist.h"
#include "support/JobTest.h"

// What the two treated characters' plays differ in, for the tests that run over both.
struct Patient {
  const char* name;
  bool vusko;
  // The select-then-swipe step: vusko's plaque, fesu's cavities.
  int strokeStep;
  const char* strokeItem;  // numbered from 1
  float strokeReach;       // a swipe that surely goes far enough
  float strokeSettle;      // until a swiped item has faded out
  int foamStep;
  int foamSpots;
  // Vusko's bubbles stop as the foam step completes; fesu's play on until the finger lifts.
  bool bubblesEndWithStep;
  const char* cleanMouth;  // shown once the foam step is done
};

inline constexpr Patient kVusko{"Vusko", true, 1, "vusko_b_%d.png", 30, 0.6f, 3, 40, true, "vusko_teeth_white.png"};
inline constexpr Patient kFesu{"Fesu", false, 2, "fesu_a_2_black_%d.png", 50, 1.1f, 4, 46, false, "fesu_a_5.png"};
inline void PrintTo(const Patient& patient, std::ostream* os) { *os << patient.name; }

class DentistTest : public engine_test::JobTest {
 public:
  // The window's height, for places given from the top.
  static constexpr float H = 614;

 protected:
  static constexpr int kGerms = 7;
  // Where the water's spray falls, from the finger: the 160 x 160 square below and left.
  static constexpr float kSprayReach = 160;

  DentistTest() : JobTest(GAME_DENTIST) {}

  static std::string named(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
  }

  // --- Opening the job with the character wanted
  // Tries wall clocks from the fixture's one on until the job's draw brings the character;
  // that clock stays set for the rest of the test.
  GameDentist* openWith(bool vusko) {
    for (std::time_t t = kWallClock; t < kWallClock + 40; ++t) {
      engine::setWallClock([t] { return t; });
      openJob();
      tick();
      if (job<GameDentist>() && treatsVusko() == vusko) return job<GameDentist>();
    }
    return nullptr;
  }
  GameDentist* startWith(bool vusko) {
    GameDentist* dentist = openWith(vusko);
    if (dentist) startPlay();
    return dentist;
  }

  // --- What a child sees
  engine::Sprite* spriteShowing(const std::string& frame) const {
    for (auto* sprite : findAll<engine::Sprite>())
      if (shows(sprite, frame)) return sprite;
    return nullptr;
  }
  std::vector<engine::Sprite*> spritesShowing(const std::string& frame) const {
    std::vector<engine::Sprite*> found;
    for (auto* sprite : findAll<engine::Sprite>())
      if (shows(sprite, frame)) found.push_back(sprite);
    return found;
  }
  bool treatsVusko() const { return spriteShowing("vusko_back.png") != nullptr; }
  bool treatsFesu() const { return spriteShowing("fesu_back.png") != nullptr; }
  // The step the panel shows (0 for its first picture); -1 when the panel is gone.
  int panelStep() const {
    const bool vusko = treatsVusko();
    for (int n = 1; n <= 6; ++n) {
      engine::Sprite* picture = spriteShowing(named(vusko ? "vusko_d_%d.png" : "fesu_c_%d.png", n));
      if (picture && isShown(picture)) return n - 1;
    }
    return -1;
  }
  bool waitForStep(int step, float limit = 4) {
    return waitFor([&] { return panelStep() == step; }, limit);
  }
  // The tool icon of a step (0-based), shown or not.
  engine::Sprite* toolIcon(int step) const {
    if (treatsVusko()) return spriteShowing(named("vusko_tool_%d.png", step + 1));
    return spriteShowing(step == 3 ? std::string("fesu_tool_4_1.png") : named("fesu_tool_%d.png", step + 1));
  }
  bool iconShown(int step) const {
    engine::Sprite* icon = toolIcon(step);
    return icon && isShown(icon);
  }
  // Live germs: those still playing their three frames.
  std::vector<engine::Sprite*> liveGerms() const {
    std::vector<engine::Sprite*> found;
    const char* pattern = treatsVusko() ? "vusko_a_%d_" : "fesu_b_%d_";
    for (auto* sprite : findAll<engine::Sprite>())
      for (int n = 1; n <= kGerms; ++n)
        for (int f = 1; f <= 3; ++f)
          if (shows(sprite, named(pattern, n) + std::to_string(f) + ".png")) found.push_back(sprite);
    return found;
  }
  std::vector<engine::Sprite*> numbered(const char* pattern, int first, int last) const {
    std::vector<engine::Sprite*> found;
    for (int n = first; n <= last; ++n)
      if (engine::Sprite* sprite = spriteShowing(named(pattern, n))) found.push_back(sprite);
    return found;
  }
  std::vector<engine::Sprite*> foams() const { return spritesShowing("vusko_move_tool_4_1.png"); }
  engine::SkeletonAnimation* tool() const {
    auto found = findAll<engine::SkeletonAnimation>();
    return found.size() == 1 ? found[0] : nullptr;
  }
  bool toolShown() const { return tool() && isShown(tool()); }
  // The tool's picture reaches up (the upper row's variant) or down from where it stands.
  bool toolReachesUp() const {
    engine::SkeletonAnimation* skeleton = tool();
    return skeleton && skeleton->getBoundingBox().getMidY() > skeleton->getPositionY();
  }
  // A card popup over its light, the card showing this frame.
  bool cardPopupShows(const std::string& card) const {
    for (engine::Sprite* sprite : spritesShowing(card))
      if (!sprite->getParent() || sprite->getParent() != findByName(GameScene::kSlotRowName)) return true;
    return false;
  }
  std::string slotCard(int k) const {
    return shownFrame(slotRowItem(k), {"01.png", "02.png", "03.png", "04.png", "05.png", "06.png", "07.png"});
  }

  // --- Playing as a child
  // A tap, then past the touch lock.
  void tapAndRest(const engine::Vec2& at) {
    tap(at);
    advance(0.15f);
  }
  // Zaps `count` germs, one after another, each once the tool is back.
  void zapGerms(int count) {
    for (int i = 0; i < count; ++i) {
      std::vector<engine::Sprite*> germs = liveGerms();
      ASSERT_FALSE(germs.empty()) << "germ " << i;
      tap(centerOf(germs.front()));
      ASSERT_TRUE(waitFor([&] { return iconShown(0); }, 2)) << "germ " << i;
      advance(0.15f);
    }
  }
  // Chooses the item, then swipes from it `dy` points with a new touch.
  void chooseAndSwipe(engine::Sprite* item, float dy) {
    const engine::Vec2 at = centerOf(item);
    tapAndRest(at);
    drag(at, at + engine::Vec2(0, dy), 10);
    advance(0.15f);
  }
  // Swipes every item of a select-then-swipe step, each the way of its row.
  void swipeAll(std::vector<engine::Sprite*> items, int step, float reach) {
    for (engine::Sprite* item : items) {
      const float way = GameDentist::onUpperRow(centerOf(item).y, H) ? -reach : reach;
      chooseAndSwipe(item, way);
      ASSERT_TRUE(waitFor([&] { return iconShown(step); }, 2));
      advance(0.15f);
    }
  }
  // One finger over the foam: a move onto each spot, the brush's head (its left edge,
  // 50 points left of the finger) on the spot.
  // The finger goes down and moves over the first `spots` foam spots in turn; `afterMove`
  // is told how many moves were made after each.
  void rubFoam(int spots, const std::function<void(int)>& afterMove = nullptr) {
    std::vector<engine::Sprite*> all = foams();
    ASSERT_GE(static_cast<int>(all.size()), spots);
    touchDown(all[0]->getPositionX() + 50, all[0]->getPositionY());
    for (int i = 0; i < spots; ++i) {
      tick();
      touchMove(all[i]->getPositionX() + 50, all[i]->getPositionY());
      if (afterMove) afterMove(i + 1);
    }
    tick();
  }
  // One finger holding the water over the mouth in a grid of spray squares, each long
  // enough for a pass.
  void washAll() {
    bool down = false;
    for (float x : {340.f, 490.f, 640.f, 790.f, 910.f}) {
      for (float y : {200.f, 350.f, 500.f, 600.f}) {
        if (!down) touchDown(x, y);
        else touchMove(x, y);
        down = true;
        advance(0.55f);
      }
    }
    touchUp(910, 600);
  }

  // --- Whole plays, step by step
  // Plays the treated character's steps before `step` (the last tool step + 1 for its
  // ending) as a child does; each ends once the next step's panel shows.
  void playUpTo(int step) {
    const bool vusko = treatsVusko();
    for (int s = 0; s < step && !HasFatalFailure(); ++s) vusko ? playVuskoStep(s) : playFesuStep(s);
  }
  // Opens the job with this character and plays its steps before `step`.
  void startAndPlayUpTo(const Patient& patient, int step) {
    ASSERT_NE(startWith(patient.vusko), nullptr);
    playUpTo(step);
  }
  void playVuskoStep(int step) {
    switch (step) {
      case 0: zapGerms(kGerms); break;
      case 1: swipeAll(numbered(kVusko.strokeItem, 1, 5), 1, kVusko.strokeReach); break;
      case 2: tapEach(numbered("vusko_c_%d.png", 1, 5), 2); break;
      case 3: rubFoam(kVusko.foamSpots - 1); touchUp(0, 0); break;
      case 4: washAll(); break;
    }
    ASSERT_TRUE(waitForStep(step == 4 ? -1 : step + 1)) << "after step " << step;
  }
  void playFesuStep(int step) {
    switch (step) {
      case 0: zapGerms(kGerms); break;
      case 1: tapEach(spritesShowing("move_tool_2_point .png"), 1); break;
      case 2: swipeAll(numbered(kFesu.strokeItem, 1, 4), 2, kFesu.strokeReach); break;
      case 3: tapEach(numbered("a_2_white_%d_1.png", 5, 8), 3); break;
      case 4: rubFoam(kFesu.foamSpots - 1); touchUp(0, 0); break;
      case 5: washAll(); break;
    }
    // The marks hand over at once.
    ASSERT_TRUE(waitForStep(step == 5 ? -1 : step + 1, step == 1 ? 1 : 4)) << "after step " << step;
  }
  // Taps each item once the step's tool is back.
  void tapEach(const std::vector<engine::Sprite*>& items, int step) {
    ASSERT_FALSE(items.empty());
    for (engine::Sprite* item : items) {
      tap(centerOf(item));
      ASSERT_TRUE(waitFor([&] { return iconShown(step); }, 2));
      advance(0.15f);
    }
  }
};
