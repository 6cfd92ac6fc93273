// A story page's auto-play file: taps, drags and the automatic turn, whole groups only.
#include "FuzzSupport.h"
#include "story/StoryAutoScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (fuzz::scratch(), true);
  (void)quiet;
  StoryAutoScript script = StoryAutoScript::parse(std::string(reinterpret_cast<const char*>(data), size));
  if (script.taps.size() * 3 > size || script.drags.size() * 6 > size) fuzz::fail("more groups than numbers", "");
  return 0;
}
