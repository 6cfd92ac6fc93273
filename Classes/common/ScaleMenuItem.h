#pragma once
#include <string>

#include "engine/scene/MenuItem.h"

namespace engine {
class Sprite;
}  // namespace engine

// A button from one picture file; pressed, the same picture grows by 10 % about the
// button's centre.
class ScaleMenuItem : public engine::MenuItemImage {
 public:
  // A picture that cannot be loaded gives a button with no look that takes no taps.
  static ScaleMenuItem* create(const std::string& fileName, const Callback& callback);
};

// The look of the one-picture buttons (this one and MyMenuItem): the picture, and pressed,
// a copy of it grown by 10 % about the button's centre.
void setGrowingLook(engine::MenuItemImage* item, engine::Sprite* normal, engine::Sprite* pressed);
