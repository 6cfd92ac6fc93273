#pragma once
#include <string>
#include <sys/types.h>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Values.h"
#include "engine/scene/TableView.h"
#include "framework/GameScene.h"

namespace engine {
class Event;
class Node;
class Scene;
class SkeletonAnimation;
class Sprite;
class Touch;
}  // namespace engine

// The firefighter: fires light up one after another in four windows of a house, and an
// animal rises in a window when its fire flares. The child holds a finger right of the
// nozzle to spray water at it; 91 hits on a flared fire whose animal is up rescue the
// animal and pay out its card. Ten rescues end the play.
//
// The game also answers its clip windows: one-cell vertical tables with touch off, in
// which an animal rises as if out of a hole.
class GameFire : public GameScene, public engine::TableViewDataSource, public engine::TableViewDelegate {
 public:
  static constexpr int kSlotCount = 4;
  static constexpr int kAnimalCount = 10;

  // A fire's state, kept in its skeleton's tag. Only a flared fire can be hit.
  enum FireState {
    FIRE_GROWING = 1,  // just lit, fading in
    FIRE_BURNING = 2,  // burning on after its animal went back
    FIRE_FLARED = 3,   // its animal rising or up
    FIRE_PUT_OUT = 4,  // rescued; waits to be lit again
  };

  static engine::Scene* createScene();
  bool init() override;

  // --- Set-up and the play's start
  void addCache();
  void initGame();
  void makeBg();
  void gameBegin() override;

  // --- Fires and animals
  void makeFire(int slot);
  void fireAnimation(float dt);
  void makeFireSound();
  void makeAnimal(int slot);
  void removeFire(int slot);
  void removeFire2(int slot);

  // --- The firefighter and the water
  void changeHero(bool spraying);
  void waterAnimation(float dt);
  void checkFire(engine::Node* drop);
  void removeParticle(engine::Node* node);
  void changeValue();
  void endGame();

  // --- Touch
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchAbandoned(engine::Touch* touch, engine::Event* event) override;

  // --- Pause: the animals in the windows stand still with the rest.
  void menuStopCallback(engine::Ref* sender) override;
  void menuResumeCallback(engine::Ref* sender) override;

  // --- The clip windows' questions: one empty cell of 200 x 400.
  engine::Size cellSizeForTable(engine::TableView* table) override;
  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, ssize_t idx) override;
  ssize_t numberOfCellsInTableView(engine::TableView* table) override;

 private:
  void holdAnimals(bool hold);
  void aimAt(const engine::Vec2& location);
  void rescueAnimal(int slot);
  void setAnimalStatus(int index, const char* status);
  engine::Node* windowCell(int slot) const;

  engine::Size winSize;
  engine::Size clipSize{200, 168};
  int voiceBase = 0;
  int rescued = 0;
  int firesLit = 0;
  int slotOrder[kSlotCount] = {0, 1, 2, 3};
  int initialFiresLit = 0;
  float nozzleAngle = 0;
  bool isSpraying = false;
  bool rescueFlag = false;
  engine::Vec2 touchPoint;
  int slotAnimal[kSlotCount] = {-1, -1, -1, -1};
  float fireElapsed[kSlotCount] = {};
  float fireDelay[kSlotCount] = {};
  int hits[kSlotCount] = {};

  // The play's nodes: children of background, which goes with them on a replay.
  engine::Sprite* background = nullptr;
  engine::Sprite* kidSprite = nullptr;
  engine::Sprite* mibbleSprite = nullptr;
  engine::Sprite* vuskoSprite = nullptr;
  engine::Sprite* nozzle = nullptr;
  engine::TableView* clipWindows[kSlotCount] = {};
  engine::SkeletonAnimation* fires[kSlotCount] = {};
  // Records of the ten animals: "number" 1..10 and "status" "normal", "use" or "delete".
  engine::RefPtr<engine::Array> animals;
};
