/*
 * Opens TrueType faces through SDL_ttf, then measures and draws single lines of text with them.
 * get() resolves a name to a full path and hands it to open(), which looks in the font cache
 * before it reads a file; when either step fails, the bundled font takes over. Faces of one file
 * at different sizes or outlines share a single copy of its bytes. Text layout estimates line
 * breaks with advance() and kerning(), settles them with measure() and gets its coverage from
 * render().
 */
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Tried once per process: a failed start is remembered too, and every later open() that misses the
// cache returns nullptr.
bool initTtf() {
  static const bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    log("Font: cannot start the font engine (%s)", TTF_GetError());
    return false;
  }();
  return ok;
}

using FontKey = std::tuple<std::string, int, int>;

std::map<FontKey, std::shared_ptr<Font>>& fontCache() {
  static std::map<FontKey, std::shared_ptr<Font>> cache;
  return cache;
}

std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>>& dataCache() {
  static std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> cache;
  return cache;
}

// Rounds to whole pixels within 1 to 1000, so that close sizes share a cache entry: 12.4 gives 12,
// 12.5 gives 13, and infinity gives 1000.
int pixelSize(float size) {
  if (!(size >= 1)) return 1;  // also catches NaN
  return size > 1000 ? 1000 : static_cast<int>(std::lround(size));
}

}  // namespace

const char* Font::fallbackPath() { return JOBS_FONT_LATIN; }

// The handle is closed here, before the members go, so _data is still there while SDL_ttf lets go
// of it.
Font::~Font() {
  if (_font) TTF_CloseFont(_font);
}

std::shared_ptr<Font> Font::open(const std::string& fullPath, int size, int outline) {
  const FontKey key{fullPath, size, outline};
  auto& fonts = fontCache();
  auto cached = fonts.find(key);
  if (cached != fonts.end()) return cached->second;
  if (!initTtf()) return nullptr;

  auto& datas = dataCache();
  std::shared_ptr<const std::vector<uint8_t>> data;
  auto known = datas.find(fullPath);
  if (known != datas.end()) {
    data = known->second;
  } else {
    auto bytes = std::make_shared<std::vector<uint8_t>>(FileUtils::getInstance().getDataFromFile(fullPath, kMaxFileBytes));
    // SDL takes the length as an int, hence the upper bound.
    if (bytes->empty() || bytes->size() > static_cast<size_t>(INT32_MAX)) {
      log("Font: cannot read %s", fullPath.c_str());
      return nullptr;
    }
    data = bytes;
  }
  // SDL reads these bytes in place without copying them, which is why the Font has to hold data.
  // The 1 passed to TTF_OpenFontRW makes it close rw, even when opening fails.
  SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
  TTF_Font* handle = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
  if (!handle) {
    log("Font: cannot open %s (%s)", fullPath.c_str(), TTF_GetError());
    return nullptr;
  }
  // Stored only once the face has opened, so the bytes of an unusable file are not kept. Failures
  // are not cached: the next request reads the file again.
  datas[fullPath] = data;
  if (outline > 0) TTF_SetFontOutline(handle, outline);
  std::shared_ptr<Font> font(new Font());
  font->_path = fullPath;
  font->_size = size;
  font->_outline = outline;
  font->_data = data;
  font->_font = handle;
  fonts[key] = font;
  return font;
}

std::shared_ptr<Font> Font::getFallback(float size, int outline) {
  std::shared_ptr<Font> font = open(fallbackPath(), pixelSize(size), outline < 0 ? 0 : outline);
  if (!font) {
    log("Font: the bundled font %s cannot be opened", fallbackPath());
    return nullptr;
  }
  return font;
}

std::shared_ptr<Font> Font::get(const std::string& file, float size, int outline) {
  const std::string full = file.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(file);
  std::shared_ptr<Font> font = full.empty() ? nullptr : open(full, pixelSize(size), outline < 0 ? 0 : outline);
  if (font) return font;
  // Once per name: labels lay out again on every change of text.
  static std::set<std::string> reported;
  // insert() reports true only for a name not seen before.
  if (reported.insert(file).second) {
    log("Font: %s %s, using %s", file.c_str(), full.empty() ? "not found" : "is not a usable font",
        fallbackPath());
  }
  return getFallback(size, outline);
}

int Font::getLineSkip() const { return TTF_FontLineSkip(_font); }
int Font::getHeight() const { return TTF_FontHeight(_font); }

namespace {

// The font engine shapes a text whole, at some 50 bytes a glyph: longer texts go in
// pieces of about this many bytes, cut after a blank where one is near.
constexpr size_t kMeasurePiece = 8192;
// A text of many different glyphs must not grow a font's caches without end.
constexpr size_t kMostCached = 4096;

int sizeOf(_TTF_Font* font, const char* utf8) {
  int w = 0, h = 0;
  return TTF_SizeUTF8(font, utf8, &w, &h) == 0 ? w : 0;
}

}  // namespace

int Font::measure(const std::string& utf8) const {
  if (utf8.empty()) return 0;
  if (utf8.size() <= kMeasurePiece) return sizeOf(_font, utf8.c_str());
  // Wider than int, so that a huge text cannot overflow the sum before it is clamped at the end.
  long long total = 0;
  std::string piece;
  for (size_t start = 0; start < utf8.size();) {
    size_t end = std::min(utf8.size(), start + kMeasurePiece);
    if (end < utf8.size()) {
      // With start at 0, a blank counts only past byte 4096, so pieces stay at least half full.
      // Failing that, the cut moves back off UTF-8 continuation bytes so as not to split a
      // character, but stays past start so the loop advances.
      const size_t blank = utf8.rfind(' ', end);
      if (blank != std::string::npos && blank > start + kMeasurePiece / 2) {
        end = blank + 1;
      } else {
        while (end > start + 1 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
      }
    }
    piece.assign(utf8, start, end - start);
    // Each piece counts the outline once; the text does so once in all.
    total += sizeOf(_font, piece.c_str()) - (total > 0 ? 2 * _outline : 0);
    start = end;
  }
  return static_cast<int>(std::min<long long>(total, INT32_MAX));
}

int Font::advance(uint32_t codePoint) const {
  auto known = _advances.find(codePoint);
  if (known != _advances.end()) return known->second;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  // A glyph without metrics counts as 0 wide, and that answer is cached as well.
  if (TTF_GlyphMetrics32(_font, codePoint, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
  // The whole cache is dropped when full; entries are simply asked for again.
  if (_advances.size() >= kMostCached) _advances.clear();
  _advances.emplace(codePoint, advance);
  return advance;
}

int Font::kerning(uint32_t previous, uint32_t codePoint) const {
  // 0 stands for the start of a line, where there is nothing to kern against.
  if (previous == 0) return 0;
  // The pair is ordered, so the previous code point takes the high 32 bits and the current one the
  // low.
  const uint64_t key = (static_cast<uint64_t>(previous) << 32) | codePoint;
  auto known = _kernings.find(key);
  if (known != _kernings.end()) return known->second;
  const int kern = TTF_GetFontKerningSizeGlyphs32(_font, previous, codePoint);
  if (_kernings.size() >= kMostCached) _kernings.clear();
  _kernings.emplace(key, kern);
  return kern;
}

GlyphCoverage Font::render(const std::string& utf8) const {
  GlyphCoverage out;
  if (utf8.empty()) return out;
  SDL_Surface* text = TTF_RenderUTF8_Blended(_font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!text) return out;
  // The text is drawn in opaque white, so its coverage lies in alpha alone. RGBA32 puts alpha in
  // the fourth byte on either byte order.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(text);
  if (!rgba) return out;
  if (rgba->w > 0 && rgba->h > 0 && SDL_LockSurface(rgba) == 0) {
    out.width = rgba->w;
    out.height = rgba->h;
    out.alpha.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
      // Rows are stepped by pitch, which may be more than width * 4, while out.alpha is packed
      // without gaps.
      const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
      for (int x = 0; x < out.width; ++x) out.alpha[static_cast<size_t>(y) * out.width + x] = row[x * 4 + 3];
    }
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace engine
