#pragma once
#include <functional>

#include "engine/scene/Layer.h"

namespace engine {
class LayerColor;
class Menu;
class Ref;
}  // namespace engine

// The kind of a blocking message; any int converts, and one outside the table builds nothing.
enum E_POPUP : int {
  POPUP_NETWORK_ERROR = 0,
  POPUP_MAINTENANCE = 1,
  POPUP_RPC_EXCEPTION = 2,
};

// A blocking message over the dimmed screen: network error, maintenance or service error.
// Its one button calls the callback with 0 and closes it. A kind outside E_POPUP builds
// an empty layer.
class CommonPopup : public engine::Layer {
 public:
  static constexpr int kPanelTag = 1;
  static constexpr int kButtonTag = 100;

  static CommonPopup* create(E_POPUP kind, std::function<void(int)> callback);
  CommonPopup(E_POPUP kind, std::function<void(int)> callback);
  bool init() override;

  void setNetworkErrorUI();
  void setMaintanenceUI();
  void setRPCExceptionUI();
  void makeBlockMenu();
  void callbackMenuButtons(engine::Ref* sender);

 private:
  // The content of one kind, from the table of kinds.
  void buildKind(E_POPUP kind);

  std::function<void(int)> callback;
  E_POPUP kind;
  bool isNarrow = false;  // a window exactly 1024 points wide takes the smaller texts
  engine::LayerColor* dimLayer = nullptr;  // children of the popup
  engine::Menu* menu = nullptr;
};
