/*
 * Counts '<' characters first, then has pugixml parse the same buffer into the caller's document.
 */
#include "engine/base/Xml.h"

#include <cstring>

#include "engine/base/Format.h"

namespace engine {

bool parseXml(pugi::xml_document& doc, const char* text, size_t length, size_t maxTags, std::string* error) {
  doc.reset();
  size_t tags = 0;
  for (const char* p = text, *end = text + length; p < end; ++p) {
    // Each '<' counts, closing tags included: "<a></a>" makes 2 and is refused when maxTags is 1.
    p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
    if (!p) break;
    if (++tags > maxTags) {
      *error = format("more than %zu tags", maxTags);
      return false;
    }
  }
  const pugi::xml_parse_result parsed = doc.load_buffer(text, length);
  if (!parsed) *error = parsed.description();
  return static_cast<bool>(parsed);
}

}  // namespace engine
