#include "engine/render/FontLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/Log.h"
#include "engine/render/Font.h"

namespace engine {
namespace {

// Larger bitmaps are clipped; no label on a 1024-point screen comes near.
constexpr int kMaxBitmapSide = 8192;

size_t nextCodePoint(const std::string& s, size_t pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  size_t next = pos + 1;
  // Never stop inside a sequence, even a broken one.
  while (next < s.size() && next < pos + len && (static_cast<unsigned char>(s[next]) & 0xC0) == 0x80) ++next;
  return next;
}

bool isBlank(char c) { return c == ' ' || c == '\r'; }

// The code point of [pos, next); a broken sequence gives U+FFFD, as the font engine draws it.
uint32_t codePointAt(const std::string& s, size_t pos, size_t next) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  const size_t len = next - pos;
  if (lead < 0x80) return lead;
  const int want = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (want == 0 || len != static_cast<size_t>(want)) return 0xFFFD;
  uint32_t cp = lead & (0x7F >> want);
  for (size_t i = pos + 1; i < next; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return cp;
}

size_t trimEnd(const std::string& s, size_t begin, size_t end) {
  while (end > begin && isBlank(s[end - 1])) --end;
  return end;
}

// One inked (non-blank) code point of the line being wrapped.
struct Ink {
  size_t begin, end;
  size_t spaceEnd;  // end of the last space before it on the line, npos when none
  long long pen;    // estimated width of the line up to its end
};

// Greedy wrap of the paragraph [begin, end) of text. A line ends before the first code
// point whose line, trailing blanks left out, measures wider than maxWidth: after the
// last space before it, or right before it when breaking anywhere or when there is no
// space. Glyph advances and kerning estimate where that is; the font's own measure of
// the line settles it in a few tries, so each line costs about its own length.
class ParagraphWrap {
 public:
  ParagraphWrap(const std::string& text, size_t end, int maxWidth, const Font& font)
      : _text(text), _end(end), _maxWidth(maxWidth), _font(font) {}

  void run(size_t begin, bool anywhere, size_t maxLines, std::vector<TextLine>* lines) {
    size_t start = begin;
    while (start < _end && lines->size() < maxLines) {
      const long long over = firstInkOver(start);
      if (over < 0) {
        lines->push_back({start, trimEnd(_text, start, _end)});
        return;
      }
      const Ink& first = _inks[static_cast<size_t>(over)];
      size_t cut = !anywhere && first.spaceEnd != std::string::npos ? first.spaceEnd : first.begin;
      if (cut == start) cut = nextCodePoint(_text, start);  // one glyph wider than the box
      lines->push_back({start, trimEnd(_text, start, cut)});
      start = cut;
      while (start < _end && _text[start] == ' ') ++start;
    }
  }

 private:
  struct Bracket {
    long long lo, hi;  // ink lo fits, ink hi does not (-1: none found)
  };

  long long lastInk() const { return static_cast<long long>(_inks.size()) - 1; }

  // The first ink of the line from start that does not fit, or -1 when the rest of the
  // paragraph does.
  long long firstInkOver(size_t start) {
    _start = start;
    _inks.clear();
    _walked = start;
    _lastSpaceEnd = std::string::npos;
    _previous = 0;
    _pen = 0;
    bool estimatedOver = false;
    while (walk()) {
      if (_inks.back().pen > _maxWidth) {
        estimatedOver = true;
        break;
      }
    }
    if (_inks.empty()) return -1;
    const long long guess = lastInk();
    const Bracket found = !fits(guess) ? bracketBelow(guess) : estimatedOver ? bracketAbove(guess) : Bracket{guess, -1};
    return narrow(found);
  }

  // Looks at the next inked code point; false at the paragraph's end.
  bool walk() {
    while (_walked < _end) {
      const size_t pos = _walked, next = nextCodePoint(_text, pos);
      _walked = next;
      const uint32_t cp = codePointAt(_text, pos, next);
      _pen += _font.kerning(_previous, cp) + _font.advance(cp);
      _previous = cp;
      if (_text[pos] == ' ') _lastSpaceEnd = next;
      if (isBlank(_text[pos])) continue;
      _inks.push_back({pos, next, _lastSpaceEnd, _pen});
      return true;
    }
    return false;
  }

  // Does the line up to ink i fit? -1 is the empty line, which always does.
  bool fits(long long i) {
    if (i < 0) return true;
    _probe.assign(_text, _start, _inks[static_cast<size_t>(i)].end - _start);
    return _font.measure(_probe) <= _maxWidth;
  }

  // Ink hi does not fit: steps back, doubling, to one that does.
  Bracket bracketBelow(long long hi) {
    for (long long step = 1;; step *= 2) {
      const long long at = std::max(-1LL, hi - step);
      if (fits(at)) return {at, hi};
      hi = at;
    }
  }

  // Ink lo fits though the estimate said it would not: steps on, doubling, to one that
  // does not, or to the paragraph's end.
  Bracket bracketAbove(long long lo) {
    long long hi = -1;
    for (long long step = 1; hi < 0; step *= 2) {
      while (lastInk() < lo + step && walk()) {
      }
      const long long at = std::min(lo + step, lastInk());
      if (at == lo) break;  // the rest fits
      if (fits(at)) {
        lo = at;
      } else {
        hi = at;
      }
    }
    return {lo, hi};
  }

  long long narrow(Bracket b) {
    while (b.hi >= 0 && b.hi - b.lo > 1) {
      const long long mid = b.lo + (b.hi - b.lo) / 2;
      if (fits(mid)) {
        b.lo = mid;
      } else {
        b.hi = mid;
      }
    }
    return b.hi;
  }

  const std::string& _text;
  const size_t _end;
  const int _maxWidth;
  const Font& _font;
  std::vector<Ink> _inks;
  std::string _probe;
  size_t _start = 0, _walked = 0, _lastSpaceEnd = std::string::npos;
  uint32_t _previous = 0;
  long long _pen = 0;
};

void wrapParagraph(const std::string& text, size_t begin, size_t end, int maxWidth, const Font& font,
                   bool anywhere, size_t maxLines, std::vector<TextLine>* lines) {
  ParagraphWrap(text, end, maxWidth, font).run(begin, anywhere, maxLines, lines);
}

// Lines wider than this, or longer in bytes, are set only where the bitmap shows them.
constexpr long long kSliceWidth = 4096;
constexpr size_t kSliceBytes = 8192;

// The bytes of a long line that reach [left, right) pixels from its start, and the
// estimated pen position where they begin.
struct Slice {
  size_t begin, end;
  long long x;
};

constexpr long long kSliceMargin = 64;  // a glyph's ink may reach past its advance

Slice sliceOf(const std::string& text, const TextLine& line, long long left, long long right, const Font& font) {
  Slice slice{line.begin, line.begin, 0};
  long long pen = 0;
  uint32_t previous = 0;
  bool started = false;
  for (size_t pos = line.begin; pos < line.end;) {
    const size_t next = nextCodePoint(text, pos);
    const uint32_t cp = codePointAt(text, pos, next);
    const long long before = pen + font.kerning(previous, cp);
    pen = before + font.advance(cp);
    previous = cp;
    if (!started && pen >= left - kSliceMargin) {
      started = true;
      slice.begin = pos;
      slice.x = before;
    }
    if (started) {
      if (before > right + kSliceMargin || next - slice.begin > kSliceBytes) break;
      slice.end = next;
    }
    pos = next;
  }
  return slice;
}

struct Layer {
  const GlyphCoverage* coverage;
  int x, y;  // top-left in bitmap pixels
  Color4B color;
};

void composite(const Layer& layer, TextBitmap* bmp) {
  const GlyphCoverage& g = *layer.coverage;
  const unsigned ca = layer.color.a;
  for (int gy = 0; gy < g.height; ++gy) {
    const int y = layer.y + gy;
    if (y < 0 || y >= bmp->height) continue;
    for (int gx = 0; gx < g.width; ++gx) {
      const int x = layer.x + gx;
      if (x < 0 || x >= bmp->width) continue;
      const unsigned cov = g.alpha[static_cast<size_t>(gy) * g.width + gx];
      if (cov == 0) continue;
      const unsigned a = (cov * ca + 127) / 255;  // source alpha
      uint8_t* d = bmp->pixels.data() + (static_cast<size_t>(y) * bmp->width + x) * 4;
      const unsigned keep = 255 - a;
      auto over = [keep](unsigned src, unsigned dst) {
        return static_cast<uint8_t>(std::min(255u, src + (dst * keep + 127) / 255));
      };
      d[0] = over((layer.color.r * a + 127) / 255, d[0]);
      d[1] = over((layer.color.g * a + 127) / 255, d[1]);
      d[2] = over((layer.color.b * a + 127) / 255, d[2]);
      d[3] = over(a, d[3]);
    }
  }
}

}  // namespace

TextLayout layoutText(const std::string& text, const TextStyle& style) {
  TextLayout out;
  const int outline = std::max(0, style.outlineSize);
  out.font = Font::get(style.fontFile, style.fontSize, 0);
  if (outline > 0) {
    // The stroked face must be the same face: take it from the path that opened.
    out.outlineFont = out.font ? Font::get(out.font->getPath(), style.fontSize, outline) : nullptr;
  }
  if (!out.font) {
    out.contentSize = style.dimensions;
    return out;
  }
  out.lineHeight = style.lineHeight > 0 ? style.lineHeight : static_cast<float>(out.font->getLineSkip());

  const int wrapWidth =
      style.dimensions.width > 0 ? std::max(1, static_cast<int>(std::min(style.dimensions.width, 1e9f)) - 2 * outline)
                                 : 0;
  // A box of fixed height shows its text from the top: lines below it never show, and
  // are not looked for. Anywhere else every line counts.
  size_t maxLines = SIZE_MAX;
  if (style.dimensions.height > 0 && style.vAlignment == TextVAlignment::TOP && out.lineHeight > 0) {
    maxLines = static_cast<size_t>(std::ceil(std::min(style.dimensions.height / out.lineHeight, 1e9f))) + 1;
  }
  int widest = 0;
  if (!text.empty()) {
    std::string probe;
    for (size_t start = 0; out.lines.size() < maxLines;) {
      const size_t nl = text.find('\n', start);
      const size_t end = nl == std::string::npos ? text.size() : nl;
      if (wrapWidth > 0 && end > start) {
        wrapParagraph(text, start, end, wrapWidth, *out.font, style.lineBreakWithoutSpace, maxLines, &out.lines);
      } else {
        // A line of its own sets the label's width, so it is measured now.
        TextLine line{start, trimEnd(text, start, end)};
        probe.assign(text, line.begin, line.end - line.begin);
        line.width = out.font->measure(probe);
        widest = std::max(widest, line.width);
        out.lines.push_back(line);
      }
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  const float textWidth = out.lines.empty() ? 0.f : static_cast<float>(widest + 2 * outline);
  const float textHeight =
      out.lines.empty() ? 0.f : static_cast<float>(out.lines.size()) * out.lineHeight + 2 * outline;
  out.contentSize = Size(style.dimensions.width > 0 ? style.dimensions.width : textWidth,
                         style.dimensions.height > 0 ? style.dimensions.height : textHeight);
  return out;
}

namespace {

struct Pads {
  int left = 0, right = 0, top = 0, bottom = 0, shadowX = 0, shadowY = 0;
};

Pads padsOf(const TextStyle& style) {
  Pads p;
  if (style.shadow) {
    p.shadowX = static_cast<int>(std::lround(std::max(-1e6f, std::min(1e6f, style.shadowOffset.width))));
    p.shadowY = -static_cast<int>(std::lround(std::max(-1e6f, std::min(1e6f, style.shadowOffset.height))));
    p.left = std::max(0, -p.shadowX);
    p.right = std::max(0, p.shadowX);
    p.top = std::max(0, -p.shadowY);
    p.bottom = std::max(0, p.shadowY);
  }
  return p;
}

// Whole pixels of a content side; far past any screen is as good as infinite.
long long pixelsOf(float side) { return static_cast<long long>(std::ceil(std::min(side, 1e12f))); }

}  // namespace

TextFrame textFrame(const TextLayout& layout, const TextStyle& style) {
  TextFrame frame;
  if (!layout.font || layout.lines.empty()) return frame;
  const Pads pads = padsOf(style);
  frame.width = pixelsOf(layout.contentSize.width) + pads.left + pads.right;
  frame.height = pixelsOf(layout.contentSize.height) + pads.top + pads.bottom;
  frame.origin = Vec2(static_cast<float>(-pads.left), static_cast<float>(-pads.bottom));
  return frame;
}

namespace {

// The part of the frame to draw: within the frame, and no side past the bitmap's limit.
// Empty when nothing of it lies in the frame.
PixelRect regionIn(const TextFrame& frame, const PixelRect* region) {
  PixelRect r = region ? *region : PixelRect{0, 0, frame.width, frame.height};
  r.x0 = std::max(0LL, r.x0);
  r.y0 = std::max(0LL, r.y0);
  r.x1 = std::min(frame.width, r.x1);
  r.y1 = std::min(frame.height, r.y1);
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return PixelRect{0, 0, 0, 0};
  if (r.x1 - r.x0 > kMaxBitmapSide || r.y1 - r.y0 > kMaxBitmapSide) {
    log("Label: text of %lld x %lld pixels clipped", r.x1 - r.x0, r.y1 - r.y0);
    r.x1 = std::min(r.x1, r.x0 + kMaxBitmapSide);
    r.y1 = std::min(r.y1, r.y0 + kMaxBitmapSide);
  }
  return r;
}

// Sets a layout's lines into the bitmap of one region of its frame.
class TextPainter {
 public:
  TextPainter(const std::string& text, const TextLayout& layout, const TextStyle& style, const PixelRect& region,
              TextBitmap* bmp)
      : _text(text), _layout(layout), _style(style), _r(region), _bmp(*bmp), _pads(padsOf(style)),
        _outline(layout.outlineFont ? std::max(0, style.outlineSize) : 0),
        _boxW(pixelsOf(layout.contentSize.width)) {
    const long long boxH = pixelsOf(layout.contentSize.height);
    // In floats, as every line has always been placed.
    const float blockH = layout.lines.size() * layout.lineHeight + 2 * _outline;
    if (style.vAlignment == TextVAlignment::CENTER) _top = (boxH - blockH) / 2;
    if (style.vAlignment == TextVAlignment::BOTTOM) _top = boxH - blockH;
  }

  void paint() {
    size_t first = 0, last = _layout.lines.size();
    linesReaching(&first, &last);
    for (size_t i = first; i < last; ++i) paintLine(i);
  }

 private:
  // Only the lines whose glyphs, outline and shadow can reach the region.
  void linesReaching(size_t* first, size_t* last) const {
    const double lineHeight = _layout.lineHeight;
    if (lineHeight <= 0) return;
    const double reach = _layout.font->getHeight() + 2 * _outline + std::abs(_pads.shadowY) + lineHeight;
    const double from = std::floor((static_cast<double>(_r.y0) - _pads.top - _top - reach) / lineHeight);
    const double to = std::ceil((static_cast<double>(_r.y1) - _pads.top - _top + reach) / lineHeight);
    *first = static_cast<size_t>(std::max(0.0, std::min(from, static_cast<double>(*last))));
    *last = static_cast<size_t>(std::max(static_cast<double>(*first), std::min(to, static_cast<double>(*last))));
  }

  void paintLine(size_t i) {
    const TextLine& line = _layout.lines[i];
    if (line.end <= line.begin) return;
    int width = line.width;
    if (width < 0) {
      _piece.assign(_text, line.begin, line.end - line.begin);
      width = _layout.font->measure(_piece);
    }
    const long long lineW = width + 2 * _outline;
    long long x = 0;
    if (_style.hAlignment == TextHAlignment::CENTER) x = static_cast<long long>(std::floor((_boxW - lineW) / 2.0));
    if (_style.hAlignment == TextHAlignment::RIGHT) x = _boxW - lineW;
    x += _pads.left;
    // A line far wider than any screen is set only around the region.
    Slice slice{line.begin, line.end, 0};
    long long reachW = lineW;
    if (lineW > kSliceWidth || line.end - line.begin > kSliceBytes) {
      slice = sliceOf(_text, line, _r.x0 - x, _r.x1 - x, *_layout.font);
      if (slice.end <= slice.begin) return;
      reachW = _r.x1 - _r.x0 + 2 * kSliceMargin;
    }
    // Where the line lies in the bitmap; one wholly beside it is not set.
    const long long left = x + slice.x - _r.x0;
    const long long up = static_cast<long long>(std::floor(_top + i * _layout.lineHeight)) + _pads.top - _r.y0;
    const long long slack = 2 * _outline + std::abs(_pads.shadowX) + std::abs(_pads.shadowY) + kSliceMargin;
    if (left > _bmp.width + slack || left + reachW + slack < 0) return;
    const double lineHeight = _layout.lineHeight;
    if (up > _bmp.height + slack || up + lineHeight + _layout.font->getHeight() + slack < 0) return;
    _piece.assign(_text, slice.begin, slice.end - slice.begin);
    drawPiece(static_cast<int>(left), static_cast<int>(up));
  }

  // The piece's shadow, outline and glyphs, in that order, with its top-left at (lx, ly).
  void drawPiece(int lx, int ly) {
    const GlyphCoverage glyphs = _layout.font->render(_piece);
    if (glyphs.width == 0) return;
    const GlyphCoverage stroke = _outline > 0 ? _layout.outlineFont->render(_piece) : GlyphCoverage{};
    const bool stroked = stroke.width > 0;
    if (_style.shadow) {
      composite({stroked ? &stroke : &glyphs, lx + _pads.shadowX + (stroked ? 0 : _outline),
                 ly + _pads.shadowY + (stroked ? 0 : _outline), _style.shadowColor},
                &_bmp);
    }
    if (stroked) composite({&stroke, lx, ly, _style.outlineColor}, &_bmp);
    composite({&glyphs, lx + _outline, ly + _outline, _style.textColor}, &_bmp);
  }

  const std::string& _text;
  const TextLayout& _layout;
  const TextStyle& _style;
  const PixelRect _r;
  TextBitmap& _bmp;
  const Pads _pads;
  const int _outline;
  const long long _boxW;
  float _top = 0;
  std::string _piece;
};

}  // namespace

TextBitmap rasterizeText(const std::string& text, const TextLayout& layout, const TextStyle& style,
                         const PixelRect* region) {
  TextBitmap bmp;
  const TextFrame frame = textFrame(layout, style);
  if (frame.width <= 0 || frame.height <= 0) return bmp;
  const PixelRect r = regionIn(frame, region);
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return bmp;
  bmp.width = static_cast<int>(r.x1 - r.x0);
  bmp.height = static_cast<int>(r.y1 - r.y0);
  bmp.pixels.assign(static_cast<size_t>(bmp.width) * bmp.height * 4, 0);
  bmp.origin = Vec2(frame.origin.x + static_cast<float>(r.x0),
                    frame.origin.y + static_cast<float>(frame.height - r.y1));
  TextPainter(text, layout, style, r, &bmp).paint();
  return bmp;
}

}  // namespace engine
