/*
 * Reads a language's string table from XML into a dictionary. load finds and reads the file, then
 * passes its text to parse, which walks the elements under "dict" two at a time. Failures are
 * logged and end in an empty table, so callers need no null check.
 */
#include "common/GameStrings.h"

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/base/Xml.h"
#include "engine/platform/FileUtils.h"

namespace {
// The first character-data or CDATA child; empty without one.
std::string textOf(const pugi::xml_node& node) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      return child.value();
    }
  }
  return std::string();
}

// Skips the whitespace text and comments that may stand between elements.
pugi::xml_node nextElement(const pugi::xml_node& node) {
  pugi::xml_node next = node.next_sibling();
  while (next && next.type() != pugi::node_element) next = next.next_sibling();
  return next;
}
}  // namespace

std::string GameStrings::fileName(const std::string& langSuffix) {
  return "strings_game" + langSuffix + ".xml";
}

engine::Dictionary* GameStrings::load(const std::string& file) {
  auto& files = engine::FileUtils::getInstance();
  std::string path = files.fullPathForFilename(file);
  std::string text = path.empty() ? std::string() : files.getStringFromFile(path, kMaxFileBytes);
  if (text.empty()) {
    engine::log("GameStrings: cannot read %s", file.c_str());
    return engine::Dictionary::create();
  }
  return parse(text.data(), text.size());
}

engine::Dictionary* GameStrings::parse(const char* data, std::size_t size) {
  engine::Dictionary* table = engine::Dictionary::create();
  pugi::xml_document doc;
  std::string error;
  if (!engine::parseXml(doc, data, size, kMaxTags, &error)) {
    engine::log("GameStrings: bad table: %s", error.c_str());
    return table;
  }
  pugi::xml_node dict = doc.child("dict");
  int read = 0;
  for (pugi::xml_node key = dict.child("key"); key;) {
    // Counts before reading, so exactly kMaxKeys pairs are stored and the next key ends the loop.
    if (read++ == kMaxKeys) {
      engine::log("GameStrings: more than %d keys; the rest are not read", kMaxKeys);
      break;
    }
    std::string name = textOf(key);
    pugi::xml_node value = nextElement(key);
    // A last key without a value is stored with an empty text, since a null node has no children.
    table->setObject(engine::String::create(textOf(value)), name);
    // Pairs go by position, not by element name, so one missing value in the middle would shift
    // all later pairs.
    key = value ? nextElement(value) : pugi::xml_node();
  }
  return table;
}
