#pragma once
// The mechanic played through the harness, with a child's way through each step: hold
// the lift button, wipe the spots, tap the bolts, hold the can, take the wheels off, drag
// the tyres, circle the wheels, foam the car and rinse it.
#include <gtest/gtest.h>

#include <algorithm>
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
  // --- The hose, aimed as a child aims it: the finger turns the hose toward itself.
  // The finger `degrees` above the horizontal (below when negative), left of the hose.
  static engine::Vec2 aimedAt(float degrees) {
    const float rad = degrees * 0.01745329f;
    return {kHoseX - 100 * std::cos(rad), kHoseY + 100 * std::sin(rad)};
  }
  std::vector<engine::Sprite*> drops() const {
    std::vector<engine::Sprite*> found;
    for (auto* s : findAll<engine::Sprite>())
      if (shows(s, "5_3_3.png")) found.push_back(s);
    return found;
  }
  static bool rinsed(const engine::Sprite* foam) { return foam->getTag() <= 1149; }
  // Aims the hose at a foam as a child does: points it at the foam, watches where the
  // water crosses the foam's column, turns it down when the water passes above, up when it
  // passes below or does not get there, and holds it where the water lands on the foam
  // while the foam is being hit. A foam beside the nozzle, which the water meets before it
  // has a height to judge, is found by turning the hose slowly through its range. False
  // when the foam is still there after `limit` seconds.
  bool rinse(engine::Sprite* foam, float limit = 30) {
    const engine::Rect box = foam->getBoundingBox();
    const float x = box.getMidX();
    const double until = elapsed() + limit;
    auto left = [&] { return static_cast<float>(until - elapsed()); };
    // Frames for the water aimed before to have passed the foam.
    const int flight = static_cast<int>((kHoseX - box.getMinX()) / 11) + 2;
    auto aimTo = [&](float degrees) { touchMove(aimedAt(degrees).x, aimedAt(degrees).y); };
    // While the foam is being hit, until it is gone.
    auto holdWhileHit = [&] {
      for (int tag = foam->getTag(); !rinsed(foam) && left() > 0; tag = foam->getTag()) {
        waitFor([&] { return rinsed(foam); }, std::min(0.5f, left()));
        if (foam->getTag() == tag) return;
      }
    };

    float low = -89, high = 60;
    float aim = std::clamp(std::atan2(box.getMidY() - kHoseY, kHoseX - x) * 57.29578f, low, high);
    touchDown(aimedAt(aim).x, aimedAt(aim).y);
    while (!rinsed(foam) && left() > 0 && high - low > 0.05f) {
      for (int i = 0; i < flight; ++i) tick();
      float sum = 0;
      int crossing = 0;
      for (int i = 0; i < 20; ++i) {
        tick();
        // The water flies 11 points left a frame, so each drop is seen once.
        for (engine::Sprite* d : drops())
          if (std::fabs(d->getPositionX() - x) <= 5.5f) {
            sum += d->getPositionY();
            ++crossing;
          }
      }
      const float y = crossing ? sum / crossing : 0;
      if (crossing && y >= box.getMinY() && y <= box.getMaxY()) {
        holdWhileHit();
        break;
      }
      (crossing && y > box.getMaxY() ? high : low) = aim;
      aim = (low + high) / 2;
      aimTo(aim);
    }
    for (aim = -64; !rinsed(foam) && left() > 0 && aim < 64; ++aim) {
      aimTo(aim);
      const int tag = foam->getTag();
      for (int i = 0; i < flight + 4; ++i) tick();
      if (foam->getTag() < tag) holdWhileHit();
    }
    touchUp(aimedAt(aim).x, aimedAt(aim).y);
    rest();
    return rinsed(foam);
  }
  // Every foam on the car rinsed in turn.
  void rinseTheCar() {
    const std::vector<engine::RefPtr<engine::Sprite>> foams = game()->targetList();
    for (const auto& foam : foams)
      EXPECT_TRUE(rinsed(foam.get()) || rinse(foam.get())) << foam->getPositionX() << ", " << foam->getPositionY();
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
