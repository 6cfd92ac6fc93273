// The picture decoder: service pictures, face pictures, the asset folder.
#include "FuzzSupport.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (fuzz::scratch(), true);
  (void)quiet;
  engine::Image image;
  if (image.initWithImageData(data, size)) {
    const int w = image.getWidth(), h = image.getHeight();
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) fuzz::fail("picture over the limit", std::to_string(w) + " x " + std::to_string(h));
    if (image.getDataLen() != static_cast<size_t>(w) * h * 4) fuzz::fail("pixels do not match the size", "");
  } else if (!image.isEmpty() || image.getDataLen() != 0) {
    fuzz::fail("a refused picture kept pixels", "");
  }
  return 0;
}
