/*
 * Places picture sizes on rows, tallest first, to give each its rectangle on one page, and hashes
 * names to 32-bit numbers that depend on nothing but their bytes.
 */
#include <algorithm>
#include <numeric>

#include "tools/demo-assets/Writer.h"

namespace demo_assets {

Packing shelfPack(const std::vector<Size>& sizes, int padding) {
  Packing out;
  out.rects.resize(sizes.size());
  if (sizes.empty()) return out;

  long area = 0;
  int widest = 0;
  for (const Size& s : sizes) {
    area += long(s.w + padding) * (s.h + padding);
    widest = std::max(widest, s.w);
  }
  // A power-of-two width near the square root keeps pages close to square.
  int width = 64;
  while (long(width) * width < area) width *= 2;
  // The widest picture can push the width off a power of two: one 1500 x 614 picture with padding
  // 2 gives 1024 by area, then 1504 here.
  width = std::max(width, widest + 2 * padding);

  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return sizes[a].h > sizes[b].h; });

  int x = padding;
  int y = padding;
  int shelfHeight = 0;
  for (size_t i : order) {
    const Size& s = sizes[i];
    if (x + s.w + padding > width) {
      y += shelfHeight + padding;
      x = padding;
      shelfHeight = 0;
    }
    // Stored under the input's index, so rects[i] belongs to sizes[i] whatever the placing order.
    out.rects[i] = {x, y, s.w, s.h};
    x += s.w + padding;
    shelfHeight = std::max(shelfHeight, s.h);
  }
  out.width = width;
  out.height = y + shelfHeight + padding;
  return out;
}

uint32_t nameHash(const std::string& text) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

}  // namespace demo_assets
