#pragma once
#include <string>
#include <vector>

namespace demo {

struct ZipEntry {
  std::string name;  // a name ending in "/" is a folder entry and takes no data
  std::string data;
};

// A ZIP archive of the entries, in order, built in memory; empty on failure.
std::string makeZip(const std::vector<ZipEntry>& entries);

}  // namespace demo
