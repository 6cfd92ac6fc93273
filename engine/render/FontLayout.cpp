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

std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

void wrapParagraph(const std::string& p, int maxWidth, const Font& font, bool anywhere, size_t maxLines,
                   std::vector<std::string>* lines) {
  size_t start = 0;
  while (start < p.size() && lines->size() < maxLines) {
    size_t breakAt = std::string::npos;  // end of the last whole word that fits
    size_t fitEnd = start;
    bool overflow = false;
    for (size_t pos = start; pos < p.size();) {
      const size_t next = nextCodePoint(p, pos);
      if (font.measure(trimRight(p.substr(start, next - start))) > maxWidth) {
        overflow = true;
        break;
      }
      fitEnd = next;
      if (anywhere || p[pos] == ' ') breakAt = next;
      pos = next;
    }
    if (!overflow) {
      lines->push_back(trimRight(p.substr(start)));
      return;
    }
    size_t cut = breakAt != std::string::npos && breakAt > start ? breakAt : fitEnd;
    if (cut == start) cut = nextCodePoint(p, start);  // one glyph wider than the box
    lines->push_back(trimRight(p.substr(start, cut - start)));
    start = cut;
    while (start < p.size() && p[start] == ' ') ++start;
  }
}

// The start of a line up to the first glyph that crosses maxWidth (kept, so the edge
// shows it cut). Prefixes double until one is too wide, then halve: the cost follows
// what fits, not the line's length.
std::string fitLine(const std::string& line, int maxWidth, const Font& font) {
  // No glyph is narrower than a quarter point, so more code points never show.
  const size_t most = static_cast<size_t>(maxWidth) * 4 + 8;
  std::vector<size_t> ends;  // byte end of each code point
  for (size_t pos = 0; pos < line.size() && ends.size() < most;) {
    pos = nextCodePoint(line, pos);
    ends.push_back(pos);
  }
  auto fits = [&](size_t count) { return font.measure(line.substr(0, ends[count - 1])) <= maxWidth; };
  size_t lo = 0, hi = 16;  // prefixes of lo code points fit; of hi may not
  while (hi < ends.size() && fits(hi)) {
    lo = hi;
    hi *= 2;
  }
  if (hi >= ends.size()) {
    if (ends.empty() || (ends.back() == line.size() && fits(ends.size()))) return line;
    hi = ends.size();
  }
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    if (fits(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return line.substr(0, ends[std::min(lo, ends.size() - 1)]);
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
      style.dimensions.width > 0 ? std::max(1, static_cast<int>(style.dimensions.width) - 2 * outline) : 0;
  // Lines below what the box holds are never seen; text centred or at the bottom of
  // a box it overflows shows its middle or end, so it keeps three boxes' worth.
  size_t maxLines = SIZE_MAX;
  if (style.showable.height > 0 && out.lineHeight > 0) {
    const size_t fit = static_cast<size_t>(std::ceil(style.showable.height / out.lineHeight)) + 1;
    const bool fromTop = style.vAlignment == TextVAlignment::TOP || style.dimensions.height <= 0;
    maxLines = fromTop ? fit : 3 * fit;
  }
  const int maxWidth = style.showable.width > 0 ? static_cast<int>(std::ceil(style.showable.width)) : 0;
  if (!text.empty()) {
    size_t start = 0;
    while (out.lines.size() < maxLines) {
      const size_t nl = text.find('\n', start);
      const std::string paragraph = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (wrapWidth > 0 && !paragraph.empty()) {
        wrapParagraph(paragraph, wrapWidth, *out.font, style.lineBreakWithoutSpace, maxLines, &out.lines);
      } else {
        out.lines.push_back(trimRight(maxWidth > 0 ? fitLine(paragraph, maxWidth, *out.font) : paragraph));
      }
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  int widest = 0;
  for (const std::string& line : out.lines) {
    out.lineWidths.push_back(out.font->measure(line));
    widest = std::max(widest, out.lineWidths.back());
  }
  const float textWidth = out.lines.empty() ? 0.f : static_cast<float>(widest + 2 * outline);
  const float textHeight = out.lines.empty() ? 0.f : out.lines.size() * out.lineHeight + 2 * outline;
  out.contentSize = Size(style.dimensions.width > 0 ? style.dimensions.width : textWidth,
                         style.dimensions.height > 0 ? style.dimensions.height : textHeight);
  return out;
}

TextBitmap rasterizeText(const TextLayout& layout, const TextStyle& style) {
  TextBitmap bmp;
  if (!layout.font || layout.lines.empty()) return bmp;
  const int outline = layout.outlineFont ? std::max(0, style.outlineSize) : 0;
  const int boxW = static_cast<int>(std::ceil(layout.contentSize.width));
  const int boxH = static_cast<int>(std::ceil(layout.contentSize.height));
  int padL = 0, padR = 0, padT = 0, padB = 0, shadowX = 0, shadowY = 0;
  if (style.shadow) {
    shadowX = static_cast<int>(std::lround(style.shadowOffset.width));
    shadowY = -static_cast<int>(std::lround(style.shadowOffset.height));  // bitmap rows go down
    padL = std::max(0, -shadowX);
    padR = std::max(0, shadowX);
    padT = std::max(0, -shadowY);
    padB = std::max(0, shadowY);
  }
  bmp.width = std::min(kMaxBitmapSide, boxW + padL + padR);
  bmp.height = std::min(kMaxBitmapSide, boxH + padT + padB);
  if (bmp.width <= 0 || bmp.height <= 0) return TextBitmap{};
  if (boxW + padL + padR > kMaxBitmapSide || boxH + padT + padB > kMaxBitmapSide) {
    log("Label: text of %d x %d points clipped", boxW, boxH);
  }
  bmp.pixels.assign(static_cast<size_t>(bmp.width) * bmp.height * 4, 0);
  bmp.origin = Vec2(static_cast<float>(-padL), static_cast<float>(-padB));

  const float blockH = layout.lines.size() * layout.lineHeight + 2 * outline;
  float top = 0;
  if (style.vAlignment == TextVAlignment::CENTER) top = (boxH - blockH) / 2;
  if (style.vAlignment == TextVAlignment::BOTTOM) top = boxH - blockH;

  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const GlyphCoverage text = layout.font->render(layout.lines[i]);
    if (text.width == 0) continue;
    const GlyphCoverage stroke = outline > 0 ? layout.outlineFont->render(layout.lines[i]) : GlyphCoverage{};
    const int lineW = layout.lineWidths[i] + 2 * outline;
    int x = 0;
    if (style.hAlignment == TextHAlignment::CENTER) x = static_cast<int>(std::floor((boxW - lineW) / 2.f));
    if (style.hAlignment == TextHAlignment::RIGHT) x = boxW - lineW;
    const int y = static_cast<int>(std::floor(top + i * layout.lineHeight));
    x += padL;
    const int yy = y + padT;
    const bool stroked = stroke.width > 0;
    if (style.shadow) {
      composite({stroked ? &stroke : &text, x + shadowX + (stroked ? 0 : outline),
                 yy + shadowY + (stroked ? 0 : outline), style.shadowColor},
                &bmp);
    }
    if (stroked) composite({&stroke, x, yy, style.outlineColor}, &bmp);
    composite({&text, x + outline, yy + outline, style.textColor}, &bmp);
  }
  return bmp;
}

}  // namespace engine
