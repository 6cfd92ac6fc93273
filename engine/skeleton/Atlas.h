#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

// One picture of a text atlas, as its header lines describe it.
struct AtlasPage {
  std::string name;
  int width = 0, height = 0;
  std::string format;
  bool linearFilter = true;  // "filter" Linear (or a mipmap) rather than Nearest
  bool repeatX = false, repeatY = false;
  RefPtr<Texture2D> texture;  // null until loaded, or when the picture is missing

  AtlasPage();
  ~AtlasPage();
};

// One packed picture: where it sits on its page and how it was trimmed.
struct AtlasRegion {
  std::string name;
  AtlasPage* page = nullptr;
  int x = 0, y = 0;
  int width = 0, height = 0;  // as drawn, before the packer's rotation
  int originalWidth = 0, originalHeight = 0;
  int offsetX = 0, offsetY = 0;  // trimmed corner inside the original, from bottom-left
  int index = -1;
  bool rotate = false;  // packed turned 90 degrees clockwise
  float u = 0, v = 0, u2 = 0, v2 = 0;  // on the page, v = 0 at its top row
};

// The text atlas: pages and their regions.
class Atlas {
 public:
  // Loads a page picture by path (the page name under the atlas file's folder).
  using TextureLoader = std::function<RefPtr<Texture2D>(const std::string& path)>;

  // Ceilings for a file from outside. A character's atlas has a page or two and a few
  // hundred regions; a whole screen packed into one, some thousands. Pages or regions
  // past their ceiling are not read, with a log line; a file over its ceiling (room for
  // every region at 256 bytes) is not read at all.
  static constexpr size_t kMaxPages = 16;
  static constexpr size_t kMaxRegions = 16384;
  static constexpr size_t kMaxFileBytes = kMaxRegions * 256;

  // Null with a log line when the text has no page or a line it cannot read. A page
  // named outside the folder (an absolute name, or one with "..") is not loaded.
  static std::unique_ptr<Atlas> parse(const std::string& text, const std::string& folder,
                                      const TextureLoader& loader);

  // Of two regions with one name, the first.
  const AtlasRegion* findRegion(const std::string& name) const;
  const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return _pages; }
  const std::vector<AtlasRegion>& getRegions() const { return _regions; }

 private:
  std::vector<std::unique_ptr<AtlasPage>> _pages;
  std::vector<AtlasRegion> _regions;
  std::unordered_map<std::string, size_t> _regionIndex;
};

}  // namespace engine
