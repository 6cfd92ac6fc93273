/*
 * Reads property-list sprite sheets into named frames and hands those frames out by name or alias.
 * Loading goes through addSheet, which parses the XML, picks and loads the texture, then checks
 * each frame against that texture before storing it. Three maps have to agree: frames by name,
 * aliases to frame names, and the frame names each loaded sheet supplied. A sheet found in the
 * third map is not read again, so removing a single frame also forgets the sheets that listed it.
 */
#include "engine/render/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/base/Xml.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// Holding the instance in a resettable slot lets destroyInstance drop it and a later getInstance
// build an empty one. Pointers obtained before the reset dangle.
std::unique_ptr<SpriteFrameCache>& instanceSlot() {
  static std::unique_ptr<SpriteFrameCache> instance;
  return instance;
}

// The element after <key>name</key> in a property-list <dict>.
pugi::xml_node dictValue(pugi::xml_node dict, const char* key) {
  // Keys and values are siblings in a property list, so the value is whatever node follows the
  // matching key. Keys inside nested dicts are not seen. A null dict gives a null result, which
  // lets callers chain lookups and test just the last one.
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
    if (std::strcmp(k.text().get(), key) == 0) return k.next_sibling();
  }
  return {};
}

// Exactly `count` finite numbers separated by commas, braces ignored: "{{1,2},{3,4}}".
bool parseNumbers(const char* text, float* out, int count) {
  // Braces become spaces, so their nesting is not checked: "{{1,2},{3,4}}" turns into "  1,2 , 3,4
  // " and plain "1,2,3,4" reads the same.
  std::string s(text ? text : "");
  std::replace(s.begin(), s.end(), '{', ' ');
  std::replace(s.begin(), s.end(), '}', ' ');
  const char* p = s.c_str();
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    const float v = std::strtof(p, &end);
    // No progress means there was no number here; strtof also accepts "inf" and "nan", which would
    // slip through later range checks.
    if (end == p || !std::isfinite(v)) return false;
    out[i] = v;
    p = end;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    if (i + 1 < count) {
      if (*p != ',') return false;
      ++p;
    }
  }
  // Leftover text fails the whole value, so five numbers are refused where four are wanted.
  return *p == '\0';
}

bool readRect(pugi::xml_node dict, const char* key, Rect* out) {
  // Parsed into a local first, because parseNumbers may fill some entries before failing; the
  // caller's rect changes only on success.
  float v[4];
  pugi::xml_node n = dictValue(dict, key);
  if (!n || !parseNumbers(n.text().get(), v, 4)) return false;
  *out = Rect(v[0], v[1], v[2], v[3]);
  return true;
}

bool readPair(pugi::xml_node dict, const char* key, float* a, float* b) {
  // As in readRect, a failed read leaves both outputs alone, so callers can set defaults first and
  // ignore the result.
  float v[2];
  pugi::xml_node n = dictValue(dict, key);
  if (!n || !parseNumbers(n.text().get(), v, 2)) return false;
  *a = v[0];
  *b = v[1];
  return true;
}

bool readNumber(pugi::xml_node dict, const char* key, float* out) {
  pugi::xml_node n = dictValue(dict, key);
  return n && parseNumbers(n.text().get(), out, 1);
}

bool readBool(pugi::xml_node dict, const char* key) {
  pugi::xml_node n = dictValue(dict, key);
  // A property-list boolean is an empty element, <true/> or <false/>, so the answer is in the
  // element's name, not its text. A missing key reads as false.
  return n && std::strcmp(n.name(), "true") == 0;
}

// One frame as parsed, before it is checked against the texture. The rect keeps the unrotated size
// even when rotated is set.
struct FrameData {
  Rect rect;
  bool rotated = false;
  Vec2 offset;
  Size originalSize;
  std::vector<std::string> aliases;
};

// Either key set, told apart by the keys the frame has.
bool readFrame(pugi::xml_node d, FrameData* f) {
  // The key naming the rectangle decides the layout: "textureRect", then "frame", else separate x,
  // y, width and height numbers. The rectangle is required in each; the other keys are optional
  // and fall back to defaults.
  if (dictValue(d, "textureRect")) {
    Rect textureRect;
    if (!readRect(d, "textureRect", &textureRect)) return false;
    f->rect = textureRect;
    // When present, spriteSize replaces the size from textureRect. This has to come before
    // originalSize takes its default from the rect.
    readPair(d, "spriteSize", &f->rect.size.width, &f->rect.size.height);
    f->rotated = readBool(d, "textureRotated");
    readPair(d, "spriteOffset", &f->offset.x, &f->offset.y);
    f->originalSize = f->rect.size;
    readPair(d, "spriteSourceSize", &f->originalSize.width, &f->originalSize.height);
    for (pugi::xml_node a = dictValue(d, "aliases").child("string"); a; a = a.next_sibling("string")) {
      if (*a.text().get()) f->aliases.emplace_back(a.text().get());
    }
  } else if (dictValue(d, "frame")) {
    if (!readRect(d, "frame", &f->rect)) return false;
    f->rotated = readBool(d, "rotated");
    readPair(d, "offset", &f->offset.x, &f->offset.y);
    // Without a source size the frame counts as untrimmed, so the default is set before the
    // optional read.
    f->originalSize = f->rect.size;
    readPair(d, "sourceSize", &f->originalSize.width, &f->originalSize.height);
  } else {
    float v[4];
    if (!readNumber(d, "x", &v[0]) || !readNumber(d, "y", &v[1]) || !readNumber(d, "width", &v[2]) ||
        !readNumber(d, "height", &v[3])) {
      return false;
    }
    f->rect = Rect(v[0], v[1], v[2], v[3]);
    readNumber(d, "offsetX", &f->offset.x);
    readNumber(d, "offsetY", &f->offset.y);
    f->originalSize = f->rect.size;
    readNumber(d, "originalWidth", &f->originalSize.width);
    readNumber(d, "originalHeight", &f->originalSize.height);
    // The original size may carry a minus sign in this layout; only its magnitude is used.
    f->originalSize = Size(std::fabs(f->originalSize.width), std::fabs(f->originalSize.height));
  }
  // Zero sizes pass; negative ones would defeat the bounds test in fitsTexture.
  return f->rect.size.width >= 0 && f->rect.size.height >= 0;
}

// A frame must lie on its texture, or drawing it would read past the pixels.
bool fitsTexture(const FrameData& f, const Texture2D& t) {
  // A rotated frame lies on its side in the texture, so its sides swap. One of 30 x 50 at x = 100
  // covers 50 pixels across and reaches x = 150.
  const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
  const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
  // Half a pixel of tolerance for fractional coordinates: on a texture 150 wide, a right edge at
  // 150.5 passes and 151 does not.
  constexpr float slack = 0.5f;
  return f.rect.origin.x >= -slack && f.rect.origin.y >= -slack &&
         f.rect.origin.x + w <= t.getPixelsWide() + slack &&
         f.rect.origin.y + h <= t.getPixelsHigh() + slack;
}

std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // The slash is kept so a file name can be appended directly: "a/b.plist" gives "a/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}


}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) slot.reset(new SpriteFrameCache());
  return slot.get();
}

void SpriteFrameCache::destroyInstance() { instanceSlot().reset(); }

// Defined here, where SpriteFrame is a complete type, because destroying the map releases its
// frames.
SpriteFrameCache::~SpriteFrameCache() = default;

std::string SpriteFrameCache::sheetKey(const std::string& plist) const {
  std::string full = FileUtils::getInstance().fullPathForFilename(plist);
  // An unresolved name is used as it stands, so a full path given earlier can still match its
  // entry after the file has gone.
  return full.empty() ? plist : full;
}

// A null texture file tells addSheet to work out the picture from the sheet itself.
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { addSheet(plist, nullptr); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
  addSheet(plist, &textureFile);
}

void SpriteFrameCache::addSheet(const std::string& plist, const std::string* textureFile) {
  auto& files = FileUtils::getInstance();
  const std::string full = files.fullPathForFilename(plist);
  if (full.empty()) {
    log("SpriteFrameCache: sheet not found: %s", plist.c_str());
    return;
  }
  // Checked by resolved path before any reading, so different spellings that resolve to one file
  // load once.
  if (_sheets.count(full)) return;

  const std::string text = files.getStringFromFile(full, kMaxFileBytes);
  pugi::xml_document doc;
  std::string error;
  const bool parsed = parseXml(doc, text.data(), text.size(), kMaxTags, &error);
  pugi::xml_node root = doc.child("plist").child("dict");
  pugi::xml_node frames = dictValue(root, "frames");
  // Lookups on a failed parse just give null nodes, so one test covers a parse error, missing
  // frames and frames of the wrong type.
  if (!parsed || !frames || std::strcmp(frames.name(), "dict") != 0) {
    log("SpriteFrameCache: bad sheet %s (%s)", plist.c_str(), parsed ? "no frames" : error.c_str());
    return;
  }

  std::string texturePath;
  if (textureFile) {
    // A texture given by the caller is used as passed, not taken relative to the sheet's folder.
    texturePath = *textureFile;
  } else {
    pugi::xml_node meta = dictValue(root, "metadata");
    std::string name = dictValue(meta, "textureFileName").text().get();
    if (name.empty()) name = dictValue(meta, "realTextureFileName").text().get();
    if (!name.empty() && !FileUtils::isRelativeInside(name)) {
      log("SpriteFrameCache: sheet %s names a picture outside its folder: %s", plist.c_str(), name.c_str());
      // Clearing the name sends the sheet on to the ".png" fallback below instead of failing the
      // load.
      name.clear();
    }
    if (name.empty()) {
      const size_t dot = full.find_last_of('.');
      // The dot must come after the first character of the file name. In "/a/b.c/sheet" the last
      // dot is at 4 and the name starts at 7, so nothing is cut and ".png" is appended to the
      // whole path.
      const bool hasExtension = dot != std::string::npos && dot > full.size() - baseName(full).size();
      texturePath = (hasExtension ? full.substr(0, dot) : full) + ".png";
    } else {
      texturePath = folderOf(full) + name;
    }
  }
  Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
  if (!texture) {
    log("SpriteFrameCache: sheet %s has no picture %s", plist.c_str(), texturePath.c_str());
    return;
  }

  // The sheet is recorded only once its texture is loaded, so a load that failed above can be
  // tried again. Bad frames below are skipped one by one without undoing this.
  std::vector<std::string>& names = _sheets[full];
  int read = 0;
  for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
    if (read++ == kMaxFrames) {
      log("SpriteFrameCache: sheet %s has more than %d frames; the rest are not read", plist.c_str(), kMaxFrames);
      break;
    }
    const std::string name = key.text().get();
    pugi::xml_node dict = key.next_sibling();
    FrameData f;
    if (name.empty() || std::strcmp(dict.name(), "dict") != 0 || !readFrame(dict, &f)) {
      log("SpriteFrameCache: bad frame \"%s\" in %s", name.c_str(), plist.c_str());
      continue;
    }
    if (!fitsTexture(f, *texture)) {
      log("SpriteFrameCache: frame \"%s\" of %s lies outside its picture", name.c_str(), plist.c_str());
      continue;
    }
    // The map's reference keeps the frame after the autorelease pool lets go. A frame already
    // stored under this name is replaced.
    _frames[name] = SpriteFrame::createWithTexture(texture, f.rect, f.rotated, f.offset, f.originalSize);
    // A real frame takes over a name that was an alias; left in place, the old alias would answer
    // again once this frame is removed.
    _aliases.erase(name);
    names.push_back(name);
    for (const std::string& alias : f.aliases) _aliases[alias] = name;
  }
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame || name.empty()) return;
  _frames[name] = frame;
  _aliases.erase(name);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
  return _sheets.count(sheetKey(plist)) > 0;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  // Real names win over aliases. An alias whose frame has been removed finds nothing and ends in
  // the same log line.
  auto it = _frames.find(name);
  if (it == _frames.end()) {
    auto alias = _aliases.find(name);
    if (alias != _aliases.end()) it = _frames.find(alias->second);
  }
  if (it == _frames.end()) {
    log("SpriteFrameCache: no frame %s", name.c_str());
    return nullptr;
  }
  return it->second.get();
}

void SpriteFrameCache::forgetSheetsOf(const std::string& frameName) {
  // A sheet that lost a frame counts as not loaded, so loading it again restores it.
  for (auto it = _sheets.begin(); it != _sheets.end();) {
    const auto& names = it->second;
    // Erasing returns the next entry, so the walk goes on without touching the erased one.
    it = std::find(names.begin(), names.end(), frameName) != names.end() ? _sheets.erase(it) : std::next(it);
  }
}

void SpriteFrameCache::removeSpriteFrames() {
  _frames.clear();
  _aliases.clear();
  _sheets.clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  std::string target = name;
  auto alias = _aliases.find(name);
  // An alias removes the frame it stands for, but only if no frame has that name itself.
  if (!_frames.count(name) && alias != _aliases.end()) target = alias->second;
  if (_frames.erase(target) == 0) return;
  forgetSheetsOf(target);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  auto sheet = _sheets.find(sheetKey(plist));
  if (sheet == _sheets.end()) return;
  // The names are moved out first because erasing the entry destroys its list.
  const std::vector<std::string> names = std::move(sheet->second);
  _sheets.erase(sheet);
  for (const std::string& name : names) _frames.erase(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  std::vector<std::string> unused;
  for (const auto& entry : _frames) {
    // One reference means just the map's own. Frames created since the pool last cleared still
    // have the pool's reference and stay. Removing frames also releases their textures, so call
    // this before TextureCache::removeUnusedTextures.
    if (entry.second->getReferenceCount() == 1) unused.push_back(entry.first);
  }
  // Erased in a second pass, since erasing inside the loop above would invalidate its iterator.
  for (const std::string& name : unused) {
    _frames.erase(name);
    forgetSheetsOf(name);
  }
}

}  // namespace engine
