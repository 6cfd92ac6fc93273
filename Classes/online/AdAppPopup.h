#pragma once
#include <string>

#include "engine/scene/Layer.h"
#include "online/PopupFrame.h"

namespace engine {
class LayerColor;
class Menu;
class Ref;
}  // namespace engine

// Promotes another app: the next promotion of Util::popups in the stored rotation, with
// its picture, caption and a store button. Reports its showing and the store tap.
class AdAppPopup : public engine::Layer {
 public:
  static constexpr int kPictureTag = popupframe::kPictureTag;
  static constexpr int kStoreTag = popupframe::kPictureButtonTag;
  static constexpr int kCloseTag = popupframe::kPictureCloseTag;

  // nullptr, with nothing stored or reported, while Util::popups is empty.
  static AdAppPopup* create();
  bool init() override;

  // Chooses the promotion and advances the rotation; false when there is none.
  bool setPopupInfo();
  void makeBlockMenu();
  void setUi();
  void menuButtonCallback(engine::Ref* sender);
  void moveAppStore(std::string package);

 private:
  std::string imageName;
  std::string storePackage;
  std::string reportPackage;
  std::string caption;
  engine::LayerColor* dimLayer = nullptr;  // children of the popup
  engine::Menu* menu = nullptr;
};
