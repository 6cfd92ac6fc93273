#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Unpacks a ZIP archive into a folder whole or not at all. Archives come from the
// network, so every entry is unpacked into a temporary folder beside its place
// first and checked there: its size and checksum against what was written, the
// archive's total against a cap, no links, no name that leaves the folder. Only
// when every entry is whole are they moved into place; otherwise the temporary
// folder is removed and the folder stays as it was. Blocking: call it off the main
// thread.
class ZipUnpacker {
 public:
  struct Limits {
    uint64_t maxBytes = 32u << 20;  // unpacked, the whole archive
    uint64_t maxEntries = 1000;
  };

  enum class Result {
    Unpacked,
    CannotOpen,        // not a ZIP archive, or missing
    CannotReadIndex,   // its directory cannot be read
    Refused,           // an entry failed or broke a rule; logged, nothing moved
  };

  static Result unpack(const std::string& archivePath, const std::string& folder, const Limits& limits);
  static Result unpack(const std::string& archivePath, const std::string& folder) {
    return unpack(archivePath, folder, Limits());
  }

  // Makes one folder (the process's file-creation mask applies); true when it was
  // made or already is a folder.
  static bool makeFolder(const std::string& path);
};

}  // namespace engine
