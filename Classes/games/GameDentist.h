#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "framework/GameScene.h"

namespace engine {
class Event;
class Layer;
class Node;
class Scene;
class SkeletonAnimation;
class Sprite;
class Touch;
}  // namespace engine

// The dentist: one of two characters sits in the chair, vusko (five tool steps) or fesu
// (six). Each step has one tool from the column of icons at the right; the child uses it on
// the step's germs, plaque, tartar, cavities or foam, and when the step's count is reached a
// card is paid and the next step is built. After the last tool step the clean teeth
// twinkle, and the ending comes over a fresh scene of the other character.
//
// Event codes reach the dispatchers from the tool skeletons' completion listeners (the
// finished track's index, with the passes it played) and from delayed calls.
class GameDentist : public GameScene {
 public:
  // Vusko's event codes.
  enum VuskoEvent {
    VUSKO_GERM_ZAPPED = 1,
    VUSKO_PLAQUE_SCRAPED = 2,
    VUSKO_SCALING_LOOP = 3,  // a pass of the looping scaler; the second one counts
    VUSKO_FOAM_DABBED = 4,
    VUSKO_WASH_PASS = 5,
    VUSKO_WASH_FINISHED = 6,
  };
  // Fesu's event codes.
  enum FesuEvent {
    FESU_GERM_ZAPPED = 1,
    FESU_MARK_DONE = 2,
    FESU_CAVITY_CLEANED = 3,
    FESU_CAVITY_FILLED = 4,  // n: the cavity
    FESU_FOAM_DABBED = 5,
    FESU_WASH_PASS = 6,
    FESU_WASH_FINISHED = 7,
  };

  static engine::Scene* createScene();
  bool init() override;

  // A touch from H - 338 up is on the upper teeth, below it on the lower.
  static bool onUpperRow(float y, float windowHeight) { return y >= windowHeight - 338; }

  // --- Set-up and the scene of the treated character
  void addCache();
  void initGame();
  void makeBg();
  void makeVusko();
  void makeFesu();
  void gameBegin() override;

  // --- Steps
  void makeStep();
  void makeVuskoStep();
  void makeFesuStep();

  // --- Touch phases: 0 began, 1 moved, 2 ended
  void playGame(int phase);
  void playVuskoGame(int phase);
  void playFesuGame(int phase);

  // --- Dispatchers
  void dentistCallBack(engine::Node* node, int code, int n);
  void vuskoCallBack(engine::Node* node, int code, int n);
  void fesuCallBack(engine::Node* node, int code, int n);

  void endGame();

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchAbandoned(engine::Touch* touch, engine::Event* event) override;

 private:
  using SpriteList = std::vector<engine::RefPtr<engine::Sprite>>;
  struct Character;
  const Character& treated() const;

  // --- Building
  engine::Sprite* background() const;
  // Germ spots (where the germ sits, where the tool goes), shuffled; the first seven get a germ.
  void makeGerms(std::vector<std::pair<engine::Vec2, engine::Vec2>> spots, int z);
  void makeStepPanel(const char* frame);
  void makeFoams(const std::vector<engine::Vec2>& spots);
  void makeEndingStep(const char* narration, const char* first, const char* second);
  void addToolIcon(const std::string& frame, const engine::Vec2& at);
  engine::Sprite* makeArrow(const std::string& file);
  void makeArrows();
  void makeHandTool(const std::string& frame);
  void removeHandTool();
  // A hidden tool skeleton from gamePath + stem + ".json" / ".atlas", listened to.
  void makeToolSkeleton(const std::string& stem);
  // The step's skeleton tool in the variant of rowTop.
  void makeRowToolSkeleton(int tool);
  void removeToolSkeleton();

  // --- Playing
  // The row of the touch becomes rowTop; true when it changed.
  bool takeRow();
  engine::Sprite* toolIcon() const;
  void showToolIcon(bool shown);
  void zapGerm(int tool);
  void useSkeletonTool(int index, const engine::Vec2& at, int track, bool loop);
  // A select-then-swipe step: the first touch chooses the item, a later one swipes it.
  void chooseForStroke(SpriteList& items, const std::vector<engine::Vec2>& points, const char* toolFrame,
                       bool arrowLeftOnLowerRow);
  void stroke(SpriteList& items, float needed, float itemFade, bool scrapeSound, int code);
  void rubFoam(int phase, int code);
  void holdWater(int phase, int track);
  void washPass(int finishedCode);

  // --- Counting
  void toolDone();
  void strokeDone();
  void completeStep(int needed);

  engine::Size winSize;
  bool isVusko = false;
  bool rowTop = true;
  bool stepReady = false;
  bool itemSelected = false;
  bool strokeStarted = false;
  int _successCnt = 0;
  int step = 0;
  SpriteList toolIcons;
  SpriteList germs;
  SpriteList plaques;
  SpriteList tartars;
  SpriteList foams;
  SpriteList pointMarkers;
  SpriteList cavities;
  std::vector<std::vector<engine::Vec2>> hitPoints;
  engine::Vec2 touchPoint;
  engine::Vec2 strokeStart;
  engine::Sprite* teeth = nullptr;
  engine::Sprite* stepPanel = nullptr;
  engine::Sprite* handTool = nullptr;
  engine::Sprite* arrowTop = nullptr;
  engine::Sprite* arrowBottom = nullptr;
  engine::SkeletonAnimation* toolSkeleton = nullptr;
  engine::Layer* playLayer = nullptr;
  // Where each cavity was put when the scene was built.
  std::vector<engine::Vec2> cavityHomes;
};
