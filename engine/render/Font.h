#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace engine {

// One line of text rasterized as coverage: 255 where the glyphs are fully inked.
struct GlyphCoverage {
  int width = 0, height = 0;
  std::vector<uint8_t> alpha;  // width * height, row 0 at the top
};

// A TrueType face at one pixel size and outline width, opened from file data that it
// keeps alive. Main thread only.
class Font {
 public:
  // Above the largest fonts there are (a whole CJK set, some 20 MB): a larger file is
  // refused unread and the fallback is used. A font's file is held while it is open.
  static constexpr size_t kMaxFileBytes = 32u << 20;

  // Cached by (full path, size, outline). A missing or bad file falls back to the
  // bundled Latin font with a log line; nullptr only when that fails too.
  static std::shared_ptr<Font> get(const std::string& file, float size, int outline = 0);
  // The bundled Latin font.
  static std::shared_ptr<Font> getFallback(float size, int outline = 0);
  static const char* fallbackPath();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& getPath() const { return _path; }
  bool isFallback() const { return _path == fallbackPath(); }
  int getSize() const { return _size; }
  int getOutline() const { return _outline; }
  // Distance between baselines, and the height of one line of glyphs.
  int getLineSkip() const;
  int getHeight() const;

  // Width of one line of UTF-8 text, the outline included. A text past a few kilobytes
  // is measured in pieces, so its cost and memory stay those of one piece.
  int measure(const std::string& utf8) const;
  // Pen advance of one code point and the kerning between two, each asked of the font
  // once: cheap enough to estimate every glyph of a long text.
  int advance(uint32_t codePoint) const;
  int kerning(uint32_t previous, uint32_t codePoint) const;
  // Empty coverage for empty text. With an outline the result is 2 * outline wider and taller.
  GlyphCoverage render(const std::string& utf8) const;

 private:
  Font() = default;
  static std::shared_ptr<Font> open(const std::string& fullPath, int size, int outline);

  std::string _path;
  int _size = 0;
  int _outline = 0;
  std::shared_ptr<const std::vector<uint8_t>> _data;  // TTF reads from it for the font's lifetime
  _TTF_Font* _font = nullptr;
  mutable std::unordered_map<uint32_t, int> _advances;
  mutable std::unordered_map<uint64_t, int> _kernings;
};

}  // namespace engine
