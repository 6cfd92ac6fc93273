#pragma once
#include <string>
#include <vector>

#include "app/ToastBox.h"
#include "engine/base/Ref.h"
#include "engine/base/Values.h"
#include "engine/input/Event.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {
class Scene;
class Touch;
}  // namespace engine

// The main menu: the endlessly scrolling background with its tappable job characters,
// then (once the service has answered) the header, the job buttons and the popups.
// Everything it shows goes on this layer, which is what the menu's popups call "the scene".
class MainScene : public engine::Layer, public ToastBoxDelegate {
 public:
  // Tags and z orders on this layer.
  static constexpr int kLoadingTag = 2;
  static constexpr int kLoadingZ = 185;

  // An empty scene when the menu cannot be set up.
  static engine::Scene* createScene();
  ~MainScene() override;
  bool init() override;

  // Background, skeletons and title, then the start-up request.
  void makeBg();
  // Sends the start-up request; its answer builds the header and the job buttons.
  void requestInfo();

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
};
