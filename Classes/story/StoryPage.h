#pragma once
// One page of a story as its data file describes it, with the reading rules every key
// follows: typed getters with their defaults, list objects keyed "0", "1", ... and the
// page's y-down coordinates turned into scene points.
#include <climits>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/Types.h"

class StoryPage {
 public:
  using Value = rapidjson::Value;
  // A list object is read from "0" up to the first missing key, at most this many.
  static constexpr int kMaxListEntries = 100;
  // The fixed height a drop rectangle is turned upward with.
  static constexpr float kDropHeight = 614;

  // Ceilings on what a file can make the game hold or do, each far above what a picture
  // book uses; the reader and the build clamp to them, so the page still builds.
  // Items kept of any array and members of any object, and values of the whole file.
  static constexpr long long kMaxFileBytes = 64ll << 20;
  static constexpr int kMaxEntries = 10000;
  static constexpr size_t kMaxValues = 1 << 18;
  static constexpr int kMaxPages = 999;        // "total"
  static constexpr int kMaxSnowFlakes = 2000;  // snow "weatherVar"
  static constexpr int kMaxRainVar = 999;      // rain "weatherVar": at least 1 ms between drops
  static constexpr int kMaxRepeats = 100;      // "firstVar"
  static constexpr int kMaxAutoGroups = 1000;  // taps, and drags, of an auto-play file

  // Parsed from the text, then parsed again in place (in the text itself, so a huge file
  // is held once); nullptr when either fails or the root is not an object.
  static std::unique_ptr<StoryPage> parse(std::string text);
  // The file from the assets; nullptr when it is missing, invalid or over kMaxFileBytes.
  static std::unique_ptr<StoryPage> load(const std::string& path);
  // The text of a story file, or empty (with a log line) when it is missing or bigger
  // than kMaxFileBytes.
  static std::string readFile(const std::string& path);

  const Value& root() const { return _document; }

  // --- Typed getters; an absent member (or one of another kind) reads the fallback.
  static bool has(const Value& object, const char* key);
  static const Value* member(const Value& object, const char* key);
  // A real is cut toward zero and held to the 32-bit range.
  static int getInt(const Value& object, const char* key, int fallback = 0);
  // getInt held to [low, high], with one log line naming the key when it had to be.
  static int getIntWithin(const Value& object, const char* key, int low, int high, int fallback = 0);
  static float getNumber(const Value& object, const char* key, float fallback = 0);
  // False, and `out` untouched, when the key is absent or not a text.
  static bool getText(const Value& object, const char* key, std::string& out);
  static std::string getText(const Value& object, const char* key);
  static const Value* getObject(const Value& object, const char* key);
  static const Value* getArray(const Value& object, const char* key);
  // The entries of a list object: objects under "0", "1", ... while present.
  static std::vector<const Value*> getList(const Value& object, const char* key);

  // Items of an array, by the kind a table gives; out of range or of another kind reads
  // the fallback.
  static int intAt(const Value& array, size_t i, int fallback = 0);
  static float numberAt(const Value& array, size_t i, float fallback = 0);
  static std::string textAt(const Value& array, size_t i);

  // A 1-based number of the file as a 0-based index; the lowest int stays itself.
  static int zeroBased(int n) { return n == INT_MIN ? n : n - 1; }

  // --- Coordinates (the page's y grows down from the top edge)
  static engine::Vec2 scenePoint(float x, float y, float height) { return {x, height - y - 1}; }
  static float sceneEdge(float edge, float height) { return height - edge; }
  static engine::Rect dropRect(float x, float y, float w, float h) { return {x, kDropHeight - y - h, w, h}; }

 private:
  StoryPage() = default;
  std::string _buffer;  // the in-place parse keeps its texts here
  rapidjson::Document _document;
};
