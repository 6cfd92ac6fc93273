#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: premultiplied RGBA8, row 0 at the top. Plain value, so worker
// threads can decode one and hand it over.
class Image {
 public:
  // The largest picture file read: a picture at the decoder's cap stored without any
  // compression (4096 x 4096 RGBA, 64 MB and its row filters) passes, a JPEG at the cap
  // is smaller; a larger file is refused from its size, unread.
  static constexpr size_t kMaxFileBytes = 80u << 20;

  Image() = default;

  // PNG or JPEG, told apart by the first bytes, not by name; nothing else is decoded.
  // The size is the one the decoder's own header read gives, checked before any pixel
  // buffer exists: over 4096 x 4096 (or 64 MB decoded) is refused, and every picture
  // within that, a progressive JPEG with every channel at full resolution included (CMYK
  // too), decodes into exactly that size. A JPEG of more than 100 scans is refused. Bytes
  // after the last row are ignored. False (and an empty image) with a log line when the
  // data is bad.
  bool initWithImageData(const uint8_t* data, size_t size);
  // Reads through FileUtils; `path` may be relative to the search paths. A file over
  // kMaxFileBytes reads as missing.
  bool initWithImageFile(const std::string& path);
  // The same header read and size check as the decode, and nothing more: no pixel buffer
  // is made. True (with the size) for a PNG or JPEG the decode would take; false with a
  // log line otherwise. For bytes that are kept to be decoded later.
  static bool readHeader(const uint8_t* data, size_t size, int* width = nullptr, int* height = nullptr);

  bool isEmpty() const { return _width == 0 || _height == 0; }
  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  const uint8_t* getData() const { return _pixels.data(); }
  size_t getDataLen() const { return _pixels.size(); }
  std::vector<uint8_t>& pixels() { return _pixels; }

 private:
  void clear();

  int _width = 0, _height = 0;
  std::vector<uint8_t> _pixels;
};

}  // namespace engine
