#pragma once
// The one way an XML document is read: pugixml's default parse, after a count of the
// tags. The parser makes a node of some 60 bytes for every element and every text
// between tags, so a file of nothing but "<a>" would cost it twenty times its size: a
// text with more tags than its reader's ceiling is refused before it is parsed.
#include <cstddef>
#include <string>

#include <pugixml.hpp>

namespace engine {

// False, with the reason in `error`, when the text has more than maxTags tags or does
// not parse.
bool parseXml(pugi::xml_document& doc, const char* text, size_t length, size_t maxTags, std::string* error);

}  // namespace engine
