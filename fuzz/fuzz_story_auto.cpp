// A story page's auto-play file: taps, drags and the automatic turn, whole groups only
// and no more of them than the ceiling.
#include "FuzzSupport.h"
#include "story/StoryAutoScript.h"
#include "story/StoryPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (fuzz::scratch(), true);
  (void)quiet;
  StoryAutoScript script = StoryAutoScript::parse(std::string(reinterpret_cast<const char*>(data), size));
  if (script.taps.size() * 3 > size || script.drags.size() * 6 > size) fuzz::fail("more groups than numbers", "");
  // Each group becomes actions of the page.
  const size_t most = StoryPage::kMaxAutoGroups;
  if (script.taps.size() > most || script.drags.size() > most) fuzz::fail("more groups than the ceiling", "");
  return 0;
}
