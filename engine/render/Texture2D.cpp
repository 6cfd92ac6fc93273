/*
 * Fills a texture by copying bytes, taking over an image's buffer or pointing at shared pixels.
 * Each successful path drops the other kind of storage, sets the size and raises the version, so
 * users of the old pixels can notice the change.
 */
#include "engine/render/Texture2D.h"

#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {

Texture2D* Texture2D::create() {
  auto* t = new Texture2D();
  t->autorelease();
  return t;
}

bool Texture2D::initWithImage(const Image& image) {
  if (image.isEmpty()) {
    log("Texture2D: empty image%s%s", _path.empty() ? "" : " for ", _path.c_str());
    return false;
  }
  return initWithData(image.getData(), image.getDataLen(), image.getWidth(), image.getHeight());
}

bool Texture2D::initWithImage(Image&& image) {
  const size_t bytes = static_cast<size_t>(image.getWidth()) * static_cast<size_t>(image.getHeight()) * 4;
  // Only a buffer of exactly width * height * 4 bytes can be taken over; anything else goes to the
  // copying overload, which logs and refuses it.
  if (image.isEmpty() || image.getDataLen() != bytes) return initWithImage(static_cast<const Image&>(image));
  _shared.reset();
  _pixels = std::move(image.pixels());
  _width = image.getWidth();
  _height = image.getHeight();
  // Resets the size too, so the image does not describe pixels it gave away.
  image = Image();
  markChanged();
  return true;
}

bool Texture2D::initWithData(const void* data, size_t dataLen, int pixelsWide, int pixelsHigh) {
  if (pixelsWide < 0 || pixelsHigh < 0) return false;
  const size_t need = static_cast<size_t>(pixelsWide) * static_cast<size_t>(pixelsHigh) * 4;
  if (dataLen != need || (need > 0 && !data)) {
    log("Texture2D: %zu bytes given for %d x %d pixels", dataLen, pixelsWide, pixelsHigh);
    return false;
  }
  _shared.reset();
  _pixels.resize(need);
  if (need > 0) std::memcpy(_pixels.data(), data, need);
  // With no pixels both sides become 0, so 5 x 0 is stored as 0 x 0.
  _width = need > 0 ? pixelsWide : 0;
  _height = need > 0 ? pixelsHigh : 0;
  markChanged();
  return true;
}

bool Texture2D::initWithSharedPixels(std::shared_ptr<const uint8_t> pixels, int pixelsWide, int pixelsHigh) {
  if (!pixels || pixelsWide <= 0 || pixelsHigh <= 0) return false;
  _pixels.clear();
  _pixels.shrink_to_fit();
  _shared = std::move(pixels);
  _width = pixelsWide;
  _height = pixelsHigh;
  markChanged();
  return true;
}

}  // namespace engine
