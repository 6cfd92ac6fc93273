#include "engine/base/Json.h"

#include <rapidjson/error/en.h>

#include "engine/base/Format.h"

namespace engine {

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

}  // namespace engine
