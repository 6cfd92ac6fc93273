#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Font;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// How a label's text is set: font, box, alignment and effects.
struct TextStyle {
  std::string fontFile;
  float fontSize = 12;
  Size dimensions;        // 0 width: one line per paragraph; 0 height: as tall as the lines
  TextHAlignment hAlignment = TextHAlignment::LEFT;
  TextVAlignment vAlignment = TextVAlignment::TOP;
  float lineHeight = 0;   // baseline to baseline; 0 takes the font's
  bool lineBreakWithoutSpace = false;
  Color4B textColor = Color4B::WHITE;
  int outlineSize = 0;
  Color4B outlineColor = Color4B::BLACK;
  bool shadow = false;
  Color4B shadowColor = Color4B::BLACK;
  Size shadowOffset;      // y up
  // The most of the text that can ever be seen (the box, or the window for a label
  // without one); text beyond it is not laid out. 0 is no limit.
  Size showable;
};

// Lines broken to fit the box, and the size they take.
struct TextLayout {
  std::shared_ptr<Font> font;         // plain face, for measuring; null when no font opens
  std::shared_ptr<Font> outlineFont;  // same face stroked, when the style has an outline
  std::vector<std::string> lines;
  std::vector<int> lineWidths;        // without the outline
  float lineHeight = 0;
  Size contentSize;
};

// Premultiplied RGBA8 pixels of set text, row 0 at the top. `origin` is where the
// bitmap's bottom-left corner lies relative to the content box (a shadow may reach
// outside the box).
struct TextBitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  Vec2 origin;
};

// Breaks the UTF-8 text into lines: at "\n", and when the box has a width, at spaces
// (or between any two characters when lineBreakWithoutSpace is set; a word wider than
// the box is cut between characters). Only what fits the showable size is laid out,
// so a very long text costs what it shows.
TextLayout layoutText(const std::string& text, const TextStyle& style);
TextBitmap rasterizeText(const TextLayout& layout, const TextStyle& style);

}  // namespace engine
