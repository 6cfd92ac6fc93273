/*
 * Paints placeholder pictures: a canvas is created first, then tile() fills a shape with a darker
 * rim and adds a tick or a label as its mark asks. Colours come from a hash of the name, so a name
 * keeps its colour from run to run. Fonts are opened on first use, kept by size in a map the
 * painter owns, and closed by its destructor. Without a usable font the shapes and ticks are still
 * drawn and labels are skipped.
 */
#include "tools/demo-assets/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace demo_assets {

namespace {

// Label sizes are kept to a few so the font cache stays small.
// Small, so that a picture's name in its corner leaves the game's own texts readable.
constexpr int kLabelSizes[] = {16, 13, 11, 9};

// Checks neither bounds nor format: callers clip first, and the surface must have four bytes per
// pixel, as canvas() makes it. The pitch counts bytes, so the row is found before the cast to
// Uint32.
void putPixel(SDL_Surface* s, int x, int y, Uint32 value) {
  auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
  reinterpret_cast<Uint32*>(row)[x] = value;
}

Uint32 mapColour(SDL_Surface* s, uint32_t rgb, Uint8 alpha = 255) {
  return SDL_MapRGBA(s->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), alpha);
}

// Inside test for a shape of half extents (hx, hy) centred at the origin.
bool inside(Shape shape, float dx, float dy, float hx, float hy) {
  // The rim test passes extents reduced by 3, so a tile up to 6 wide or high has no inner shape
  // and is all rim.
  if (hx <= 0 || hy <= 0) return false;
  if (shape == Shape::Circle) return (dx * dx) / (hx * hx) + (dy * dy) / (hy * hy) <= 1.0f;
  float radius = std::min(hx, hy) / 3.0f;
  // ex and ey measure how far the point lies beyond the corner circle's centre, and are 0 along
  // the straight sides. For a 60 x 60 tile the radius is 10: (29, 29) gives 81 + 81 > 100 and
  // falls outside.
  float ex = std::max(0.0f, std::fabs(dx) - (hx - radius));
  float ey = std::max(0.0f, std::fabs(dy) - (hy - radius));
  return std::fabs(dx) <= hx && std::fabs(dy) <= hy && ex * ex + ey * ey <= radius * radius;
}

// Dark on a light tile, light on a dark one.
SDL_Color inkFor(uint32_t colour) {
  int r8 = (colour >> 16) & 0xff, g8 = (colour >> 8) & 0xff, b8 = colour & 0xff;
  // Weighted brightness times 1000, so the limit is 140 of 255. Pure green reaches 149685 and gets
  // dark ink, pure red 76245 and gets light ink.
  bool light = r8 * 299 + g8 * 587 + b8 * 114 > 140000;
  return light ? SDL_Color{20, 20, 20, 255} : SDL_Color{250, 250, 250, 255};
}

}  // namespace

uint32_t colourFor(const std::string& name) {
  uint32_t h = nameHash(name);
  float hue = float(h % 360);
  // Saturation stays within 0.45 .. 0.74 and value within 0.80 .. 0.95, taken from other bits of
  // the hash than the low ones.
  float sat = 0.45f + float((h >> 9) % 30) / 100.0f;
  float val = 0.80f + float((h >> 17) % 16) / 100.0f;
  float c = val * sat;
  float x = c * (1 - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1));
  float m = val - c;
  float r = 0, g = 0, b = 0;
  // HSV to RGB by 60-degree sectors: hue 90 is sector 1 with x = c / 2, so green is full and red
  // half of c before m is added.
  switch (int(hue / 60)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  auto byte = [m](float v) { return uint32_t(std::lround((v + m) * 255)); };
  return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

uint32_t darker(uint32_t colour, float factor) {
  // The factor must lie within 0 .. 1, as a larger one could carry a channel into its neighbour.
  auto part = [&](int shift) { return uint32_t(float((colour >> shift) & 0xff) * factor) << shift; };
  return part(16) | part(8) | part(0);
}

Painter::Painter(std::string fontPath) : fontPath_(std::move(fontPath)) {
  ttfStarted_ = TTF_Init() == 0;
  if (!ttfStarted_) {
    std::fprintf(stderr, "demo-assets: font engine failed: %s\n", TTF_GetError());
    return;
  }
  // Opening the largest size decides whether labels are drawn at all.
  fontOk_ = fontOfSize(kLabelSizes[0]) != nullptr;
  if (!fontOk_) std::fprintf(stderr, "demo-assets: cannot open font %s: %s\n", fontPath_.c_str(), TTF_GetError());
}

Painter::~Painter() {
  for (auto& entry : fonts_) {
    if (entry.second) TTF_CloseFont(entry.second);
  }
  // Comes after the fonts are closed, since they need the library still running.
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* Painter::fontOfSize(int size) {
  auto found = fonts_.find(size);
  if (found != fonts_.end()) return found->second;
  TTF_Font* font = ttfStarted_ ? TTF_OpenFont(fontPath_.c_str(), size) : nullptr;
  // A failed open is stored too, as null, so it is not tried again for that size.
  fonts_.emplace(size, font);
  return font;
}

SurfacePtr Painter::canvas(int w, int h, bool opaque, uint32_t background) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!s) return s;
  SDL_FillRect(s.get(), nullptr, opaque ? mapColour(s.get(), background) : SDL_MapRGBA(s->format, 0, 0, 0, 0));
  return s;
}

void Painter::tile(SDL_Surface* dst, const Rect& r, Shape shape, uint32_t colour, const std::string& label,
                   Mark mark) {
  const Uint32 fill = mapColour(dst, colour);
  const Uint32 rim = mapColour(dst, darker(colour, 0.55f));
  const float hx = r.w / 2.0f;
  const float hy = r.h / 2.0f;
  constexpr float kRim = 3.0f;
  for (int y = 0; y < r.h; ++y) {
    int py = r.y + y;
    if (py < 0 || py >= dst->h) continue;
    // Measured from the pixel's centre, which keeps the shape symmetric for even and odd sizes.
    float dy = y + 0.5f - hy;
    for (int x = 0; x < r.w; ++x) {
      int px = r.x + x;
      if (px < 0 || px >= dst->w) continue;
      float dx = x + 0.5f - hx;
      if (!inside(shape, dx, dy, hx, hy)) continue;
      putPixel(dst, px, py, inside(shape, dx, dy, hx - kRim, hy - kRim) ? fill : rim);
    }
  }
  if (mark == Mark::Tick) drawTick(dst, r, colour);
  if (mark == Mark::Label && !label.empty()) drawLabel(dst, r, colour, label);
}

void Painter::drawTick(SDL_Surface* dst, const Rect& r, uint32_t colour) {
  // Two strokes through three points of the tile, from its top left: down to the foot,
  // then up to the right.
  const float points[3][2] = {{0.22f, 0.52f}, {0.42f, 0.74f}, {0.80f, 0.26f}};
  const float half = std::max(1.5f, std::min(r.w, r.h) / 14.0f);
  const SDL_Color ink = inkFor(colour);
  const Uint32 value = SDL_MapRGBA(dst->format, ink.r, ink.g, ink.b, 255);
  for (int y = 0; y < r.h; ++y) {
    for (int x = 0; x < r.w; ++x) {
      const int px = r.x + x, py = r.y + y;
      if (px < 0 || py < 0 || px >= dst->w || py >= dst->h) continue;
      const float cx = x + 0.5f, cy = y + 0.5f;
      bool on = false;
      for (int i = 0; i < 2 && !on; ++i) {
        const float ax = points[i][0] * r.w, ay = points[i][1] * r.h;
        const float bx = points[i + 1][0] * r.w, by = points[i + 1][1] * r.h;
        const float dx = bx - ax, dy = by - ay;
        // The nearest point of the stroke to this pixel; clamping t to 0 .. 1 gives the strokes
        // round ends and a round joint.
        const float t = std::clamp(((cx - ax) * dx + (cy - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        const float ex = cx - (ax + t * dx), ey = cy - (ay + t * dy);
        on = ex * ex + ey * ey <= half * half;
      }
      if (on) putPixel(dst, px, py, value);
    }
  }
}

void Painter::drawLabel(SDL_Surface* dst, const Rect& r, uint32_t colour, const std::string& label) {
  if (!fontOk_) return;
  const int room = std::max(1, r.w - 10);
  const int target = std::clamp(r.h / 4, kLabelSizes[std::size(kLabelSizes) - 1], kLabelSizes[0]);
  TTF_Font* font = nullptr;
  bool fits = false;
  for (int size : kLabelSizes) {
    // The height caps the size: a 60-high tile has target 15, so 16 is passed over and 13 is tried
    // first.
    if (size > target) continue;
    TTF_Font* candidate = fontOfSize(size);
    if (!candidate) continue;
    font = candidate;
    int w = 0, h = 0;
    // When no size fits, font is left at the smallest one that opened.
    fits = TTF_SizeUTF8(font, label.c_str(), &w, &h) == 0 && w <= room;
    if (fits) break;
  }
  if (!font) return;
  // A long path on a small picture: its file name says enough.
  size_t slash = label.rfind('/');
  if (!fits && slash != std::string::npos && slash + 1 < label.size()) {
    // Recurses once at most, because the part after the last slash holds no other slash.
    drawLabel(dst, r, colour, label.substr(slash + 1));
    return;
  }

  SurfacePtr text(TTF_RenderUTF8_Blended(font, label.c_str(), inkFor(colour)));
  if (!text) return;

  // Still too wide at the smallest size: shrink the rendered line to fit.
  int w = text->w, h = text->h;
  if (w > room) {
    // Keeps the proportions: a 120 x 12 line in a room of 50 becomes 50 x 5.
    h = std::max(1, h * room / w);
    w = room;
  }
  // In the top-left corner.
  SDL_Rect to{r.x + std::min(5, (r.w - w) / 2), r.y + std::min(3, (r.h - h) / 2), w, h};
  // Blending keeps the tile visible around and between the letters.
  SDL_SetSurfaceBlendMode(text.get(), SDL_BLENDMODE_BLEND);
  if (w == text->w) {
    SDL_BlitSurface(text.get(), nullptr, dst, &to);
  } else {
    SDL_BlitScaled(text.get(), nullptr, dst, &to);
  }
}

}  // namespace demo_assets
