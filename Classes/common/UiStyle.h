#pragma once

// The font and the click every message box and popup of the menus shares.
namespace ui {
constexpr const char* kFont = "common/font/lamuni.ttf";
constexpr const char* kClickSound = "sound/ui_base_2.mp3";
}  // namespace ui
