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
};

// One line: bytes [begin, end) of the text, trailing blanks left out.
struct TextLine {
  size_t begin = 0, end = 0;
  int width = -1;  // without the outline; -1 until measured (wrapped lines are measured when drawn)
};

// Lines broken to fit the box, and the size they take.
struct TextLayout {
  std::shared_ptr<Font> font;         // plain face, for measuring; null when no font opens
  std::shared_ptr<Font> outlineFont;  // same face stroked, when the style has an outline
  std::vector<TextLine> lines;
  float lineHeight = 0;
  Size contentSize;
};

// Where the whole bitmap of set text would lie: its size in pixels and its bottom-left
// corner relative to the content box (a shadow may reach outside the box).
struct TextFrame {
  long long width = 0, height = 0;
  Vec2 origin;
};

// Pixels [x0, x1) x [y0, y1) of the whole bitmap, rows counted from its top.
struct PixelRect {
  long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const PixelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
  bool operator!=(const PixelRect& o) const { return !(*this == o); }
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
// the box is cut between characters). Every line is found and counted (but those below
// a box of fixed height that shows its text from the top), at a cost linear in the
// text's length; nothing is rasterized here.
TextLayout layoutText(const std::string& text, const TextStyle& style);
TextFrame textFrame(const TextLayout& layout, const TextStyle& style);
// Sets the lines of `layout` (made from `text`) that fall inside `region` of the frame,
// the whole frame when it is null; a bitmap side is clipped at 8192 pixels.
TextBitmap rasterizeText(const std::string& text, const TextLayout& layout, const TextStyle& style,
                         const PixelRect* region = nullptr);

}  // namespace engine
