// A face record's data: the offsets read from the face pictures' last bytes, and the
// pictures themselves, as a downloaded face set leaves them in the writable folder.
#include "FuzzSupport.h"
#include "common/IndexData.h"
#include "common/Util.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    const std::string f = fuzz::scratch();
    engine::FileUtils::getInstance().setSearchPaths({f});
    return f;
  }();
  // The input is split in two face pictures at its first byte's share.
  const size_t cut = size > 0 ? (static_cast<size_t>(data[0]) * size) / 256 : 0;
  fuzz::writeFile(folder + "face3_0.png", data, cut);
  fuzz::writeFile(folder + "face3_1.png", data + cut, size - cut);
  IndexData record;
  record.id = 3;
  Util::makeFaceData(&record);
  for (float offset : record.faceOffsets) {
    if (!(offset >= -128 && offset <= 127)) fuzz::fail("face offset out of a byte's range", std::to_string(offset));
  }
  engine::Image image;
  image.initWithImageFile(folder + "face3_1.png");
  return 0;
}
