#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "framework/GameScene.h"
#include "games/PointNode.h"

namespace engine {
class Event;
class Layer;
class Node;
class RenderTexture;
class Scene;
class SkeletonAnimation;
class Sprite;
class Touch;
}  // namespace engine

// The carpenter: a piece of furniture made in four steps, each paying out a card. Step 0
// saws a board (the finger wipes from side to side, 30 strokes), step 1 hammers (taps on
// the work piece; the hammer strikes eleven times), step 2 paints the furniture with a
// brush until 20 check points are covered, and step 3 assembles it from loose pieces
// dragged onto their places while two companions cheer. The fourth card brings the ending.
// Steps 2 and 3 have two picture sets; a replay on the same scene takes the other one.
class GameCarpenter : public GameScene {
 public:
  enum Step { STEP_SAW = 0, STEP_HAMMER = 1, STEP_PAINT = 2, STEP_ASSEMBLY = 3, STEP_COUNT = 4 };
  // The stages of a touch handed to playGame.
  enum Phase { PHASE_BEGAN = 0, PHASE_MOVED = 1, PHASE_ENDED = 2 };
  // Codes of carpenterCallBack; those of skeletons are the finished track's number.
  enum Event {
    EVENT_SAW_STROKE = 1,
    EVENT_HAMMER_READY = 2,   // track 2: the hammer's intro
    EVENT_POINT_PAINTED = 3,
    EVENT_PIECE_PLACED = 4,
    EVENT_PIECE_DROPPED = 11,  // the sawn-off piece has fallen
    EVENT_STRIKE_DONE = 21,    // track 21: a strike
    EVENT_LAST_STRIKE_DONE = 22,
    EVENT_CHEER_A_DONE = 41,  // tracks 41 and 42: the companions' cheer, a loop
    EVENT_CHEER_B_DONE = 42,
    EVENT_SAWDUST_GONE = 90,
  };
  static constexpr int kSawStrokes = 30;

  // The card a finished step pays: "1.png" .. "4.png", and "3_2.png", "4_2.png" for the
  // second set's painting and assembly.
  static std::string cardName(int step, int variant);

  static engine::Scene* createScene();
  bool init() override;

  // --- Set-up and the play's start
  void addCache();
  void initGame();
  void makeBg();
  void gameBegin() override;

  // --- The steps
  void makeStep();
  void playGame(int phase);
  void carpenterCallBack(engine::Node* node, int code, int n);
  void drawBrush();
  void endGame();

  // --- Touch
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchAbandoned(engine::Touch* touch, engine::Event* event) override;

 private:
  void makeSawStep();
  void makeHammerStep();
  void makePaintStep();
  void makeAssemblyStep();
  void saw(int phase);
  void hammer(int phase);
  void paint(int phase);
  void assemble(int phase);
  void sawStroke(engine::Node* gaugeFill);
  void strikeDone();
  void pointPainted();
  void piecePlaced(engine::Node* placed);
  void cheerDone(engine::SkeletonAnimation* companion, int loops);
  void stepDone();

  // The step's background, the holder of its pictures.
  engine::Node* stepBackground() const;
  // A skeleton of the job folder whose finished tracks come to the dispatcher as codes,
  // with itself as the node.
  engine::SkeletonAnimation* makeSkeleton(const std::string& file, const engine::Vec2& at);
  // The twinkle of the hammer's strikes at (271, 337); it rises when `rises`.
  void addTwinkle(bool rises);
  // A held piece dropped on target k, when the finger is on that free target.
  bool placeOn(int target, bool withSound);
  int partOf(int index) const;

  struct CheckPoint {
    engine::Vec2 at;
    bool covered;
  };

  engine::Size winSize;
  engine::Vec2 touchPos;
  engine::Vec2 lastBrushPoint;
  bool playing = false;
  bool inputOn = false;       // the step takes touches
  bool sawdustShown = false;  // a sawdust puff is showing
  bool drawing = false;       // the brush queue is being drawn
  int count = 0;              // successes in the step
  int step = STEP_SAW;
  int sawDir = 0;  // -1 left half, 1 right half, 0 no finger
  int variant = 1;  // picture set of steps 2 and 3
  float brushRadius = BrushStrokes::kRadius;
  // Step 1: companionA is the hammer. Step 3: the two companions.
  engine::SkeletonAnimation* companionA = nullptr;
  engine::SkeletonAnimation* companionB = nullptr;
  engine::RefPtr<engine::RenderTexture> renderTexture;  // step 2: where the brush has been
  engine::Layer* stepLayer = nullptr;
  std::vector<engine::RefPtr<engine::Sprite>> pieces;   // step 3: on the pile, by index
  std::vector<engine::RefPtr<engine::Sprite>> targets;  // step 3: the outlines, by piece index
  BrushStrokes segments;
  engine::Sprite* draggedPiece = nullptr;  // tagged with its piece index
  // Step 2. A covered point is marked, so a stroke can never count it twice.
  std::vector<CheckPoint> checkPoints;
};
