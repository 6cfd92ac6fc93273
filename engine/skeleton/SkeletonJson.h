#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Atlas;

// Reads the skeleton JSON text. Lengths and positions are multiplied by `scale`.
// Region attachments take their pictures from the atlas (which may be null: the
// attachments then have a shape but no picture).
class SkeletonJson {
 public:
  // Ceilings far above a real skeleton (some hundred KB, lists of some thousand entries):
  // a larger file reads as missing; of any list (a mesh's vertices, a timeline's keys) the
  // first kMaxEntries are kept, and kMaxValues in all, with one log line. A mesh, which
  // is not drawn, is not read past them.
  static constexpr size_t kMaxFileBytes = 16u << 20;
  static constexpr size_t kMaxEntries = 1u << 18;
  static constexpr size_t kMaxValues = 1u << 21;

  // Null, with a log line naming the fault, when the text is not a skeleton.
  static std::unique_ptr<SkeletonData> read(const std::string& json, const Atlas* atlas, float scale = 1);
};

}  // namespace engine
