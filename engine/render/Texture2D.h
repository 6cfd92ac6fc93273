#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Image;

// Pixels that sprites and labels draw from: premultiplied RGBA8, row 0 at the top,
// one point per pixel.
class Texture2D : public Ref {
 public:
  static Texture2D* create();  // autoreleased, empty
  Texture2D() = default;

  bool initWithImage(const Image& image);
  // The same, taking the image's pixels rather than copying them; the image is left empty.
  bool initWithImage(Image&& image);
  // `data` holds pixelsWide * pixelsHigh premultiplied RGBA8 pixels, top row first.
  // False (texture left as it was) when the length does not match the size.
  bool initWithData(const void* data, size_t dataLen, int pixelsWide, int pixelsHigh);

  // Pixels owned elsewhere and read in place (a render texture's canvas); `pixels` keeps
  // its owner alive. The owner calls markChanged() whenever it draws into them.
  bool initWithSharedPixels(std::shared_ptr<const uint8_t> pixels, int pixelsWide, int pixelsHigh);
  void markChanged() { ++_version; }
  // Goes up with every change of the pixels.
  uint32_t getVersion() const { return _version; }

  int getPixelsWide() const { return _width; }
  int getPixelsHigh() const { return _height; }
  Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
  Size getContentSizeInPixels() const { return getContentSize(); }
  bool isEmpty() const { return _width == 0 || _height == 0; }
  // width * 4 bytes a row; null for an empty texture.
  const uint8_t* getPixels() const {
    return _shared ? _shared.get() : _pixels.empty() ? nullptr : _pixels.data();
  }

  // Linear filtering when drawn scaled; on by default.
  void setAntiAliasTexParameters() { _antiAlias = true; }
  void setAliasTexParameters() { _antiAlias = false; }
  bool isAntialiased() const { return _antiAlias; }

  // The cache key or file it came from; for debugging.
  const std::string& getPath() const { return _path; }
  void setPath(const std::string& path) { _path = path; }

 private:
  int _width = 0, _height = 0;
  std::vector<uint8_t> _pixels;
  std::shared_ptr<const uint8_t> _shared;
  uint32_t _version = 0;
  bool _antiAlias = true;
  std::string _path;
};

}  // namespace engine
