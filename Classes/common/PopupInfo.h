#pragma once
#include <string>

// One app promotion of the start-up answer.
struct PopupInfo {
  int view_order = 0;
  std::string package;
  std::string apple_id;
  std::string img_text;
  std::string img_url;  // base address; the picture is img_url followed by img
  std::string img;      // file name the picture is stored under
  float fix_date = 0.0f;

  PopupInfo() = default;
  PopupInfo(const PopupInfo& other) = default;
  PopupInfo& operator=(const PopupInfo& other) = default;
};
