/*
 * Turns the text of a story file into a JSON document and reads values from it, with defined
 * results for missing or mistyped data. load takes the text from readFile and hands it to parse,
 * which checks it before building the page. The getters by key go through member, so a wrong key,
 * a wrong kind or a parent that is not an object ends in a fallback, nullptr or an empty result.
 * Returned Value pointers lead into the page's document and must not be used after the page is
 * gone.
 */
#include "story/StoryPage.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// The engine's one way of reading JSON, here through our own handler.
constexpr unsigned kParseFlags = engine::kJsonParseFlags;

// Casting a double outside int's range is undefined in C++, so the ends and NaN are dealt with
// first: 3e9 gives INT_MAX, -2.7 gives -2 and NaN gives 0.
int cutToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

std::unique_ptr<StoryPage> StoryPage::parse(std::string text) {
  // The check builds nothing: a valid file costs no more than its text here.
  rapidjson::MemoryStream bytes(text.data(), text.size());
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> checked(bytes);
  rapidjson::BaseReaderHandler<> ignore;
  rapidjson::Reader check;
  if (check.Parse<kParseFlags>(checked, ignore).IsError()) return nullptr;

  std::unique_ptr<StoryPage> page(new StoryPage());
  // The in-place parse writes into the text and leaves the document's strings pointing at it, so
  // the page takes the buffer first and keeps it. The check above has to run while the text is
  // still whole.
  page->_buffer = std::move(text);
  const engine::JsonKept kept =
      engine::parseJsonKeptInPlace(page->_document, &page->_buffer[0], {size_t(kMaxEntries), kMaxValues});
  const bool parsed = !kept.result.IsError(), dropped = kept.dropped;
  if (!parsed || !page->_document.IsObject()) return nullptr;
  if (dropped) {
    engine::log("StoryPage: more than %zu entries in an array or object, or %zu values in all; the rest is not read",
                size_t(kMaxEntries), kMaxValues);
  }
  return page;
}

std::string StoryPage::readFile(const std::string& path) {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  if (!files.isFileExist(path)) return {};
  // The size is asked before the read, so a file over the limit is not brought into memory; one of
  // exactly the limit is read.
  const long long bytes = files.getFileSize(path);
  if (bytes > kMaxFileBytes) {
    engine::log("StoryPage: %s has %lld bytes, more than %lld; not read", path.c_str(), bytes, kMaxFileBytes);
    return {};
  }
  return files.getStringFromFile(path);
}

std::unique_ptr<StoryPage> StoryPage::load(const std::string& path) {
  std::string text = readFile(path);
  std::unique_ptr<StoryPage> page = text.empty() ? nullptr : parse(std::move(text));
  if (!page) engine::log("StoryPage: %s is missing or not valid; the page has no content", path.c_str());
  return page;
}

const StoryPage::Value* StoryPage::member(const Value& object, const char* key) {
  if (!object.IsObject()) return nullptr;
  auto found = object.FindMember(key);
  return found == object.MemberEnd() ? nullptr : &found->value;
}

bool StoryPage::has(const Value& object, const char* key) { return member(object, key) != nullptr; }

int StoryPage::getInt(const Value& object, const char* key, int fallback) {
  const Value* v = member(object, key);
  if (!v || !v->IsNumber()) return fallback;
  // IsInt is false for 7.9 and for 3000000000, which go through double and give 7 and INT_MAX.
  return v->IsInt() ? v->GetInt() : cutToInt(v->GetDouble());
}

int StoryPage::getIntWithin(const Value& object, const char* key, int low, int high, int fallback) {
  const int v = getInt(object, key, fallback);
  // The fallback is held too: with low 1, high 999 and fallback 0, an absent key gives 1 and a log
  // line, just as 1200 gives 999.
  if (v >= low && v <= high) return v;
  const int held = v < low ? low : high;
  engine::log("StoryPage: %s %d is held to %d", key, v, held);
  return held;
}

float StoryPage::getNumber(const Value& object, const char* key, float fallback) {
  const Value* v = member(object, key);
  return v && v->IsNumber() ? static_cast<float>(v->GetDouble()) : fallback;
}

bool StoryPage::getText(const Value& object, const char* key, std::string& out) {
  const Value* v = member(object, key);
  if (!v || !v->IsString()) return false;
  // The length is passed along, so a zero character inside the text does not cut it short.
  out.assign(v->GetString(), v->GetStringLength());
  return true;
}

std::string StoryPage::getText(const Value& object, const char* key) {
  std::string out;
  getText(object, key, out);
  return out;
}

const StoryPage::Value* StoryPage::getObject(const Value& object, const char* key) {
  const Value* v = member(object, key);
  return v && v->IsObject() ? v : nullptr;
}

const StoryPage::Value* StoryPage::getArray(const Value& object, const char* key) {
  const Value* v = member(object, key);
  return v && v->IsArray() ? v : nullptr;
}

std::vector<const StoryPage::Value*> StoryPage::getList(const Value& object, const char* key) {
  std::vector<const Value*> entries;
  const Value* list = getObject(object, key);
  if (!list) return entries;
  // Stops at the first key that is absent or not an object, so "0", "1" and "3" give two entries,
  // and an entry's index in the result equals its key.
  for (int i = 0; i < kMaxListEntries; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "%d", i);
    const Value* entry = getObject(*list, name);
    if (!entry) break;
    entries.push_back(entry);
  }
  return entries;
}

int StoryPage::intAt(const Value& array, size_t i, int fallback) {
  // The bounds are tested before the item is touched, since rapidjson's operator[] requires an
  // index in range.
  if (!array.IsArray() || i >= array.Size() || !array[rapidjson::SizeType(i)].IsNumber()) return fallback;
  const Value& v = array[rapidjson::SizeType(i)];
  return v.IsInt() ? v.GetInt() : cutToInt(v.GetDouble());
}

float StoryPage::numberAt(const Value& array, size_t i, float fallback) {
  if (!array.IsArray() || i >= array.Size() || !array[rapidjson::SizeType(i)].IsNumber()) return fallback;
  return static_cast<float>(array[rapidjson::SizeType(i)].GetDouble());
}

std::string StoryPage::textAt(const Value& array, size_t i) {
  if (!array.IsArray() || i >= array.Size() || !array[rapidjson::SizeType(i)].IsString()) return {};
  const Value& v = array[rapidjson::SizeType(i)];
  return std::string(v.GetString(), v.GetStringLength());
}
