#pragma once
#include <array>
#include <string>
#include <sys/types.h>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Values.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TableView.h"
#include "story/StoryPage.h"

namespace engine {
class Event;
class Label;
class MenuItem;
class Node;
class SkeletonAnimation;
class Sprite;
class SpriteBatchNode;
class Texture2D;
class Touch;
}  // namespace engine

// One step of a page's narration: the start delay, a clip, a name insert or the end.
struct NarrationStep {
  float time = 0;
  float type = 3;  // an unset step ends the narration
};

// One page of a story, built from the page's data file when the page is made: its
// background, weather, characters, pictures, drag items, touch areas, narration text and
// the option bar with its page strip. A page shown on screen holds the next page, built
// but inert, so the common forward turn needs no build.
class StoryScene : public engine::Layer, public engine::TableViewDataSource, public engine::TableViewDelegate {
 public:
  static constexpr int kNarrationSteps = 20;
  static constexpr int kMaxAmbientSounds = 10;
  static constexpr int kBackgroundTag = -2;

  // Node tags of a character.
  enum CharTag { CHAR_WALKING = -1, CHAR_IDLE = 0, CHAR_BUSY = 1 };

  // Builds the page; the page keeps the creation reference for its creator, who gives it
  // up (use create() for an autoreleased page).
  explicit StoryScene(int page);
  ~StoryScene() override;
  static StoryScene* create(int page);

  // The build; false when the layer or a picture could not be made.
  bool init() override;
  bool isBuilt() const { return built; }

  // --- Narration table and text
  static bool isFileReadEnable(const std::string& path);
  // The row count as the tag, the text to show as the user object.
  static engine::Node* checkNarrationText(const std::string& text);

  // --- Listeners the build installs on characters
  void resetListener(engine::SkeletonAnimation* node);
  void faceListener(engine::SkeletonAnimation* node, int k);
  void endAnimation(engine::SkeletonAnimation* node, engine::Dictionary* runRecord);
  void playRunSound(const std::string& name);
  void nextMoveAnimation(engine::SkeletonAnimation* node);

  // --- Input the build registers
  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
  virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
  virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
  void onKeyReleased(int keyCode);

  // --- Buttons
  void menuOptionCallback(engine::Ref* sender);
  void menuCancelCallback(engine::Ref* sender);
  void menuHomeCallback(engine::Ref* sender = nullptr);

  // --- Page strip
  void scrollViewDidScroll(engine::ScrollView*) override {}
  void scrollViewDidZoom(engine::ScrollView*) override {}
  void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
  void tableCellHighlight(engine::TableView* table, engine::TableViewCell* cell) override;
  void tableCellUnhighlight(engine::TableView* table, engine::TableViewCell* cell) override;
  engine::Size tableCellSizeForIndex(engine::TableView* table, ssize_t idx) override;
  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, ssize_t idx) override;
  ssize_t numberOfCellsInTableView(engine::TableView* table) override;

  // --- Life of a page
  // Opens story `story` at its first page in place of the running scene.
  static void openStory(int story);
  // Whether the pack holds the first page of story `story`.
  static bool hasStory(int story);
  void startScene();
  void nextScene(int target);
  void destroy();
  void removeSprite(engine::Node* node);
  void gameSchedule(float dt);
  // Warms the texture cache with the next page's pictures; nothing waits for it.
  void preLoadNextScene();
  void loadingCallBack(engine::Texture2D*) {}
  void setTextLabel() {}

  // --- Narration
  void startNarration(int n);
  void endNarration(engine::Node* node, engine::Ref* data);

  // --- Reactions: where a character reacts decides what its play mode does.
  enum class Site { Entrance, Tap, TouchArea, Drop, Walker, Target };
  // Plays A in the play mode; true when the character leaves the tap list.
  bool playReaction(engine::SkeletonAnimation* node, const std::string& A, int mode, Site site);
  void playReactionSound(engine::SkeletonAnimation* node);
  void startTapWalk(engine::SkeletonAnimation* node);
  void endRunAnimation(engine::SkeletonAnimation* node, const std::string& after, int mode, engine::Array* targets);
  void resumeBackground();

  // --- Touch logic, shared by real touches and auto play
  bool touchStart();
  void setTouchStart();
  void myTouchBegan(const engine::Vec2& p);
  void myTouchMoved(const engine::Vec2& q);
  void myTouchEnded(const engine::Vec2& e);
  void autoTouchMoved(engine::Vec2 p, engine::Vec2 step, int n);

  // --- Records (dictionaries of text, int, float and array values)
  static void setText(engine::Dictionary* record, const std::string& key, const std::string& value);
  static void setInt(engine::Dictionary* record, const std::string& key, int value);
  static void setFloat(engine::Dictionary* record, const std::string& key, float value);
  static bool hasKey(const engine::Dictionary* record, const std::string& key);
  static std::string textOf(const engine::Dictionary* record, const std::string& key);
  static int intOf(const engine::Dictionary* record, const std::string& key, int fallback = 0);
  static float floatOf(const engine::Dictionary* record, const std::string& key, float fallback = 0);
  static engine::Array* arrayOf(const engine::Dictionary* record, const std::string& key);
  static engine::Dictionary* charRecord(const engine::Node* node) {
    return static_cast<engine::Dictionary*>(node->getUserData());
  }

  // --- Page state (read by tests and the runner)
  engine::Sprite* backContainer = nullptr;
  engine::Node* draggedNode = nullptr;
  engine::Sprite* dimmer = nullptr;
  engine::Layer* optionsBar = nullptr;
  engine::MenuItem* optionButton = nullptr;
  std::vector<engine::RefPtr<engine::SkeletonAnimation>> tapChars;
  std::vector<engine::RefPtr<engine::Sprite>> dragSprites;
  std::vector<engine::RefPtr<engine::Node>> dragNodes;
  std::vector<engine::RefPtr<engine::Dictionary>> dragRecords;
  std::vector<engine::RefPtr<engine::Dictionary>> touchAreas;
  // What drops took away: silent from then on, even when a blink shows it again.
  std::vector<engine::RefPtr<engine::Node>> takenAway;
  engine::SpriteBatchNode* rainBack = nullptr;
  engine::SpriteBatchNode* rainFront = nullptr;
  engine::TableView* pageStrip = nullptr;
  engine::Size winSize;
  engine::Vec2 dragOrigin, grabPoint;
  engine::Vec2 swipeStart;
  float touchTime = 0;
  bool leaving = false;
  bool touchLocked = false;
  bool touchTiming = false;
  bool lightsOff = false;
  bool raining = false;
  bool optionsOpen = false;
  bool pageChanging = false;
  int dragIndex = -2;
  int touchedItem = -1;
  int backPan = 0;
  float backTime = 0;
  bool touchEnabled = true;
  float rainTimer = 0, rainInterval = 0;
  int total = 0;
  int music = 0;
  std::array<NarrationStep, kNarrationSteps> narrationSteps{};
  std::array<int, kMaxAmbientSounds> ambientSounds{};
  int ambientSoundCount = 0;
  std::string folderPrefix;
  std::string loopEffect, onceEffect;
  int narrationAudioId = -1;
  int nextNarrationStep = 0;
  int page = 0;
  engine::RefPtr<StoryScene> nextPage;
  engine::Label* narrationLabel = nullptr;
  // The page file was read: only then has the page a narration to play.
  bool hasContent = false;

 private:
  bool buildPage(const StoryPage& file);
  void buildNarration(const StoryPage::Value& root);
  bool buildBackground(const StoryPage::Value& root);
  void buildOpeningZoom(const StoryPage::Value& root);
  void buildWeather(const StoryPage::Value& root);
  void buildCharacters(const StoryPage::Value& root);
  void buildCharacter(const StoryPage::Value& entry);
  engine::SkeletonAnimation* makeCharacter(const StoryPage::Value& entry);
  bool startWalkIn(engine::SkeletonAnimation* node, const StoryPage::Value& entry);
  engine::Dictionary* characterRecord(const StoryPage::Value& entry);
  void storeZoom(engine::Dictionary* record, const StoryPage::Value& entry);
  bool buildSprites(const StoryPage::Value& root);
  void buildTouchAreas(const StoryPage::Value& root);
  void buildTail();
  engine::Dictionary* makeDragRecord(const StoryPage::Value& drag, bool isCharacter);
  // Places a page item: a child of the page at depth z, or of the background container
  // at `containerDepth` when z is 0.
  void placeItem(engine::Node* node, float x, float y, int z, int containerDepth);
  // Gives back every character record held as a node's user data.
  void releaseCharRecords();
  void scheduleAutoPlay(bool firstVisit);
  static void pageTurn(StoryScene* from, int target);
  // The character at that place of the tap list now; nullptr (logged) when there is none.
  engine::SkeletonAnimation* tapCharAt(int index) const;
  void leaveTapChars(engine::SkeletonAnimation* node);
  // False for what a drop took away and for a character still waiting to appear; a
  // picture hidden by its own blink answers.
  bool answers(const engine::Node* node) const;
  bool touchAreaTap(const engine::Vec2& e);
  bool characterTap(const engine::Vec2& e);
  bool dropItem(const engine::Vec2& e);
  // The parts of a drop, in the order it runs them.
  bool dropHits(const engine::Dictionary* record, const engine::Vec2& e) const;
  void dropMissed(engine::Node* node, const engine::Dictionary* record);
  // True when a character that reacts has an effect of its own.
  bool dropReactions(const engine::Dictionary* record);
  void switchLights(const engine::Dictionary* record);
  void dropRemovals(engine::Dictionary* record);
  void playFallbackSound();
  // A record's "effect": the page's sound by that name, or the default one for an empty name.
  void playEffectOf(const engine::Dictionary* record);
  void showTapEffect(const engine::Vec2& at);

  bool built = false;
};
