#pragma once
// The firefighter played through the harness: a fresh start of the game with the menu's
// settings, a fixed wall clock (so the job's draws repeat) and the shuffles started
// afresh (so the order the slots light in repeats).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/LogoScene.h"
#include "common/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ParticleSystemPresets.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "common/GameRandom.h"
#include "games/GameFire.h"
#include "support/JobTest.h"

class FireTest : public engine_test::JobTest {
 protected:
  static constexpr int kSlots = 4;
  // Where a child sees each slot's fire and the middle of its window.
  static constexpr float kFires[kSlots][2] = {{524, 486}, {847, 482}, {524, 223}, {847, 219}};
  static constexpr float kWindows[kSlots][2] = {{545, 441}, {874, 441}, {545, 180}, {874, 180}};
  // Right of the nozzle (x 163) and left of it.
  static constexpr float kNozzleX = 163;

  FireTest() : JobTest(GAME_FIRE) {}

  GameFire* openFire() {
    openJob();
    return game();
  }
  GameFire* game() const { return job<GameFire>(); }
  GameFire* openAndStart() {
    GameFire* fire = openFire();
    startPlay();
    return fire;
  }

  // --- What a child sees
  engine::SkeletonAnimation* fireIn(int slot) const {
    for (auto* fire : findAll<engine::SkeletonAnimation>())
      if (fire->getPositionX() == kFires[slot][0] && fire->getPositionY() == kFires[slot][1]) return fire;
    return nullptr;
  }
  int fireState(int slot) const {
    engine::SkeletonAnimation* fire = fireIn(slot);
    return fire ? fire->getTag() : 0;
  }
  engine::TableView* windowIn(int slot) const {
    for (auto* window : findAll<engine::TableView>())
      if (window->getPositionX() == kWindows[slot][0] && window->getPositionY() == kWindows[slot][1]) return window;
    return nullptr;
  }
  // The animal in a slot's window, by its tag (1000 + record index); nullptr when none.
  engine::Sprite* animalIn(int slot) const {
    engine::TableView* window = windowIn(slot);
    engine::Node* cell = window ? window->cellAtIndex(0) : nullptr;
    if (!cell) return nullptr;
    for (engine::Node* child : cell->getChildren())
      if (child->getTag() >= 1000 && child->getTag() < 1010) return dynamic_cast<engine::Sprite*>(child);
    return nullptr;
  }
  // Fully risen: the window scrolled to within 5 points of its top.
  bool animalUp(int slot) const {
    engine::TableView* window = windowIn(slot);
    return animalIn(slot) && window->getContentOffset().y >= -5;
  }
  // The play up to the first flare whose animal has fully risen; that slot.
  int firstAnimalUp() {
    int up = -1;
    EXPECT_TRUE(waitFor(
        [&] {
          for (int s = 0; s < kSlots; ++s)
            if (fireState(s) == GameFire::FIRE_FLARED && animalUp(s)) up = s;
          return up >= 0;
        },
        12))
        << "no animal rose";
    return up;
  }
  std::vector<engine::Sprite*> drops() const {
    std::vector<engine::Sprite*> found;
    for (auto* sprite : findAll<engine::Sprite>())
      if (shows(sprite, "water.png")) found.push_back(sprite);
    return found;
  }
  int splashes() const { return static_cast<int>(findAll<engine::ParticleSmoke>().size()); }
  int blueSplashes() const { return static_cast<int>(findAll<engine::ParticleSun>().size()); }

  // The animation a slot's fire plays on track 0; empty when none.
  std::string fireAnimation(int slot) const {
    engine::SkeletonAnimation* fire = fireIn(slot);
    engine::TrackEntry* entry = fire ? fire->getCurrent(0) : nullptr;
    return entry && entry->getAnimation() ? entry->getAnimation()->getName() : std::string();
  }
  // A drop that lands at a point of the yard now, as one at the end of its flight.
  void landDrop(GameFire* fire, float x, float y) {
    engine::Node* yard = fireIn(0) ? fireIn(0)->getParent() : nullptr;
    for (int s = 1; !yard && s < kSlots; ++s) yard = fireIn(s) ? fireIn(s)->getParent() : nullptr;
    ASSERT_NE(yard, nullptr) << "no fire burns yet";
    engine::Sprite* drop = engine::Sprite::createWithSpriteFrameName("water.png");
    drop->setPosition(x, y);
    yard->addChild(drop, 3);
    fire->checkFire(drop);
  }
  void landDrops(GameFire* fire, int slot, int count) {
    for (int i = 0; i < count; ++i) landDrop(fire, kFires[slot][0], kFires[slot][1]);
  }

  // --- A whole play
  struct Rescue {
    int slot;
    int animal;  // 1 .. 10
    double at;
    bool relit = false;  // a new fire in the slot within 1.2 s
  };
  struct Play {
    std::vector<Rescue> rescues;
    int lightings = 0;
    // The cards of the slot row 2.5 s after the last rescue, when the last one has landed.
    std::vector<std::string> row;
    // After the last rescue a finger right of the nozzle: the spray sounds or drops fly.
    bool sprayedAfterTheLast = false;
    double endingAt = -1;
  };

  // Plays as a child does: the finger goes onto a flared fire and stays there until that
  // fire is put out or its animal sinks back; then onto the next. Until the ending music
  // starts, or `limit` seconds.
  Play playToEnding(float limit) {
    Play play;
    int prevState[kSlots] = {};
    int lastAnimal[kSlots] = {};
    int holding = -1;
    double restUntil = 0;
    for (double end = elapsed() + limit; elapsed() < end; tick()) {
      for (int s = 0; s < kSlots; ++s) {
        int state = fireState(s);
        if (state == GameFire::FIRE_GROWING && prevState[s] != GameFire::FIRE_GROWING) {
          ++play.lightings;
          for (Rescue& r : play.rescues)
            if (r.slot == s && elapsed() - r.at <= 1.2) r.relit = true;
        }
        if (state == GameFire::FIRE_PUT_OUT && prevState[s] == GameFire::FIRE_FLARED)
          play.rescues.push_back({s, lastAnimal[s], elapsed()});
        if (engine::Sprite* animal = animalIn(s)) lastAnimal[s] = animal->getTag() - 1000 + 1;
        prevState[s] = state;
      }
      if (holding >= 0 && fireState(holding) != GameFire::FIRE_FLARED) {
        touchUp(kFires[holding][0], kFires[holding][1]);
        holding = -1;
        restUntil = elapsed() + 0.15;  // past the touch lock
      }
      if (holding < 0 && elapsed() >= restUntil && play.rescues.size() < 10) {
        for (int s = 0; s < kSlots && holding < 0; ++s)
          if (fireState(s) == GameFire::FIRE_FLARED) holding = s;
        if (holding >= 0) touchDown(kFires[holding][0], kFires[holding][1]);
      }
      if (play.rescues.size() == 10 && elapsed() == play.rescues.back().at) {
        advance(0.2f);  // past the touch lock
        int sprays = timesPlayed("game2_0_en/snd_fire1.mp3");
        touchDown(600, 300);
        advance(0.3f);
        play.sprayedAfterTheLast = timesPlayed("game2_0_en/snd_fire1.mp3") > sprays || !drops().empty();
        touchUp(600, 300);
      }
      if (play.rescues.size() == 10 && play.row.empty() && elapsed() >= play.rescues.back().at + 2.5) {
        for (int k = 0; k < 10; ++k) {
          std::string card;
          for (int n = 1; n <= 10; ++n)
            if (shows(slotRowItem(k), std::to_string(n) + ".png")) card = std::to_string(n) + ".png";
          play.row.push_back(card);
        }
      }
      if (played("sound/end.mp3")) {
        play.endingAt = elapsed();
        break;
      }
    }
    if (holding >= 0) touchUp(kFires[holding][0], kFires[holding][1]);
    return play;
  }

  // --- Time
  // A finger held on a point, then lifted.
  void hold(float x, float y, float seconds) {
    touchDown(x, y);
    advance(seconds);
    touchUp(x, y);
  }
};
