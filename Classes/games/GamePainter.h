#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "framework/GameScene.h"
#include "games/PointNode.h"

namespace engine {
class Event;
class Node;
class RenderTexture;
class Scene;
class SkeletonAnimation;
class Sprite;
class Touch;
}  // namespace engine

// The painter: five characters come one after another; a pencil sketch covers each one's
// coloured picture and the child wipes it off with a brush. Once the brush has passed
// over 97 of the picture's 100 check cells the sketch vanishes, the character cheers and
// its picture is paid out as a card. The fifth card brings the ending. While a picture is
// open the character stands beside it and calls out every 4 to 6 s.
class GamePainter : public GameScene {
 public:
  static constexpr int kCharacterCount = 5;
  // The stages of a touch handed to playGame.
  enum Phase { PHASE_BEGAN = 0, PHASE_MOVED = 1, PHASE_ENDED = 2 };

  static engine::Scene* createScene();
  bool init() override;

  // --- Set-up and the play's start
  void addCache();
  void initGame();
  void makeBg();
  void gameBegin() override;

  // --- The pictures
  void makeRepeatSound();
  void makeStep();
  void playGame(int phase);
  void cardAnimation(const std::string& frameName, int charIndex);
  void drawBrush();
  void endGame();

  // --- Touch
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchAbandoned(engine::Touch* touch, engine::Event* event) override;

 private:
  // The picture widened by 50 points left and right and by 100 below.
  engine::Rect paintArea() const;
  // The brush picture's upper left corner, where it paints, for a finger at `touch`.
  engine::Vec2 brushTip(const engine::Vec2& touch) const;
  // Covers the check cells near the segment's samples; true once the picture is done.
  bool coverCells(const engine::Vec2& from, const engine::Vec2& to);
  void finishPicture();
  void stopPaintSound();

  engine::Size winSize;
  engine::Vec2 touchPos;
  engine::Vec2 lastBrushPoint;
  bool playing = false;
  bool inputOn = false;   // a picture is open for painting
  bool brushing = false;  // a stroke that began on the picture goes on
  bool drawing = false;   // the queue is being drawn
  int paintSoundId = -1;  // the looping brush sound, -1 when none
  int count = 0;          // cells covered in this turn
  int turn = 0;           // the picture open, 0 .. 4; 5 after the last
  float brushRadius = BrushStrokes::kRadius;
  engine::Vec2 charPositions[kCharacterCount];
  int order[kCharacterCount] = {0, 1, 2, 3, 4};
  std::string charNames[kCharacterCount];  // per turn, name and variant, as "olvin_2"
  engine::RefPtr<engine::RenderTexture> renderTexture;  // the sketch the brush wipes
  // The play's nodes: children of background, which goes with them on a replay.
  engine::Sprite* background = nullptr;
  engine::Sprite* colourPicture = nullptr;
  engine::Sprite* brushSprite = nullptr;
  engine::SkeletonAnimation* skeleton = nullptr;
  std::vector<engine::RefPtr<engine::Node>> checkNodes;
  BrushStrokes segments;
};
