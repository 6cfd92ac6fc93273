#include "engine/skeleton/Atlas.h"

#include <cerrno>
#include <cstdlib>
#include <unordered_set>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Comma-separated integers; false when any is missing or not a number.
bool readInts(const std::string& text, int* out, int count) {
  const char* p = text.c_str();
  for (int i = 0; i < count; ++i) {
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(p, &end, 10);
    if (end == p || errno != 0 || v < -1000000 || v > 1000000) return false;
    out[i] = static_cast<int>(v);
    p = end;
    while (*p == ' ' || *p == '\t') ++p;
    if (i + 1 < count) {
      if (*p != ',') return false;
      ++p;
    }
  }
  return true;
}

bool isNearest(const std::string& filter) { return filter.rfind("Nearest", 0) == 0; }

void computeUVs(AtlasRegion& r) {
  const AtlasPage& page = *r.page;
  if (page.width <= 0 || page.height <= 0) return;
  float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
  int packedW = r.rotate ? r.height : r.width;
  int packedH = r.rotate ? r.width : r.height;
  r.u = r.x / w;
  r.v = r.y / h;
  r.u2 = (r.x + packedW) / w;
  r.v2 = (r.y + packedH) / h;
}

// Two comma-separated integers, both at least 0 when `nonNegative`.
bool readPair(const std::string& value, bool nonNegative, int* a, int* b) {
  int v[2] = {0, 0};
  const bool ok = readInts(value, v, 2) && (!nonNegative || (v[0] >= 0 && v[1] >= 0));
  *a = v[0];
  *b = v[1];
  return ok;
}

// A key line under a page's name; keys it does not know are passed over.
bool readPageKey(AtlasPage& page, const std::string& key, const std::string& value) {
  if (key == "size") return readPair(value, true, &page.width, &page.height);
  if (key == "format") {
    page.format = value;
  } else if (key == "filter") {
    page.linearFilter = !isNearest(value);
  } else if (key == "repeat") {
    page.repeatX = value == "x" || value == "xy";
    page.repeatY = value == "y" || value == "xy";
  }
  return true;
}

// A key line under a region's name; keys it does not know are passed over.
bool readRegionKey(AtlasRegion& r, const std::string& key, const std::string& value) {
  if (key == "rotate") {
    r.rotate = value == "true" || value == "90";
  } else if (key == "xy") {
    return readPair(value, true, &r.x, &r.y);
  } else if (key == "size") {
    return readPair(value, true, &r.width, &r.height);
  } else if (key == "orig") {
    return readPair(value, true, &r.originalWidth, &r.originalHeight);
  } else if (key == "offset") {
    return readPair(value, false, &r.offsetX, &r.offsetY);
  } else if (key == "index") {
    int v = 0;
    const bool ok = readInts(value, &v, 1);
    r.index = v;
    return ok;
  }
  return true;
}

// The text's lines into pages and regions, one line at a time.
class TextReader {
 public:
  enum class Line { kRead, kBad, kFull };

  TextReader(std::vector<std::unique_ptr<AtlasPage>>& pages, std::vector<AtlasRegion>& regions)
      : _pages(pages), _regions(regions) {}

  // False, with a log line, at the first line it cannot read. Past a ceiling the rest of
  // the text is left unread, with a log line, and what came before it stands.
  bool read(const std::string& text) {
    size_t lineNo = 0;
    for (size_t pos = 0; pos <= text.size();) {
      size_t nl = text.find('\n', pos);
      if (nl == std::string::npos) nl = text.size();
      const std::string line = trim(text.substr(pos, nl - pos));
      pos = nl + 1;
      ++lineNo;
      const Line read = readLine(line);
      if (read == Line::kFull) return true;
      if (read == Line::kBad) {
        log("atlas: cannot read line %zu", lineNo);
        return false;
      }
    }
    return true;
  }

 private:
  Line readLine(const std::string& line) {
    if (line.empty()) {
      // A blank line ends the page: the next line names another.
      _page = nullptr;
      _inRegion = false;
      return Line::kRead;
    }
    const size_t colon = line.find(':');
    if (!_page) return colon == std::string::npos ? startPage(line) : Line::kBad;  // a key with no page above it
    if (colon == std::string::npos) return startRegion(line);
    const std::string key = trim(line.substr(0, colon));
    const std::string value = trim(line.substr(colon + 1));
    const bool ok = _inRegion ? readRegionKey(_regions.back(), key, value) : readPageKey(*_page, key, value);
    return ok ? Line::kRead : Line::kBad;
  }

  Line startPage(const std::string& name) {
    if (_pages.size() == Atlas::kMaxPages) {
      log("atlas: more than %zu pages, the rest not read", Atlas::kMaxPages);
      return Line::kFull;
    }
    _pages.push_back(std::make_unique<AtlasPage>());
    _page = _pages.back().get();
    _page->name = name;
    _inRegion = false;
    return Line::kRead;
  }

  Line startRegion(const std::string& name) {
    if (_regions.size() == Atlas::kMaxRegions) {
      log("atlas: more than %zu regions, the rest not read", Atlas::kMaxRegions);
      return Line::kFull;
    }
    _regions.emplace_back();
    _regions.back().name = name;
    _regions.back().page = _page;
    _inRegion = true;
    return Line::kRead;
  }

  std::vector<std::unique_ptr<AtlasPage>>& _pages;
  std::vector<AtlasRegion>& _regions;
  AtlasPage* _page = nullptr;  // the page the next lines belong to
  bool _inRegion = false;      // and the last region begun on it
};

// A region with no "orig" line was not trimmed.
void finishRegions(std::vector<AtlasRegion>& regions) {
  for (AtlasRegion& r : regions) {
    if (r.originalWidth == 0 && r.originalHeight == 0) {
      r.originalWidth = r.width;
      r.originalHeight = r.height;
    }
    computeUVs(r);
  }
}

// Each page's picture, from inside the atlas's folder only; a page with no "size" line
// takes the picture's, and its regions their places on it.
void loadPages(const std::string& folder, const Atlas::TextureLoader& loader,
               const std::vector<std::unique_ptr<AtlasPage>>& pages, std::vector<AtlasRegion>& regions) {
  std::unordered_set<const AtlasPage*> sizedByPicture;
  for (const auto& p : pages) {
    if (!FileUtils::isRelativeInside(p->name)) {
      log("atlas: page %s lies outside the atlas's folder: not opened", p->name.c_str());
      continue;
    }
    std::string path = folder.empty() ? p->name : folder + p->name;
    p->texture = loader(path);
    if (!p->texture) {
      log("atlas: no picture %s", path.c_str());
    } else if (p->width <= 0 || p->height <= 0) {
      p->width = p->texture->getPixelsWide();
      p->height = p->texture->getPixelsHigh();
      sizedByPicture.insert(p.get());
    }
  }
  // One pass over the regions, however many pages took their size from a picture.
  if (!sizedByPicture.empty())
    for (AtlasRegion& r : regions)
      if (sizedByPicture.count(r.page)) computeUVs(r);
}

}  // namespace

AtlasPage::AtlasPage() = default;
AtlasPage::~AtlasPage() = default;

std::unique_ptr<Atlas> Atlas::parse(const std::string& text, const std::string& folder,
                                    const TextureLoader& loader) {
  auto atlas = std::make_unique<Atlas>();
  if (!TextReader(atlas->_pages, atlas->_regions).read(text)) return nullptr;
  if (atlas->_pages.empty()) {
    log("atlas: no page");
    return nullptr;
  }
  finishRegions(atlas->_regions);
  if (loader) loadPages(folder, loader, atlas->_pages, atlas->_regions);
  atlas->_regionIndex.reserve(atlas->_regions.size());
  for (size_t i = 0; i < atlas->_regions.size(); ++i) atlas->_regionIndex.emplace(atlas->_regions[i].name, i);
  return atlas;
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
  auto it = _regionIndex.find(name);
  return it == _regionIndex.end() ? nullptr : &_regions[it->second];
}

}  // namespace engine
