#pragma once
#include <string>

#include "engine/base/Types.h"

namespace engine {
class LayerColor;
class Label;
class Node;
}  // namespace engine

// What every popup of the main menu shares: the dimmed screen that takes every touch
// outside the popup's own buttons, the click, the font and the pop-in.
namespace popupframe {

constexpr const char* kFont = "common/font/lamuni.ttf";
constexpr const char* kClickSound = "sound/ui_base_2.mp3";
constexpr int kDimTag = 0;
constexpr int kDimOpacity = 100;
constexpr int kTouchBlockers = 8;
constexpr float kPopInSeconds = 0.3f;

// The dim layer of the window's size as the popup's first child, with the touch blockers
// inside it at z 0.
engine::LayerColor* makeBlockMenu(engine::Node* popup);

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
