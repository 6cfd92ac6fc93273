// The picture decoder: service pictures, face pictures, the asset folder. Seeds include
// frames hidden behind "FF 00", progressive and interlaced pictures; a hidden frame needs
// a few hundred bytes, a picture near the size cap some hundred KB, so the run's input
// length must reach that far.
#include "FuzzSupport.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (fuzz::scratch(), true);
  (void)quiet;
  engine::Image image;
  // The header read alone, as the picture fetch uses it, passes every picture the decode
  // takes, at the same size.
  int headerW = 0, headerH = 0;
  const bool header = engine::Image::readHeader(data, size, &headerW, &headerH);
  if (image.initWithImageData(data, size)) {
    const int w = image.getWidth(), h = image.getHeight();
    if (!header || headerW != w || headerH != h) fuzz::fail("the header read refuses a picture the decode takes", "");
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) fuzz::fail("picture over the limit", std::to_string(w) + " x " + std::to_string(h));
    if (image.getDataLen() != static_cast<size_t>(w) * h * 4) fuzz::fail("pixels do not match the size", "");
    if (image.getDataLen() > (64u << 20)) fuzz::fail("picture over the decoded cap", std::to_string(image.getDataLen()));
  } else if (!image.isEmpty() || image.getDataLen() != 0) {
    fuzz::fail("a refused picture kept pixels", "");
  }
  return 0;
}
