#pragma once
#include <cstdint>
#include <string>

namespace demo {

// A baseline (or progressive) JPEG file of one colour, width x height pixels; empty when
// the encoder refuses the size. Its colour is at half resolution (4:2:0), or at full
// resolution (4:4:4) when asked.
std::string encodeJpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       bool progressive = false, bool fullColour = false);
// The same of one CMYK colour, every channel at full resolution, stored inverted as the
// usual tools write it (255 is no ink).
std::string encodeCmykJpeg(int width, int height, std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k,
                           bool progressive = false);

// A hostile JPEG: a header walk that takes the "FF 00" after the start marker for a
// segment with a length skips the real frame header and finds one of visibleSide x
// visibleSide; the decoder reads past the "FF 00" and finds hiddenWidth x hiddenHeight.
// A few hundred bytes, whatever the hidden size.
std::string hiddenFrameJpeg(int visibleSide, int hiddenWidth, int hiddenHeight);

}  // namespace demo
