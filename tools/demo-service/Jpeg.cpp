#include "tools/demo-service/Jpeg.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace demo {

namespace {

// One colour of `pixel.size()` channels in `space`, every row alike.
std::string encodeOneColour(int width, int height, J_COLOR_SPACE space, const std::vector<JSAMPLE>& pixel,
                            bool progressive, bool fullColour) {
  if (width <= 0 || height <= 0 || width > 65500 || height > 65500) return {};
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = static_cast<int>(pixel.size());
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  if (fullColour) cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row;
  for (int x = 0; x < width; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

}  // namespace

std::string encodeJpeg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool progressive,
                       bool fullColour) {
  return encodeOneColour(width, height, JCS_RGB, {r, g, b}, progressive, fullColour);
}

std::string encodeCmykJpeg(int width, int height, std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k,
                           bool progressive) {
  return encodeOneColour(width, height, JCS_CMYK, {c, m, y, k}, progressive, false);
}

std::string hiddenFrameJpeg(int visibleSide, int hiddenWidth, int hiddenHeight) {
  const std::string real = encodeJpeg(visibleSide, visibleSide, 200, 100, 50);
  // Walk the real file's segments: the start marker, then each with a length up to the
  // scan header, then the entropy-coded data to the end.
  std::string tables, frame, scanHeader;
  std::size_t at = 2;
  while (at + 4 <= real.size() && static_cast<unsigned char>(real[at]) == 0xff) {
    const unsigned char marker = static_cast<unsigned char>(real[at + 1]);
    const std::size_t length =
        (static_cast<std::size_t>(static_cast<unsigned char>(real[at + 2])) << 8) |
        static_cast<unsigned char>(real[at + 3]);
    const std::string segment = real.substr(at, 2 + length);
    at += 2 + length;
    if (marker == 0xc0) {
      frame = segment;
    } else if (marker == 0xda) {
      scanHeader = segment;
      break;
    } else if (marker != 0xe0) {  // the JFIF marker is left out
      tables += segment;
    }
  }
  if (frame.size() < 9 || scanHeader.empty()) return {};
  std::string hiddenFrame = frame;
  hiddenFrame[5] = static_cast<char>(hiddenHeight >> 8);
  hiddenFrame[6] = static_cast<char>(hiddenHeight);
  hiddenFrame[7] = static_cast<char>(hiddenWidth >> 8);
  hiddenFrame[8] = static_cast<char>(hiddenWidth);
  const std::string hidden = tables + hiddenFrame + scanHeader;
  // "FF 00" with a length that covers the hidden part: the visible frame comes right
  // after it, where the decoder already reads the scan's data.
  const std::size_t skip = 2 + hidden.size();
  std::string out = std::string("\xff\xd8\xff\x00", 4);
  out.push_back(static_cast<char>(skip >> 8));
  out.push_back(static_cast<char>(skip));
  return out + hidden + frame + real.substr(at);
}

}  // namespace demo
