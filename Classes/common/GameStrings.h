#pragma once
#include <cstddef>
#include <string>

namespace engine {
class Dictionary;
}

// The per-language string table: a "dict" element of alternating key and value
// elements. A missing or bad file gives an empty table.
class GameStrings {
 public:
  // "strings_game%s.xml" with the language suffix.
  static std::string fileName(const std::string& langSuffix);
  // Autoreleased, never null: key -> engine::String.
  static engine::Dictionary* load(const std::string& file);
  static engine::Dictionary* parse(const char* data, std::size_t size);
};
