#pragma once
#include <functional>
#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class LayerColor;
class Menu;
class Ref;
class Sprite;
}  // namespace engine

// The layout of the options panel: which entries it has. Any int converts, and one outside
// the table builds nothing.
enum E_CATEGORY : int {
  CATEGORY_TWO = 0,    // privacy policy
  CATEGORY_THREE = 1,  // language, privacy policy
  CATEGORY_FOUR = 2,   // language, privacy policy, rate us
};

// The options panel of the main menu's header. An entry calls the callback with its tag:
// 0 language and 3 rate us close the panel, 2 privacy policy leaves it open; the close
// button closes it without a call. A category outside E_CATEGORY builds an empty layer.
class OptionPopup : public engine::Layer {
 public:
  static constexpr int kPanelTag = 1;
  static constexpr int kLanguageTag = 0;
  static constexpr int kPrivacyTag = 2;
  static constexpr int kReviewTag = 3;
  static constexpr int kCloseTag = 100;

  static OptionPopup* create(E_CATEGORY category, std::function<void(int)> callback);
  OptionPopup(E_CATEGORY category, std::function<void(int)> callback);
  bool init() override;

  void setUITwo();
  void setUIThree();
  void setUIFour();
  void makeBlockMenu();
  void createMenu();
  void createCloseButton();
  void showAnimationPopup();
  void callbackMenuButtons(engine::Ref* sender);

 private:
  // The panel, its close button and the category's entries.
  void buildLayout();

  std::function<void(int)> callback;
  E_CATEGORY category;
  std::string path;  // the panel picture
  engine::LayerColor* dimLayer = nullptr;  // children of the popup
  engine::Sprite* panel = nullptr;
  engine::Menu* menu = nullptr;
};
