#pragma once
#include <functional>
#include <string>

#include "engine/scene/Layer.h"
#include "online/PopupFrame.h"

namespace engine {
class LayerColor;
class Menu;
class Ref;
}  // namespace engine

// Shows the front event of Util::events: its picture and a button with the event's own
// label that opens the event page. Both buttons snooze the event for its interval of
// service time; the close button then calls the close callback.
class EventAppPopup : public engine::Layer {
 public:
  static constexpr int kPictureTag = popupframe::kPictureTag;
  static constexpr int kEventTag = popupframe::kPictureButtonTag;
  static constexpr int kCloseTag = popupframe::kPictureCloseTag;

  // With no event pending, calls onClose once and gives nullptr: there is nothing to add.
  static EventAppPopup* create(std::function<void()> onClose);
  explicit EventAppPopup(std::function<void()> onClose);
  bool init() override;

  // Copies the front event; without one, calls the close callback and answers false.
  bool setPopupInfo();
  void makeBlockMenu();
  void setUi();
  std::string getImageName(std::string url);
  void menuButtonCallback(engine::Ref* sender);
  void moveEventPage(std::string link);

  // The stored key that holds until when an event stays hidden.
  static std::string snoozeKey(const std::string& tblKey, float fixDate);

 private:
  void snoozeFrontEvent();

  std::function<void()> onClose;
  std::string imgUrl;
  std::string btnText;
  std::string eventLink;
  std::string eventName;
  engine::LayerColor* dimLayer = nullptr;  // children of the popup
  engine::Menu* menu = nullptr;
};
