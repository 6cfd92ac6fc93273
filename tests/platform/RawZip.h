#pragma once
// ZIP archives written byte by byte, so a test can make one lie: a wrong checksum, a
// size that differs from the data, a link, a name no archiver would write.
#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rawzip {

struct Entry {
  std::string name;
  std::string data;           // what the entry holds, before compression
  bool deflate = true;        // stored otherwise
  int64_t declaredSize = -1;  // -1: the true size
  int64_t crcDelta = 0;       // added to the true checksum
  uint32_t unixMode = 0;      // 0: a plain file or folder, by the name
  std::string packed = {};    // already-deflated data (with declaredSize), for bombs
};

inline void put(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Raw deflate, as ZIP entries carry it.
inline std::string deflateRaw(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// `size` zero bytes, deflated without ever holding them all: a bomb of any size.
inline std::string deflatedZeros(uint64_t size) {
  static const std::string zeros(1 << 20, '\0');
  z_stream z{};
  deflateInit2(&z, 1, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string out;
  std::vector<char> chunk(1 << 16);
  uint64_t left = size;
  int flush = Z_NO_FLUSH;
  do {
    const uInt n = static_cast<uInt>(left < zeros.size() ? left : zeros.size());
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = n;
    left -= n;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(chunk.data());
      z.avail_out = static_cast<uInt>(chunk.size());
      deflate(&z, flush);
      out.append(chunk.data(), chunk.size() - z.avail_out);
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  return out;
}

inline std::string make(const std::vector<Entry>& entries) {
  std::string out, central;
  for (const Entry& e : entries) {
    const bool folder = !e.name.empty() && e.name.back() == '/';
    const bool packedGiven = !e.packed.empty();
    const std::string body = packedGiven ? e.packed : (e.deflate && !folder ? deflateRaw(e.data) : e.data);
    const uint16_t method = packedGiven || (e.deflate && !folder) ? 8 : 0;
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())) + e.crcDelta);
    const uint64_t size = e.declaredSize >= 0 ? static_cast<uint64_t>(e.declaredSize) : e.data.size();
    const uint32_t usize = static_cast<uint32_t>(size > 0xffffffffu ? 0xffffffffu : size);
    const uint32_t offset = static_cast<uint32_t>(out.size());
    auto common = [&](std::string& h) {
      put(h, 20, 2);      // version needed
      put(h, 0, 2);       // flags
      put(h, method, 2);
      put(h, 0, 2);       // time
      put(h, 0x5821, 2);  // date: 2024-01-01
      put(h, crc, 4);
      put(h, body.size(), 4);
      put(h, usize, 4);
      put(h, e.name.size(), 2);
      put(h, 0, 2);  // extra
    };
    put(out, 0x04034b50, 4);
    common(out);
    out += e.name;
    out += body;

    put(central, 0x02014b50, 4);
    put(central, (3u << 8) | 20, 2);  // made on Unix
    common(central);
    put(central, 0, 2);  // comment
    put(central, 0, 2);  // disk
    put(central, 0, 2);  // internal attributes
    const uint32_t mode = e.unixMode ? e.unixMode : (folder ? (S_IFDIR | 0755) : (S_IFREG | 0644));
    put(central, static_cast<uint64_t>(mode) << 16, 4);
    put(central, offset, 4);
    central += e.name;
  }
  const uint32_t centralAt = static_cast<uint32_t>(out.size());
  out += central;
  put(out, 0x06054b50, 4);
  put(out, 0, 2);
  put(out, 0, 2);
  put(out, entries.size(), 2);
  put(out, entries.size(), 2);
  put(out, central.size(), 4);
  put(out, centralAt, 4);
  put(out, 0, 2);
  return out;
}

}  // namespace rawzip
