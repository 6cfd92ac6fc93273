#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ToastBox.h"
#include "engine/base/Ref.h"
#include "engine/base/Values.h"
#include "engine/input/Event.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {
class Ref;
class Scene;
class Touch;
}  // namespace engine
class ScaleMenuItem;

// The main menu: the endlessly scrolling background with its tappable job characters,
// then (once the service has answered) the header, the job buttons and the popups.
// Everything it shows goes on this layer, which is what the menu's popups call "the scene".
class MainScene : public engine::Layer, public ToastBoxDelegate {
 public:
  // Tags and z orders on this layer.
  static constexpr int kLoadingTag = 2;
  static constexpr int kLoadingZ = 185;
  static constexpr int kOptionsTag = 100;
  static constexpr int kUpdateBoxTag = 102;
  static constexpr int kLanguageQuestionTag = 102;
  static constexpr int kAdPopupTag = 103;
  static constexpr int kQuitTag = 105;
  static constexpr int kEventPopupTag = 107;
  static constexpr int kQuestionTag = 108;  // in the header menu
  static constexpr int kNetworkErrorTag = 190;
  static constexpr int kPopupZ = 180;
  static constexpr int kLanguageQuestionZ = 190;
  static constexpr int kNetworkErrorZ = 190;
  static constexpr int kQuitZ = 100;
  static constexpr const char* kQuitName = "toast";
  // Header button tags.
  static constexpr int kMoreAppTag = 0;
  static constexpr int kYoutubeTag = 1;
  static constexpr int kOptionsButtonTag = 3;
  static constexpr int kQuestionButtonTag = 4;

  // How a job number becomes its scene; tests put stand-ins here. Null restores the
  // scene factory.
  using GameSceneCreator = std::function<engine::Scene*(int game)>;
  static void setGameSceneCreator(GameSceneCreator creator);

  // An empty scene when the menu cannot be set up.
  static engine::Scene* createScene();
  // What each set-up gives the shared state first: the player's name and a new face
  // record (the first one made is the hero's).
  static void initPlayer();
  ~MainScene() override;
  bool init() override;

  // Background, skeletons and title, then the start-up request.
  void makeBg();
  // Sends the start-up request; its answer builds the header and the job buttons.
  void requestInfo();
  bool checkInternet();
  // Closing it ends the game.
  void showNetworkError();
  bool checkActive();
  bool checkUpdate();
  // The start-up answer: an error, maintenance or update dead end, or the header, the
  // job buttons and the popups.
  void onInitResult(bool ok);

  // Once per menu: the promoted app, the video channel and the options, with one "show"
  // report; then the job buttons.
  void setHeader();
  void makeMenu();
  void callbackHeaderButtons(engine::Ref* sender);
  void onOptionSelected(int index);
  void showWebView();
  void changeLanguage();

  // A job button: every input off, the title sound, and after 1 s the job through a
  // 3 s fade.
  void gameCallBack(engine::Ref* sender);
  void finishFullAds();
  void FinishFullAdsIOS(engine::Node*, void*) { finishFullAds(); }
  void goGame();

  void auto_call(engine::Ref* sender);
  void week_call(engine::Ref* sender);
  void showQuestionPopUp();
  void callbackQuestionPopup(engine::Ref* sender);

  // The pending events one after another, then at most one promotion when it is due.
  void showEventPopUp();
  void showAppAdPoUp();
  // The host's way back from an event page: the next popup 0.3 s later.
  void onResume(engine::Node* node, void* data);
  void make_finish_popup();

  // The tap on a job character; false, so the touch goes on to the menus.
  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  // The back key.
  virtual void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event);

  // A dimmed screen with a spinner that takes every touch while the request runs.
  void showLoading();
  void hideLoading();

  void setAllTouchEnabled(bool on);
  void nativeFinishHide() { setAllTouchEnabled(true); }
  void speedMoveAnimation();

  // The menu's boxes answer through callbacks.
  void clickedButtonAtIndex(ToastBox*, int) override {}

  const std::vector<engine::RefPtr<engine::SkeletonAnimation>>& getSkeletons() const { return skeletons; }
  engine::Menu* getHeaderMenu() const { return headerMenu; }
  engine::Menu* getJobMenu() const { return jobMenu; }
  engine::Layer* getContentLayer() const { return contentLayer; }
  bool isQuestionShown() const { return questionShown; }

 protected:
  engine::Menu* headerMenu = nullptr;  // children of this layer or of contentLayer
  engine::Menu* jobMenu = nullptr;
  engine::Layer* contentLayer = nullptr;
  engine::RefPtr<engine::Dictionary> stringsDict;
  bool touchEnabled = false;
  // The main skeleton, then the job skeletons of the first background copy, then the second's.
  std::vector<engine::RefPtr<engine::SkeletonAnimation>> skeletons;
  bool speedSoundOn = false;
  engine::Node* speedNode = nullptr;
  engine::Layer* weekLayer = nullptr;
  bool backKeyBlocked = false;
  bool questionShown = false;

 private:
  void loadStrings();
  engine::SkeletonAnimation* addMenuSkeleton(const std::string& json, const std::string& atlas,
                                             const engine::Vec2& position, engine::Node* parent, int z);
  void tapSkeleton(size_t index);
  ScaleMenuItem* addHeaderButton(const std::string& picture, int tag, const engine::Vec2& position);
  void reportMoreApp(const char* action);
  void dropFrontEvent();
  // A text of the string table; the key itself, logged, when the table lacks it.
  std::string text(const std::string& key) const;

  // Lets an answer that comes after the menu is gone find nothing.
  std::shared_ptr<MainScene*> self;
};
