#pragma once
#include <string>

#include "framework/GameScene.h"

namespace engine {
class Event;
class Scene;
class Touch;
class SpriteFrame;
}  // namespace engine

// The smallest job: its play either ends at once or awards items when the test says so.
// It keeps the frame's conventions: slots and scale row before the frame's set-up, the
// opening at the end of its own, and a per-frame gameSchedule that starts the play once.
class TestJob : public GameScene {
 public:
  enum class Play { EndsAtOnce, AwardsOnCommand };
  struct Setup {
    int slots = 5;
    Play play = Play::AwardsOnCommand;
  };
  // What the next createScene builds; the move on to the next job reads it too.
  static Setup next;

  static engine::Scene* createScene();
  explicit TestJob(Setup setup) : setup(setup) {}
  bool init() override;

  void gameBegin() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  // The card of an item: one of the frame's own star frames.
  static engine::SpriteFrame* card(int itemId);
  void award(int itemId) { showGetItemPopup(card(itemId), itemId); }
  void endGame() { initEndingScene(); }

  int begins = 0;   // plays started
  int touches = 0;  // touches the play took

 private:
  Setup setup;
};
