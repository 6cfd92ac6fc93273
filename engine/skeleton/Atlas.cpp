#include "engine/skeleton/Atlas.h"

#include <cerrno>
#include <cstdlib>
#include <unordered_set>

#include "engine/base/Log.h"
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

}  // namespace

AtlasPage::AtlasPage() = default;
AtlasPage::~AtlasPage() = default;

std::unique_ptr<Atlas> Atlas::parse(const std::string& text, const std::string& folder,
                                    const TextureLoader& loader) {
  auto atlas = std::make_unique<Atlas>();
  AtlasPage* page = nullptr;
  bool inRegion = false;
  bool ok = true;
  size_t lineNo = 0;
  std::vector<AtlasRegion>& regions = atlas->_regions;

  size_t pos = 0;
  while (ok && pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string line = trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    ++lineNo;

    if (line.empty()) {
      page = nullptr;
      inRegion = false;
      continue;
    }
    size_t colon = line.find(':');
    if (!page) {
      if (colon != std::string::npos) {
        ok = false;  // a key with no page above it
        break;
      }
      atlas->_pages.push_back(std::make_unique<AtlasPage>());
      page = atlas->_pages.back().get();
      page->name = line;
      inRegion = false;
      continue;
    }
    if (colon == std::string::npos) {
      regions.emplace_back();
      regions.back().name = line;
      regions.back().page = page;
      inRegion = true;
      continue;
    }
    std::string key = trim(line.substr(0, colon));
    std::string value = trim(line.substr(colon + 1));
    int v[2] = {0, 0};
    if (!inRegion) {
      if (key == "size") {
        ok = readInts(value, v, 2) && v[0] >= 0 && v[1] >= 0;
        page->width = v[0];
        page->height = v[1];
      } else if (key == "format") {
        page->format = value;
      } else if (key == "filter") {
        page->linearFilter = !isNearest(value);
      } else if (key == "repeat") {
        page->repeatX = value == "x" || value == "xy";
        page->repeatY = value == "y" || value == "xy";
      }
      continue;
    }
    AtlasRegion& r = regions.back();
    if (key == "rotate") {
      r.rotate = value == "true" || value == "90";
    } else if (key == "xy") {
      ok = readInts(value, v, 2) && v[0] >= 0 && v[1] >= 0;
      r.x = v[0];
      r.y = v[1];
    } else if (key == "size") {
      ok = readInts(value, v, 2) && v[0] >= 0 && v[1] >= 0;
      r.width = v[0];
      r.height = v[1];
    } else if (key == "orig") {
      ok = readInts(value, v, 2) && v[0] >= 0 && v[1] >= 0;
      r.originalWidth = v[0];
      r.originalHeight = v[1];
    } else if (key == "offset") {
      ok = readInts(value, v, 2);
      r.offsetX = v[0];
      r.offsetY = v[1];
    } else if (key == "index") {
      ok = readInts(value, v, 1);
      r.index = v[0];
    }
  }
  if (!ok) {
    log("atlas: cannot read line %zu", lineNo);
    return nullptr;
  }
  if (atlas->_pages.empty()) {
    log("atlas: no page");
    return nullptr;
  }
  for (AtlasRegion& r : regions) {
    if (r.originalWidth == 0 && r.originalHeight == 0) {
      r.originalWidth = r.width;
      r.originalHeight = r.height;
    }
    computeUVs(r);
  }
  if (loader) {
    std::unordered_set<const AtlasPage*> sizedByPicture;
    for (auto& p : atlas->_pages) {
      std::string path = folder.empty() ? p->name : folder + p->name;
      p->texture = loader(path);
      if (!p->texture) {
        log("atlas: no picture %s", path.c_str());
      } else if (p->width <= 0 || p->height <= 0) {
        // No "size" line: the picture itself gives the page size.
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
  atlas->_regionIndex.reserve(regions.size());
  for (size_t i = 0; i < regions.size(); ++i) atlas->_regionIndex.emplace(regions[i].name, i);
  return atlas;
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
  auto it = _regionIndex.find(name);
  return it == _regionIndex.end() ? nullptr : &_regions[it->second];
}

}  // namespace engine
