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
  // Ceilings far above a real table (a few dozen short texts, some KB): a larger file
  // reads as missing, one of more tags than its keys could need is refused unparsed, and
  // keys past the count are not read, with one log line.
  static constexpr std::size_t kMaxFileBytes = 1u << 20;
  static constexpr int kMaxKeys = 4096;
  static constexpr std::size_t kMaxTags = std::size_t(kMaxKeys) * 8;  // a pair takes four

  // "strings_game%s.xml" with the language suffix.
  static std::string fileName(const std::string& langSuffix);
  // Autoreleased, never null: key -> engine::String.
  static engine::Dictionary* load(const std::string& file);
  static engine::Dictionary* parse(const char* data, std::size_t size);
};
