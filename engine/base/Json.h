#pragma once
// The one way a JSON document is read. The parse is iterative: its stack lives on the
// heap, so a file nested as deep as memory allows cannot run the thread's stack out.
#include <cstddef>
#include <string>

#include <rapidjson/document.h>

namespace engine {

constexpr unsigned kJsonParseFlags = rapidjson::kParseIterativeFlag;

// True when the text parses; otherwise `doc` holds the error (see jsonError).
bool parseJson(rapidjson::Document& doc, const char* text, size_t length);
inline bool parseJson(rapidjson::Document& doc, const std::string& text) {
  return parseJson(doc, text.data(), text.size());
}
// In place: the document's texts point into `text`, which must end with a zero and
// outlive it.
bool parseJsonInPlace(rapidjson::Document& doc, char* text);

// "at OFFSET: MESSAGE" for a document whose parse failed.
std::string jsonError(const rapidjson::Document& doc);

// What a document keeps of a text: items of any one array or members of any one object,
// and values in all. The rest is parsed (the text must still be valid) but dropped, so
// the document stays small whatever the text.
struct JsonCeilings {
  size_t entries;
  size_t values;
};
struct JsonKept {
  rapidjson::ParseResult result;
  bool dropped = false;  // something was past a ceiling
};
JsonKept parseJsonKept(rapidjson::Document& doc, const char* text, size_t length, JsonCeilings ceilings);
// In place, as parseJsonInPlace.
JsonKept parseJsonKeptInPlace(rapidjson::Document& doc, char* text, JsonCeilings ceilings);
std::string jsonError(const rapidjson::ParseResult& result);

}  // namespace engine
