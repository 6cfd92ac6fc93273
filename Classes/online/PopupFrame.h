#pragma once
#include <functional>
#include <string>

#include "common/UiStyle.h"
#include "engine/base/Types.h"

namespace engine {
class LayerColor;
class Label;
class Menu;
class Node;
class Ref;
class Sprite;
}  // namespace engine
class ScaleMenuItem;

// What every popup of the main menu shares: the dimmed screen that takes every touch
// outside the popup's own buttons, the click, the font and the pop-in.
namespace popupframe {

using ui::kClickSound;
using ui::kFont;
constexpr int kDimTag = 0;
constexpr int kDimOpacity = 100;
constexpr int kTouchBlockers = 8;
constexpr float kPopInSeconds = 0.3f;

// The picture popups (promotion, event): the picture in the dim layer, the close button
// and the main button in the menu over it.
constexpr int kPictureTag = 1;
constexpr int kPictureButtonTag = 10;
constexpr int kPictureCloseTag = 100;

// The dim layer of the window's size as the popup's first child, with the touch blockers
// inside it at z 0.
engine::LayerColor* makeBlockMenu(engine::Node* popup);

// The popup's panel or picture: anchored at its centre, at the window's centre, over the
// touch blockers of the dim layer.
void addPanel(engine::LayerColor* dim, engine::Sprite* panel, int tag);

struct PictureWithButtons {
  engine::Sprite* picture;
  engine::Menu* menu;
  ScaleMenuItem* button;  // the main one
};

// The picture popups' layout: the stored picture of that name from the writable folder at
// the window's centre, starting small; over it the close button in its top right corner
// and the main button at its bottom centre, both calling onTap. A picture that does not
// load (no texture) takes missingSize, so the buttons stay apart.
PictureWithButtons makePictureWithButtons(engine::LayerColor* dim, const std::string& imageName,
                                          const engine::Size& missingSize,
                                          const std::function<void(engine::Ref*)>& onTap);

// A menu covering the node, so its buttons stand in the node's own space.
engine::Menu* addMenuOver(engine::Node* node, int z);

// A label in the popups' font at the button's centre.
engine::Label* addButtonLabel(engine::Node* button, const std::string& text, float size,
                              const engine::Color4B& colour);

// Scales the label down, never up, to fit the width.
void fitWidth(engine::Label* label, float maxWidth);

// The click of a popup button, only while the sound is on.
void playClick();

// Grows the node to scale 1 with a back-out easing.
void popIn(engine::Node* node);

// A label in the popups' font, anchored at its centre, lines centred.
engine::Label* makeLabel(const std::string& text, float size, const engine::Color4B& colour);

// The stored "is_korean" is 1 (absent counts as not).
bool isKorean();

// The centre of the window.
engine::Vec2 windowCentre();

}  // namespace popupframe
