#pragma once
#include <string>

#include "engine/scene/MenuItem.h"

// A button from one sprite frame of a loaded sheet; pressed, the same frame grows by 10 %
// about the button's centre.
class MyMenuItem : public engine::MenuItemImage {
 public:
  // A frame that is not in the cache gives a button with no look that takes no taps.
  static MyMenuItem* create(const std::string& spriteFrameName, const Callback& callback);
};
