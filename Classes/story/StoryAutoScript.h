#pragma once
// A page's auto-play file: timed taps and drags that play the page by themselves, and
// the moment the page turns on its own. Points stay as the file gives them (y down).
#include <memory>
#include <string>
#include <vector>

struct StoryAutoScript {
  struct Tap {
    float delay, x, y;
  };
  struct Drag {
    float delay, duration, x1, y1, x2, y2;
  };

  // Parsed for validity, then again in place; empty (no inputs, no turn) when the text is
  // empty or not a JSON object. Only whole groups are read.
  static StoryAutoScript parse(std::string text);
  // The file from the assets; a missing one is an empty script.
  static StoryAutoScript load(const std::string& path);

  std::vector<Tap> taps;
  std::vector<Drag> drags;
  bool hasNext = false;
  float next = 0;
};
