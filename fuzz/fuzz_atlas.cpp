// A skeleton's text atlas.
#include "FuzzSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/Atlas.h"

// The loader hands back a null texture for whatever page is named, so only the atlas text is at
// work; input that parses to null skips the lookup.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (fuzz::scratch(), true);
  (void)quiet;
  std::unique_ptr<engine::Atlas> atlas =
      engine::Atlas::parse(std::string(reinterpret_cast<const char*>(data), size), "pages/",
                           [](const std::string&) { return engine::RefPtr<engine::Texture2D>(); });
  if (atlas) atlas->findRegion("head");
  return 0;
}
