// A skeleton's JSON, read against a small atlas whose regions it may name.
#include "FuzzSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonJson.h"

namespace {
// One region is rotated and the other is not, so input naming "head" or "body" can reach both
// kinds.
const char kAtlas[] =
    "\njob.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "head\n  rotate: false\n  xy: 0, 0\n  size: 32, 32\n  orig: 32, 32\n  offset: 0, 0\n  index: -1\n"
    "body\n  rotate: true\n  xy: 32, 0\n  size: 16, 32\n  orig: 16, 32\n  offset: 0, 0\n  index: -1\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input and shared by the later ones; the loader gives null textures, so the
  // regions have no picture behind them.
  static const std::unique_ptr<engine::Atlas> atlas = [] {
    fuzz::scratch();
    return engine::Atlas::parse(kAtlas, "", [](const std::string&) { return engine::RefPtr<engine::Texture2D>(); });
  }();
  const std::string json(reinterpret_cast<const char*>(data), size);
  // The same text is read twice, with the atlas at scale 1 and with no atlas at scale 0.5.
  engine::SkeletonJson::read(json, atlas.get(), 1);
  engine::SkeletonJson::read(json, nullptr, 0.5f);
  return 0;
}
