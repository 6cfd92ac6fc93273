#pragma once
// The mechanic played through the harness, with a child's way through each step: hold
// the lift button, wipe the spots, tap the bolts, hold the can, take the wheels off, drag
// the tyres, circle the wheels, foam the car and rinse it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/Util.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/GameMechanic.h"
#include "support/JobTest.h"

class MechanicTest : public engine_test::JobTest {
 protected:
  static constexpr float kH = 614;
  // The lift button; the oil can's area; the old wheels; the spare tyres on the rack; the
  // hubs once their tyres are on.
  static constexpr float kButtonX = 511, kButtonY = kH - 527;
  static constexpr float kCanX = 700, kCanY = 300;
  static constexpr float kWheels[2][2] = {{234, kH - 314}, {801, kH - 311}};
  static constexpr float kSpares[2][2] = {{418, kH - 549}, {602, kH - 549}};
  static constexpr float kHubs[2][2] = {{237, kH - 310}, {806, kH - 310}};
  static constexpr float kFitted[2][2] = {{237, kH - 309}, {805, kH - 309}};
  static constexpr float kSpots[7][2] = {{220, kH - 274}, {341, kH - 366}, {549, kH - 318}, {409, kH - 509},
                                         {838, kH - 236}, {768, kH - 422}, {853, kH - 480}};
  static constexpr float kBolts[7][2] = {{176, kH - 63},  {607, kH - 63},  {937, kH - 48}, {151, kH - 202},
                                         {607, kH - 202}, {777, kH - 313}, {974, kH - 227}};
  // The hose turns about this point.
  static constexpr float kHoseX = 856, kHoseY = kH - 109;

  MechanicTest() : JobTest(GAME_MECHANIC) {}

  GameMechanic* game() const { return job<GameMechanic>(); }
  GameMechanic* openAndStart() {
    openJob();
    startPlay();
    return game();
  }
  engine::Node* part(int tag) const {
    engine::Sprite* back = game() ? game()->picture() : nullptr;
    return back ? back->getChildByTag(tag) : nullptr;
  }
  engine::Sprite* sprite(int tag) const { return dynamic_cast<engine::Sprite*>(part(tag)); }
  int step() const { return game() ? game()->currentStep() : 0; }
  bool ready() const { return game() && game()->takesInput(); }
  // Past the 0.1 s touch lock.
  void rest() { advance(0.15f); }
  bool waitReady(float limit = 5) {
    return waitFor([&] { return ready(); }, limit);
  }
  // Until the step is built and takes input.
  bool waitForStep(int n, float limit = 6) {
    return waitFor([&] { return step() == n && ready(); }, limit);
  }

  // The animation playing on a track of a skeleton; empty when none.
  static std::string playing(engine::SkeletonAnimation* skeleton, int track) {
    engine::TrackEntry* entry = skeleton ? skeleton->getCurrent(track) : nullptr;
    return entry && entry->getAnimation() ? entry->getAnimation()->getName() : std::string();
  }

  // --- A child's way through each step; each leaves the next step built.
  void liftUntilArrived() {
    touchDown(kButtonX, kButtonY);
    ASSERT_TRUE(waitFor([&] { return !ready(); }, 3)) << "the head never arrived";
    touchUp(kButtonX, kButtonY);
  }
  // Strokes to and fro across a spot, `reach` points each side of its middle.
  void wipe(int spot, int strokes, float reach = 10) {
    const float x = kSpots[spot][0], y = kSpots[spot][1];
    touchDown(x, y);
    for (int i = 0; i < strokes; ++i) {
      touchMove(x + (i % 2 ? -reach : reach), y);
      tick();
    }
    touchUp(x, y);
    rest();
  }
  void tightenBolt(int bolt) {
    tap(kBolts[bolt][0], kBolts[bolt][1]);
    ASSERT_TRUE(waitReady(3)) << "bolt " << bolt;
    rest();
  }
  void wipeAndTighten() {
    for (int spot = 0; spot < 7; ++spot) wipe(spot, 20);
    ASSERT_TRUE(waitFor([&] { return game()->currentMode() == 1 && ready(); }, 3)) << "no bolts";
    for (int bolt = 0; bolt < 7; ++bolt) tightenBolt(bolt);
  }
  void pourOil() {
    touchDown(kCanX, kCanY);
    ASSERT_TRUE(waitFor([&] { return step() == 4; }, 8)) << "the gauge never filled";
    touchUp(kCanX, kCanY);
  }
  // Along the line from `from` to `to` in `steps` moves.
  void dragTo(const engine::Vec2& from, const engine::Vec2& to, int steps = 10) {
    touchDown(from.x, from.y);
    for (int i = 1; i <= steps; ++i) {
      touchMove(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      tick();
    }
    touchUp(to.x, to.y);
    rest();
  }
  // The finger circles the point anticlockwise (the wheel turns the negative way), by
  // `stepDegrees` a move, `moves` times, from 10 degrees above the right.
  void circle(float cx, float cy, int moves, float stepDegrees = 30, float radius = 60) {
    const float rad = 0.01745329f;
    auto at = [&](int i) { return engine::Vec2(cx + radius * std::cos((10 + i * stepDegrees) * rad),
                                               cy + radius * std::sin((10 + i * stepDegrees) * rad)); };
    touchDown(at(0).x, at(0).y);
    for (int i = 1; i <= moves; ++i) {
      touchMove(at(i).x, at(i).y);
      tick();
    }
    touchUp(at(moves).x, at(moves).y);
    rest();
  }
  void wheelsOff() {
    for (const auto& wheel : kWheels) {
      tap(wheel[0], wheel[1]);
      rest();
    }
    ASSERT_TRUE(waitFor([&] { return game()->currentMode() == 2 && ready(); }, 4)) << "no rack";
  }
  void tyresOn() {
    wheelsOff();
    for (int k = 0; k < 2; ++k) dragTo({kSpares[k][0], kSpares[k][1]}, {kHubs[k][0], kHubs[k][1]});
    ASSERT_TRUE(waitFor([&] { return game()->currentMode() == 3 && ready(); }, 4)) << "no nuts";
  }
  void changeWheels() {
    tyresOn();
    // Thirteen counted moves of 30 degrees go past a full turn; one more crosses the seam
    // of the angle, where a move never counts.
    for (const auto& hub : kFitted) circle(hub[0], hub[1], 14);
  }

  // Where the sponge leaves its 31 foams: 40 points apart (as close as allowed), above the
  // corner where the car calms down.
  static std::vector<engine::Vec2> foamPlaces() {
    std::vector<engine::Vec2> places;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 8 && places.size() < 31; ++col) places.emplace_back(410 + 40 * col, 460 - 40 * row);
    return places;
  }
  void foamTheCar() {
    touchDown(900, 200);
    for (const engine::Vec2& at : foamPlaces()) {
      touchMove(at.x, at.y);
      tick();
    }
    touchUp(900, 200);
    rest();
  }
  // Where to aim so the falling water meets a point: above it by the drop's fall on its
  // way there (0.2 a frame more each frame, 11 points left a frame from the hose's end).
  static engine::Vec2 aimFor(const engine::Vec2& at) {
    const float frames = std::max(0.0f, (kHoseX - 90 - at.x) / 11);
    return {at.x, at.y + 0.1f * frames * (frames + 1)};
  }
  // Aims at each foam in turn until it is rinsed, at most `perFoam` seconds each.
  void rinseTheCar(float perFoam = 3) {
    for (const engine::Vec2& foam : foamPlaces()) {
      engine::Sprite* target = foamAt(foam);
      if (!target || target->getTag() <= 1149) continue;
      const engine::Vec2 aim = aimFor(foam);
      touchDown(aim.x, aim.y);
      waitFor([&] { return target->getTag() <= 1149; }, perFoam);
      touchUp(aim.x, aim.y);
      rest();
    }
  }
  engine::Sprite* foamAt(const engine::Vec2& at) const {
    if (!game()) return nullptr;
    for (const auto& foam : game()->targetList())
      if (foam->getPosition() == at) return foam.get();
    return nullptr;
  }
  int foamsLeft() const {
    int n = 0;
    if (game())
      for (const auto& foam : game()->targetList()) n += foam->getTag() > 1149;
    return n;
  }
  // The steps before `n` done as a child does them: step n is built.
  void playStepsBefore(int n) {
    for (int done = 1; done < n; ++done) {
      switch (done) {
        case 1: liftUntilArrived(); break;
        case 2: wipeAndTighten(); break;
        case 3: pourOil(); break;
        default: changeWheels(); break;
      }
      ASSERT_TRUE(waitForStep(done + 1)) << "step " << done + 1;
    }
  }
  void playToStep(int n) {
    openAndStart();
    playStepsBefore(n);
  }
};
