#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// SDL_image sets its codecs up lazily, which is not safe from two threads at once.
void initCodecs() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// Pictures come from the service and the writable folder too, so the size is read from
// the header and checked before any decoder allocates for it.
constexpr int kMaxSide = 4096;
constexpr size_t kMaxDecodedBytes = 64u << 20;

enum class Format { Unknown, Png, Jpeg };

struct Header {
  Format format = Format::Unknown;
  uint32_t width = 0, height = 0;
};

uint32_t bigEndian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

bool readPngHeader(const uint8_t* data, size_t size, Header& out) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  out.format = Format::Png;
  // The first chunk must be IHDR: length 13, then width and height.
  if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
    out.width = bigEndian(data + 16, 4);
    out.height = bigEndian(data + 20, 4);
  }
  return true;
}

bool isStartOfFrame(uint8_t marker) {
  return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool readJpegHeader(const uint8_t* data, size_t size, Header& out) {
  if (size < 3 || data[0] != 0xff || data[1] != 0xd8 || data[2] != 0xff) return false;
  out.format = Format::Jpeg;
  size_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xff) {  // stray bytes between segments, skipped as the decoder does
      ++at;
      continue;
    }
    const uint8_t marker = data[at + 1];
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {  // markers without a length
      at += 2;
      continue;
    }
    if (marker == 0xd9 || marker == 0xda) return true;  // image data before any frame
    const size_t length = bigEndian(data + at + 2, 2);
    if (length < 2) return true;
    if (isStartOfFrame(marker)) {
      if (at + 9 <= size && length >= 7) {
        out.height = bigEndian(data + at + 5, 2);
        out.width = bigEndian(data + at + 7, 2);
      }
      return true;
    }
    at += 2 + length;
  }
  return true;
}

Header readHeader(const uint8_t* data, size_t size) {
  Header h;
  if (!readPngHeader(data, size, h)) readJpegHeader(data, size, h);
  return h;
}

}  // namespace

void Image::clear() {
  _width = _height = 0;
  _pixels.clear();
}

bool Image::initWithImageData(const uint8_t* data, size_t size) {
  clear();
  if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
    log("Image: no picture data");
    return false;
  }
  const Header header = readHeader(data, size);
  if (header.format == Format::Unknown) {
    log("Image: not a PNG or JPEG picture");
    return false;
  }
  if (header.width == 0 || header.height == 0) {
    log("Image: picture header gives no size");
    return false;
  }
  if (header.width > kMaxSide || header.height > kMaxSide ||
      static_cast<uint64_t>(header.width) * header.height * 4 > kMaxDecodedBytes) {
    log("Image: picture too large (%u x %u, at most %d x %d)", header.width, header.height, kMaxSide,
        kMaxSide);
    return false;
  }
  initCodecs();
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_Surface* decoded = nullptr;
  if (rw) decoded = header.format == Format::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  if (rw) SDL_RWclose(rw);
  if (!decoded) {
    log("Image: cannot decode picture (%s)", IMG_GetError());
    return false;
  }
  if (decoded->w != static_cast<int>(header.width) || decoded->h != static_cast<int>(header.height)) {
    SDL_FreeSurface(decoded);
    log("Image: picture size differs from its header");
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) {
    log("Image: cannot convert picture (%s)", SDL_GetError());
    return false;
  }
  const int w = rgba->w, h = rgba->h;
  if (w <= 0 || h <= 0 || SDL_LockSurface(rgba) != 0) {
    SDL_FreeSurface(rgba);
    log("Image: picture has no pixels");
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  _pixels.resize(rowBytes * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    uint8_t* dst = _pixels.data() + static_cast<size_t>(y) * rowBytes;
    for (int x = 0; x < w; ++x, src += 4, dst += 4) {
      const unsigned a = src[3];
      // Rounded x * a / 255.
      auto mul = [a](unsigned c) { return static_cast<uint8_t>((c * a + 127) / 255); };
      dst[0] = mul(src[0]);
      dst[1] = mul(src[1]);
      dst[2] = mul(src[2]);
      dst[3] = static_cast<uint8_t>(a);
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  _width = w;
  _height = h;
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
  const std::vector<uint8_t> data = files.getDataFromFile(full);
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
