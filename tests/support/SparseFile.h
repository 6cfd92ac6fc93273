#pragma once
// Files as big as a hostile pack makes them that take next to no disk: the zeros between
// the head and the tail are a hole the file system does not store.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace sparse {

// `head`, zeros up to `size` bytes less the tail, then `tail`; false when it cannot be
// written.
inline bool write(const std::string& path, const std::string& head, std::uintmax_t size,
                  const std::string& tail = "") {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << head;
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::resize_file(path, size - tail.size(), error);
  if (error) return false;
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << tail;
  return static_cast<bool>(out);
}

}  // namespace sparse
