#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demo-assets/Manifest.h"

namespace demo_assets {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

struct Packing {
  int width = 0;
  int height = 0;
  std::vector<Rect> rects;  // in the order of the sizes given, top-left origin
};

// Shelf packing, tallest first, with `padding` pixels around every rectangle.
Packing shelfPack(const std::vector<Size>& sizes, int padding = 2);

// Same text, same number: colours and tones are picked from this.
uint32_t nameHash(const std::string& text);

// Writes every entry under outDir, creating folders as needed. Each failure
// is reported on stderr; false when any entry could not be written.
bool writePack(const std::vector<Entry>& entries, const std::string& outDir);

}  // namespace demo_assets
