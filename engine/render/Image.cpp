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
  initCodecs();
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!decoded) {
    log("Image: cannot decode picture (%s)", IMG_GetError());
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
