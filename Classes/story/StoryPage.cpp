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

// Builds the document from the reader's events, keeping at most kMaxEntries items of any
// array or members of any object and kMaxValues values in all; the rest is parsed (the
// file must still be valid) but dropped, so the document stays small whatever the file.
class KeptHandler {
 public:
  explicit KeptHandler(rapidjson::Document& document) : _document(document) {}
  bool dropped() const { return _dropped; }

  bool Null() { return !keepValue() || _document.Null(); }
  bool Bool(bool b) { return !keepValue() || _document.Bool(b); }
  bool Int(int i) { return !keepValue() || _document.Int(i); }
  bool Uint(unsigned i) { return !keepValue() || _document.Uint(i); }
  bool Int64(int64_t i) { return !keepValue() || _document.Int64(i); }
  bool Uint64(uint64_t i) { return !keepValue() || _document.Uint64(i); }
  bool Double(double d) { return !keepValue() || _document.Double(d); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return !keepValue() || _document.RawNumber(s, n, copy); }
  bool String(const char* s, rapidjson::SizeType n, bool copy) { return !keepValue() || _document.String(s, n, copy); }
  bool StartObject() { return start(true) ? _document.StartObject() : true; }
  bool StartArray() { return start(false) ? _document.StartArray() : true; }
  bool EndObject(rapidjson::SizeType) { return end() ? _document.EndObject(_kept) : true; }
  bool EndArray(rapidjson::SizeType) { return end() ? _document.EndArray(_kept) : true; }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) {
    if (_skipped > 0) return true;
    if (_open.back() >= StoryPage::kMaxEntries || _values >= StoryPage::kMaxValues) {
      _dropped = _dropMember = true;
      return true;
    }
    ++_open.back();
    ++_values;
    return _document.Key(s, n, copy);
  }

 private:
  // Whether the value that starts now is kept; an object member was decided at its key.
  bool keepValue() {
    if (_skipped > 0) return false;
    if (_open.empty()) return true;
    if (_inObject.back()) {
      const bool keep = !_dropMember;
      _dropMember = false;
      return keep;
    }
    if (_open.back() >= StoryPage::kMaxEntries || _values >= StoryPage::kMaxValues) {
      _dropped = true;
      return false;
    }
    ++_open.back();
    ++_values;
    return true;
  }
  bool start(bool object) {
    if (!keepValue()) {
      ++_skipped;
      return false;
    }
    _open.push_back(0);
    _inObject.push_back(object);
    return true;
  }
  // True when the container that ends was kept; _kept is then its count.
  bool end() {
    if (_skipped > 0) {
      --_skipped;
      return false;
    }
    _kept = _open.back();
    _open.pop_back();
    _inObject.pop_back();
    return true;
  }

  rapidjson::Document& _document;
  std::vector<rapidjson::SizeType> _open;  // kept entries of each open container
  std::vector<bool> _inObject;
  size_t _values = 0;
  size_t _skipped = 0;  // depth inside a dropped container
  rapidjson::SizeType _kept = 0;
  bool _dropMember = false;
  bool _dropped = false;
};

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
  page->_buffer = std::move(text);
  bool parsed = false, dropped = false;
  auto fill = [&](rapidjson::Document& document) {
    KeptHandler kept(document);
    rapidjson::InsituStringStream in(&page->_buffer[0]);
    parsed = !rapidjson::Reader().Parse<kParseFlags | rapidjson::kParseInsituFlag>(in, kept).IsError();
    dropped = kept.dropped();
    return parsed;
  };
  page->_document.Populate(fill);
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
  return v->IsInt() ? v->GetInt() : cutToInt(v->GetDouble());
}

int StoryPage::getIntWithin(const Value& object, const char* key, int low, int high, int fallback) {
  const int v = getInt(object, key, fallback);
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
