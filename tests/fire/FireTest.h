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
#include "host/TestHost.h"
#include "app/SceneFactory.h"
#include "support/GameTest.h"

class FireTest : public engine_test::GameTest {
 protected:
  static constexpr int kSlots = 4;
  static constexpr float kCentreX = 512, kCentreY = 307;
  static constexpr float kPauseButtonX = 984, kPauseButtonY = 574;
  static constexpr float kPanelCancelX = 604, kPanelButtonY = 307;
  // Where a child sees each slot's fire and the middle of its window.
  static constexpr float kFires[kSlots][2] = {{524, 486}, {847, 482}, {524, 223}, {847, 219}};
  static constexpr float kWindows[kSlots][2] = {{545, 441}, {874, 441}, {545, 180}, {874, 180}};
  // Right of the nozzle (x 163) and left of it.
  static constexpr float kNozzleX = 163;

  void SetUp() override {
    GameTest::SetUp();
    installSceneFactory();
    engine::SimpleAudioEngine::end();
    engine::AudioEngine::end();
    Util::destroyInstance();
    host.answer("isWifiConnectedJNI", false);
    host.answer("isNetWorkConnectedJNI", false);
    host.install();
    LogoScene::initGameType();
    Util::getInstance()->gameIndex = GAME_FIRE;
    GameRandom::restartShuffles();
  }

  void TearDown() override {
    GameTest::TearDown();
    host.uninstall();
    engine::SimpleAudioEngine::end();
    engine::AudioEngine::end();
    Util::destroyInstance();
  }

  GameFire* openFire() {
    runScene(GameFire::createScene());
    return game();
  }
  GameFire* game() const {
    auto found = findAll<GameFire>();
    return found.size() == 1 ? found[0] : nullptr;
  }
  // Taps the opening picture once it takes taps and waits out the fade: the yard is up.
  void startPlay() {
    advance(1.2f);
    tap(kCentreX, kCentreY);
    advance(1.1f);
  }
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
  static bool shows(engine::Sprite* sprite, const std::string& frame) {
    engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    return sprite && f && sprite->isFrameDisplayed(f);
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
  // The card that flew into slot k of the row along the top; nullptr while there is none.
  engine::Sprite* slotRowItem(int k) const {
    for (auto* sprite : findAll<engine::Sprite>()) {
      if (sprite->getTag() != 10 + k || !sprite->getParent()) continue;
      auto* first = dynamic_cast<engine::Sprite*>(sprite->getParent()->getChildByTag(0));
      if (shows(first, "item_slot.png")) return sprite;
    }
    return nullptr;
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
  // Frames until the condition holds, at most `limit` seconds; false when it never did.
  bool waitFor(const std::function<bool()>& condition, float limit) {
    for (double end = elapsed() + limit; elapsed() < end; tick())
      if (condition()) return true;
    return condition();
  }

  // A finger held on a point, then lifted.
  void hold(float x, float y, float seconds) {
    touchDown(x, y);
    advance(seconds);
    touchUp(x, y);
  }

  int timesPlayed(const std::string& file) const {
    int n = 0;
    for (const std::string& f : soundFiles())
      n += f == file || (f.size() > file.size() && f.compare(f.size() - file.size(), file.size(), file) == 0 &&
                         f[f.size() - file.size() - 1] == '/');
    return n;
  }
  static engine::RecordingAudioDevice* device() { return engine::RecordingAudioDevice::fromCurrent(); }
  bool soundPlayingNow(const std::string& file) const {
    for (const auto& voice : device()->voices())
      if (!voice.paused && voice.file.size() >= file.size() &&
          voice.file.compare(voice.file.size() - file.size(), file.size(), file) == 0)
        return true;
    return false;
  }

  host::TestHost host;
};
