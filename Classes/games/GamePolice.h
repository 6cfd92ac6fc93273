#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/TableView.h"
#include "framework/GameScene.h"

namespace engine {
class Event;
class Layer;
class Node;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

// One cell of the town's 21 x 13 road grid.
class PoliceTile : public engine::Ref {
 public:
  // Road kinds.
  static constexpr int OFF_ROAD = 0;
  static constexpr int ROAD = 1;
  static constexpr int JUNCTION = 2;

  static PoliceTile* create(int col, int row, const engine::Rect& rect, int kind);

  // Where the car drives to on this tile. In the snow town the vertical roads of columns
  // 5 and 14 are drawn off the grid, so their tiles' centres move with them.
  engine::Vec2 getCenterPosition(bool isForest) const;
  bool isRoad() const { return kind != OFF_ROAD; }

  int col = 0;  // 0 .. 20 from the left
  int row = 0;  // 0 .. 12 from the bottom
  engine::Rect rect;
  int kind = OFF_ROAD;
  bool visited = false;  // the route search's mark

 private:
  PoliceTile() = default;
};

// The police officer: the child drives a police car through a small town by tapping
// where it should go. Thieves and rabbits rise from holes in clip windows; driving into a
// thief catches it and pays out a card, driving into a rabbit stops the car for 2 s.
// Eight catches end the play; the town behind the ending is rebuilt in the other layout.
//
// The game also answers its clip windows: one-cell vertical tables with touch off.
class GamePolice : public GameScene, public engine::TableViewDataSource, public engine::TableViewDelegate {
 public:
  static constexpr int kCols = 21;
  static constexpr int kRows = 13;
  static constexpr int kTileCount = kCols * kRows;
  static constexpr int kCatchesToEnd = 8;
  // The play's timers, by key.
  static constexpr const char* kThiefSchedule = "thiefSchedule";
  static constexpr const char* kCheckThief = "checkThief";

  // The car's direction, kept in its tag.
  enum Direction { DIR_LEFT = 1, DIR_UP = 2, DIR_DOWN = 3, DIR_RIGHT = 4 };
  // A clip window's tag: what rose in it (a caught thief's window is tagged a rabbit's).
  enum WindowKind { WINDOW_THIEF = 0, WINDOW_RABBIT = 1 };

  static engine::Scene* createScene();
  bool init() override;
  ~GamePolice() override;

  // --- Set-up
  void addCache();
  void initGame();
  void makeBg();
  void makeForestBg();
  void makeSnowBg();
  void gameBegin() override;

  // --- The road grid
  void setTile();
  int getPossibel(int index) const;
  PoliceTile* getTile(const engine::Vec2& point) const;
  PoliceTile* getTile(int col, int row) const;
  std::vector<PoliceTile*> getNearTileList(PoliceTile* tile) const;
  PoliceTile* getEndTile(const engine::Vec2& point) const;
  std::vector<PoliceTile*> getNearCornerList(PoliceTile* from, PoliceTile* to);
  PoliceTile* getNextTile(PoliceTile* from, PoliceTile* to);
  // The tile the car starts a drive from: the one holding it, or when it stands in the gap
  // between tiles, the nearest one.
  PoliceTile* getCarTile() const;
  // The shortest of the routes that leave `start` through each of `corners` (those of
  // getNearCornerList) and reach `end`, start and end included; empty when none does.
  std::vector<PoliceTile*> planRoute(PoliceTile* start, PoliceTile* end, const std::vector<PoliceTile*>& corners);

  // --- The drive
  void moveCar(const engine::Vec2& point);
  void changeZOrder(int rowA, int rowB);
  void carRotate(PoliceTile* a, PoliceTile* b);
  void finishMove();

  // --- Holes, thieves and rabbits
  void thiefSchedule(float dt);
  void makeGround();
  void makeThief(engine::Node* hole);
  void makeRabbit(engine::Node* hole);
  void addThief(engine::Node* window);
  void removeThief(engine::Node* window);
  void removeGround(engine::Node* hole);
  void minusCnt();
  void checkThief(float dt);
  void faceAnimation();
  void resumeCar(engine::Node* node);
  void changeJumpValue();
  void endGame();

  // --- Touch
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  // --- Pause: what rose in the windows stands still with the rest.
  void menuStopCallback(engine::Ref* sender) override;
  void menuResumeCallback(engine::Ref* sender) override;

  // --- The clip windows' questions: one empty cell of 110 x 240.
  engine::Size cellSizeForTable(engine::TableView* table) override;
  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, ssize_t idx) override;
  ssize_t numberOfCellsInTableView(engine::TableView* table) override;

  // --- What the play shows
  bool isForestLayout() const { return isForest; }
  engine::Sprite* getCar() const { return car; }
  engine::Sprite* getFace() const { return face; }
  int getCaught() const { return caught; }
  int getHoleCount() const { return holeCount; }
  int getThiefOut() const { return thiefOut; }
  bool isCarStopped() const { return carStopped; }
  bool isJumping() const { return jumping; }
  const std::vector<engine::RefPtr<engine::Node>>& getCatchable() const { return catchable; }
  const std::vector<engine::RefPtr<engine::Sprite>>& getHoles() const { return holes; }

 private:
  // Where a straight walk from `from` through its neighbour `first` ends: the first
  // junction, or `to` met on the way, or the last road tile before the grid's edge or
  // the road's end.
  PoliceTile* walkStraight(PoliceTile* from, PoliceTile* first, PoliceTile* to, bool* metTarget) const;
  engine::Node* makeClipWindow(engine::Node* hole, const char* pictureFrame, int kind);
  engine::Node* windowCell(engine::Node* window) const;
  engine::Node* layerFor(float holeY) const;
  // Shows face picture n, moving the face by the difference of the two pictures' offsets.
  void showFace(int n);
  void placeFace(const engine::Vec2& base);
  void holdWindows(bool hold);
  void stopEngineSound();
  void runCarAnimation();

  engine::Size winSize;
  engine::Size clipSize{110, 120};
  bool isForest = false;
  bool carStopped = false;
  bool jumping = false;
  int engineSoundId = -1;
  int caught = 0;
  int holeCount = 1;
  int faceChanges = 0;
  int faceRestores = 0;
  int thiefOut = 0;
  int faceShown = 0;  // the face picture n on the car
  std::vector<engine::Vec2> spawnSpots;
  std::vector<engine::RefPtr<engine::Node>> catchable;
  std::vector<engine::RefPtr<engine::Sprite>> holes;
  std::vector<engine::RefPtr<engine::Sprite>> decorations;
  std::vector<engine::RefPtr<PoliceTile>> tiles;
  engine::Sprite* car = nullptr;
  engine::Sprite* face = nullptr;
  engine::Layer* rootLayer = nullptr;
  engine::Layer* backLayer = nullptr;
  engine::Layer* frontLayer = nullptr;
};
