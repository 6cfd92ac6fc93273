/*
 * Parses JSON text into a RapidJSON document, either whole or cut down to ceilings. For a cut-down
 * parse, parseKept() puts KeptHandler between the reader and the document: the reader still checks
 * the full text, while the handler forwards just the events that fit. The plain parses leave their
 * error in the document, the kept ones return it in JsonKept, and jsonError() words both.
 */
#include "engine/base/Json.h"

#include <cstdint>
#include <vector>

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "engine/base/Format.h"

namespace engine {

namespace {

// Builds the document from the reader's events, keeping what the ceilings allow.
class KeptHandler {
 public:
  KeptHandler(rapidjson::Document& document, JsonCeilings ceilings) : _document(document), _ceilings(ceilings) {}
  bool dropped() const { return _dropped; }

  // A dropped value still returns true, because false would make the reader stop with an error.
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
  // The reader's own count includes dropped members, so it is ignored: the document takes that
  // many entries off its stack and must be given the number it really received.
  bool EndObject(rapidjson::SizeType) { return end() ? _document.EndObject(_kept) : true; }
  bool EndArray(rapidjson::SizeType) { return end() ? _document.EndArray(_kept) : true; }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) {
    if (_skipped > 0) return true;
    if (full()) {
      // The reader reports the value next, and keepValue() has to drop it along with this key.
      _dropped = _dropMember = true;
      return true;
    }
    ++_open.back();
    ++_values;
    return _document.Key(s, n, copy);
  }

 private:
  // With entries 2, the array [1,2,3] keeps [1,2]. With values 2, {"a":[1,2]} keeps {"a":[1]}, as
  // the member "a" already counts as one value.
  bool full() const { return _open.back() >= _ceilings.entries || _values >= _ceilings.values; }
  // Whether the value that starts now is kept; an object member was decided at its key.
  bool keepValue() {
    if (_skipped > 0) return false;
    // The root is kept whatever the ceilings and is not counted.
    if (_open.empty()) return true;
    if (_inObject.back()) {
      const bool keep = !_dropMember;
      // The mark covers one value, so it is cleared here for the next member.
      _dropMember = false;
      return keep;
    }
    if (full()) {
      _dropped = true;
      return false;
    }
    ++_open.back();
    ++_values;
    return true;
  }
  bool start(bool object) {
    if (!keepValue()) {
      // From here to the matching end nothing is forwarded. Nested containers raise the depth too,
      // so dropping [[1],2] goes 1, 2, 1, 0 and forwarding resumes after the outer bracket.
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
    // Saved before the pop, since EndObject and EndArray pass it on after this returns.
    _kept = _open.back();
    _open.pop_back();
    _inObject.pop_back();
    return true;
  }

  rapidjson::Document& _document;
  const JsonCeilings _ceilings;
  std::vector<rapidjson::SizeType> _open;  // kept entries of each open container
  std::vector<bool> _inObject;
  size_t _values = 0;
  size_t _skipped = 0;  // depth inside a dropped container
  rapidjson::SizeType _kept = 0;
  bool _dropMember = false;
  bool _dropped = false;
};

template <unsigned kFlags, typename Stream>
JsonKept parseKept(rapidjson::Document& doc, Stream& in, JsonCeilings ceilings) {
  JsonKept kept;
  auto fill = [&](rapidjson::Document& document) {
    KeptHandler handler(document, ceilings);
    kept.result = rapidjson::Reader().Parse<kFlags>(in, handler);
    kept.dropped = handler.dropped();
    return !kept.result.IsError();
  };
  // Populate takes the built value as the root only when fill returns true. It does not record a
  // parse error in the document, which is why the result travels in kept.
  doc.Populate(fill);
  // After a failure the document would still hold its earlier content.
  if (kept.result.IsError()) doc.SetNull();
  return kept;
}

}  // namespace

bool parseJson(rapidjson::Document& doc, const char* text, size_t length) {
  doc.Parse<kJsonParseFlags>(text, length);
  return !doc.HasParseError();
}

bool parseJsonInPlace(rapidjson::Document& doc, char* text) {
  doc.ParseInsitu<kJsonParseFlags>(text);
  return !doc.HasParseError();
}

std::string jsonError(const rapidjson::Document& doc) {
  return format("at %zu: %s", doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError()));
}

std::string jsonError(const rapidjson::ParseResult& result) {
  return format("at %zu: %s", result.Offset(), rapidjson::GetParseError_En(result.Code()));
}

JsonKept parseJsonKept(rapidjson::Document& doc, const char* text, size_t length, JsonCeilings ceilings) {
  rapidjson::MemoryStream bytes(text, length);
  // The encoded stream skips a UTF-8 byte order mark, and the length bounds the read, so the text
  // needs no terminating zero.
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
  return parseKept<kJsonParseFlags>(doc, in, ceilings);
}

JsonKept parseJsonKeptInPlace(rapidjson::Document& doc, char* text, JsonCeilings ceilings) {
  rapidjson::InsituStringStream in(text);
  return parseKept<kJsonParseFlags | rapidjson::kParseInsituFlag>(doc, in, ceilings);
}

}  // namespace engine
