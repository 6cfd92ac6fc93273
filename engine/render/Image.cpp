#include "engine/render/Image.h"

// jpeglib.h needs size_t and FILE declared first.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Pictures come from the service and the writable folder too, so the size the decoder
// will make is read by the decoder's own header read and checked before any pixel
// buffer exists.
constexpr uint32_t kMaxSide = 4096;
constexpr size_t kMaxDecodedBytes = 64u << 20;
// The JPEG decoder's own buffers. A progressive picture keeps all its coefficients, two
// bytes a sample: 128 MB at 4096 x 4096 with four channels at full resolution (CMYK), the
// most any picture within the cap needs; the rest of the decoder takes about 1 MB.
constexpr long kMaxJpegWorkingBytes = 136l << 20;
// A real progressive picture has about ten scans; each scan walks the whole picture.
constexpr int kMaxJpegScans = 100;

bool isPng(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool isJpeg(const uint8_t* data, size_t size) {
  return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

bool sizeAllowed(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) {
    log("Image: picture header gives no size");
    return false;
  }
  if (width > kMaxSide || height > kMaxSide || static_cast<uint64_t>(width) * height * 4 > kMaxDecodedBytes) {
    log("Image: picture too large (%u x %u, at most %u x %u)", width, height, kMaxSide, kMaxSide);
    return false;
  }
  return true;
}

// Both libraries report a fatal error by a call that must not return: it jumps back to
// the decode call, whose frames hold nothing with a destructor.
struct JpegErrors {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  cinfo->err->format_message(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Corrupt data only warns; the picture decodes with what is there.
void onJpegMessage(j_common_ptr) {}

void onJpegProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (cinfo->is_decompressor && d->input_scan_number > kMaxJpegScans) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxJpegScans);
    std::longjmp(errors->jump, 1);
  }
}

struct JpegDecode {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  jpeg_progress_mgr progress;
  std::vector<uint8_t>* pixels = nullptr;
  uint32_t width = 0, height = 0;
  bool cmyk = false;
  bool headerOnly = false;  // stop once the size is read and allowed
};

// False when refused; the reason is logged.
bool decodeJpeg(JpegDecode& job, const uint8_t* data, size_t size) {
  jpeg_decompress_struct& cinfo = job.cinfo;
  cinfo.err = jpeg_std_error(&job.errors.pub);
  job.errors.pub.error_exit = onJpegError;
  job.errors.pub.output_message = onJpegMessage;
  job.errors.message[0] = '\0';
  if (setjmp(job.errors.jump)) {
    jpeg_destroy_decompress(&job.cinfo);
    log("Image: cannot decode JPEG picture (%s)", job.errors.message);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxJpegWorkingBytes;
  job.progress.progress_monitor = onJpegProgress;
  cinfo.progress = &job.progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (!sizeAllowed(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (job.headerOnly) {
    job.width = cinfo.image_width;
    job.height = cinfo.image_height;
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  job.cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = job.cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  job.width = cinfo.output_width;
  job.height = cinfo.output_height;
  if (job.width != cinfo.image_width || job.height != cinfo.image_height || cinfo.output_components != 4) {
    jpeg_destroy_decompress(&cinfo);
    log("Image: JPEG decoder output differs from its header");
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(job.width) * 4;
  job.pixels->resize(rowBytes * job.height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = job.pixels->data() + rowBytes * cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
  }
  const bool whole = cinfo.output_scanline == cinfo.output_height;
  // Whatever follows the last row (more markers, trailing bytes) is not read.
  jpeg_destroy_decompress(&cinfo);
  if (!whole) {
    log("Image: JPEG picture ends before its last row");
    return false;
  }
  return true;
}

struct PngDecode {
  char message[200] = {};
  std::vector<uint8_t>* pixels = nullptr;
  uint32_t width = 0, height = 0;
  int lastPass = 0;
  bool refused = false;  // the size was refused (and logged)
  bool rowsDone = false;
  bool headerOnly = false;  // stop once the size is read and allowed
  bool headerDone = false;
};

void onPngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngDecode*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message);
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Called once the header chunks are read, before the first row.
void onPngInfo(png_structp png, png_infop info) {
  auto* job = static_cast<PngDecode*>(png_get_progressive_ptr(png));
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  if (!sizeAllowed(width, height)) {
    job->refused = true;
    png_error(png, "size refused");
  }
  if (job->headerOnly) {
    job->width = width;
    job->height = height;
    job->headerDone = true;
    png_error(png, "header read");
  }
  // Everything becomes 8-bit RGBA.
  png_set_expand(png);
  if (depth == 16) png_set_strip_16(png);
  if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "output rows are not RGBA");
  // The last pass that holds any pixel ends the picture.
  for (int pass = 0; pass < passes; ++pass) {
    if (passes == 1 || (PNG_PASS_COLS(width, pass) > 0 && PNG_PASS_ROWS(height, pass) > 0)) job->lastPass = pass;
  }
  job->pixels->resize(static_cast<size_t>(width) * 4 * height);
  job->width = width;
  job->height = height;
}

void onPngRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int pass) {
  auto* job = static_cast<PngDecode*>(png_get_progressive_ptr(png));
  if (rowNumber >= job->height) return;
  if (row) png_progressive_combine_row(png, job->pixels->data() + static_cast<size_t>(job->width) * 4 * rowNumber, row);
  // The decoder stops inflating at the first byte past the last row, and no later piece
  // is fed: whatever follows (more data, later chunks) costs nothing.
  if (pass == job->lastPass && rowNumber == job->height - 1) job->rowsDone = true;
}

void onPngEnd(png_structp, png_infop) {}

// Chunks the game never uses, some of them compressed: not even inflated.
const png_byte kSkippedChunks[] = "iCCP\0iTXt\0tEXt\0zTXt\0sPLT\0eXIf\0";

// Fed in pieces, so that no piece can make the decoder inflate much past the rows.
constexpr size_t kPngPiece = 16 * 1024;

bool decodePng(PngDecode& job, const uint8_t* data, size_t size) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, onPngError, onPngWarning);
  if (!png) {
    log("Image: cannot start the PNG decoder");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    log("Image: cannot start the PNG decoder");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (job.headerDone) return true;
    if (!job.refused) log("Image: cannot decode PNG picture (%s)", job.message);
    return false;
  }
  png_set_progressive_read_fn(png, &job, onPngInfo, onPngRow, onPngEnd);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, 6);
  for (size_t at = 0; at < size && !job.rowsDone; at += kPngPiece) {
    png_process_data(png, info, const_cast<png_bytep>(data + at), std::min(kPngPiece, size - at));
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!job.rowsDone) {
    log(job.headerOnly ? "Image: PNG picture ends before its header" : "Image: PNG picture ends before its last row");
    return false;
  }
  return true;
}

void premultiply(std::vector<uint8_t>& pixels) {
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    if (a == 255) continue;
    // Rounded x * a / 255.
    for (int c = 0; c < 3; ++c) pixels[i + c] = static_cast<uint8_t>((pixels[i + c] * a + 127) / 255);
  }
}

// The decoder gives inverted CMYK, as written by the usual tools.
void cmykToRgba(std::vector<uint8_t>& pixels) {
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const unsigned k = pixels[i + 3];
    for (int c = 0; c < 3; ++c) pixels[i + c] = static_cast<uint8_t>((pixels[i + c] * k + 127) / 255);
    pixels[i + 3] = 255;
  }
}

// Both decoders behind one entry: with no pixel buffer only the header is read and checked.
bool decode(const uint8_t* data, size_t size, std::vector<uint8_t>* pixels, uint32_t* width, uint32_t* height) {
  if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
    log("Image: no picture data");
    return false;
  }
  bool ok = false;
  if (isPng(data, size)) {
    PngDecode job;
    job.pixels = pixels;
    job.headerOnly = pixels == nullptr;
    ok = decodePng(job, data, size);
    if (ok && pixels) premultiply(*pixels);
    *width = job.width;
    *height = job.height;
  } else if (isJpeg(data, size)) {
    JpegDecode job;
    job.pixels = pixels;
    job.headerOnly = pixels == nullptr;
    ok = decodeJpeg(job, data, size);
    if (ok && pixels && job.cmyk) cmykToRgba(*pixels);
    *width = job.width;
    *height = job.height;
  } else {
    log("Image: not a PNG or JPEG picture");
  }
  return ok;
}

}  // namespace

void Image::clear() {
  _width = _height = 0;
  _pixels.clear();
  _pixels.shrink_to_fit();
}

bool Image::initWithImageData(const uint8_t* data, size_t size) {
  clear();
  uint32_t width = 0, height = 0;
  if (!decode(data, size, &_pixels, &width, &height)) {
    clear();
    return false;
  }
  _width = static_cast<int>(width);
  _height = static_cast<int>(height);
  return true;
}

bool Image::readHeader(const uint8_t* data, size_t size, int* width, int* height) {
  uint32_t w = 0, h = 0;
  if (!decode(data, size, nullptr, &w, &h)) return false;
  if (width) *width = static_cast<int>(w);
  if (height) *height = static_cast<int>(h);
  return true;
}

bool Image::initWithImageFile(const std::string& path) {
  clear();
  auto& files = FileUtils::getInstance();
  const std::string full = files.fullPathForFilename(path);
  if (full.empty()) {
    log("Image: file not found: %s", path.c_str());
    return false;
  }
  const std::vector<uint8_t> data = files.getDataFromFile(full, kMaxFileBytes);
  if (data.empty()) {
    log("Image: cannot read %s", full.c_str());
    return false;
  }
  if (!initWithImageData(data.data(), data.size())) {
    log("Image: bad picture file %s", full.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
