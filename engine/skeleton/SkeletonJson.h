#pragma once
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
  // Null, with a log line naming the fault, when the text is not a skeleton.
  static std::unique_ptr<SkeletonData> read(const std::string& json, const Atlas* atlas, float scale = 1);
};

}  // namespace engine
