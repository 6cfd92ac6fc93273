#pragma once
#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class Ref;
class Scene;
}  // namespace engine

// The first-run consent: two required rows (terms of service, personal data) to tick
// before Accept works, each with a View button that shows its page in the host's web
// view. Accepting stores "isCheckPrivacy" and opens the main menu after a fade to black.
class PrivacyPopupScene : public engine::Layer {
 public:
  // Pictures on the popup (tag 1) and the buttons of its menu.
  static constexpr int kPopupTag = 1;
  static constexpr int kTermsRowTag = 2;
  static constexpr int kPrivacyRowTag = 3;
  static constexpr int kTermsCheckTag = 4;
  static constexpr int kPrivacyCheckTag = 5;
  static constexpr int kTermsViewTag = 6;
  static constexpr int kPrivacyViewTag = 7;
  static constexpr int kAcceptTag = 8;
  static constexpr int kTermsHighlightTag = 9;
  static constexpr int kPrivacyHighlightTag = 10;

  static engine::Scene* createScene();
  bool init() override;

  void setUi();
  void setMenu();
  void menuButtonCallbacks(engine::Ref* sender);
  // Ticks or unticks the row whose highlight has this tag.
  void clickTermBox(int tag);
  // Opens the page of the View button with this tag.
  void clickViewBox(int tag);
  void clickAcceptButton();
  bool isCheckEnable();

 private:
  engine::Menu* menu = nullptr;  // a child of the popup picture
};
