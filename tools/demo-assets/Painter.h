#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "tools/demo-assets/Manifest.h"
#include "tools/demo-assets/Writer.h"

namespace demo_assets {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Draws placeholder tiles: a filled shape with a darker rim and its name on it.
class Painter {
 public:
  explicit Painter(std::string fontPath);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // False when the label font cannot be opened; tiles are then drawn unlabelled.
  bool hasFont() const { return fontOk_; }

  // An RGBA canvas, transparent, or filled with `background` when opaque.
  static SurfacePtr canvas(int w, int h, bool opaque, uint32_t background);
  void tile(SDL_Surface* dst, const Rect& r, Shape shape, uint32_t colour, const std::string& label,
            Mark mark = Mark::Label);

 private:
  TTF_Font* fontOfSize(int size);
  void drawLabel(SDL_Surface* dst, const Rect& r, uint32_t colour, const std::string& label);
  void drawTick(SDL_Surface* dst, const Rect& r, uint32_t colour);

  std::string fontPath_;
  bool ttfStarted_ = false;
  bool fontOk_ = false;
  std::map<int, TTF_Font*> fonts_;
};

// Colour picked from a name: spread hues, mid saturation, light enough for text.
uint32_t colourFor(const std::string& name);
uint32_t darker(uint32_t colour, float factor);

}  // namespace demo_assets
