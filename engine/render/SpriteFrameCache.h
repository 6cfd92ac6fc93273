#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class SpriteFrame;

// Sprite frames by name, read from property-list sprite sheets (frame keys of
// formats 0 to 3). Main thread only.
class SpriteFrameCache {
 public:
  // Ceilings on a sheet, far above a real one (a few hundred frames, some hundred KB):
  // a larger file is refused unread, a file of more tags than its frames could need is
  // refused unparsed, and frames past the count are not read, with one log line each.
  static constexpr size_t kMaxFileBytes = 8u << 20;
  static constexpr int kMaxFrames = 8192;
  static constexpr size_t kMaxTags = size_t(kMaxFrames) * 32;  // a frame with every key takes about 30

  static SpriteFrameCache* getInstance();
  static void destroyInstance();
  ~SpriteFrameCache();
  SpriteFrameCache(const SpriteFrameCache&) = delete;
  SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

  // The texture is named by the sheet's metadata ("textureFileName", else
  // "realTextureFileName", beside the sheet), else the sheet's name with ".png". A missing
  // or bad sheet or texture adds no frames and logs why. Loading a sheet twice is a no-op.
  // A sheet over a ceiling below reads as missing, or keeps its first kMaxFrames frames.
  void addSpriteFramesWithFile(const std::string& plist);
  void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

  // nullptr with a log line when there is no such frame.
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;

  void removeSpriteFrames();
  void removeSpriteFrameByName(const std::string& name);
  void removeSpriteFramesFromFile(const std::string& plist);
  // Drops the frames nobody but the cache holds.
  void removeUnusedSpriteFrames();

 private:
  SpriteFrameCache() = default;
  std::string sheetKey(const std::string& plist) const;
  void addSheet(const std::string& plist, const std::string* textureFile);
  void forgetSheetsOf(const std::string& frameName);

  std::map<std::string, RefPtr<SpriteFrame>> _frames;
  std::map<std::string, std::string> _aliases;  // alias -> frame name
  std::map<std::string, std::vector<std::string>> _sheets;  // full plist path -> frame names
};

}  // namespace engine
