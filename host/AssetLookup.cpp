/*
 * Refuses a name by its text first, then joins it to the folder and asks stat; ".." is matched
 * anywhere, so "a..b.png" is refused too.
 */
#include "host/AssetLookup.h"

#include <sys/stat.h>

namespace host {

bool isFileInFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || name.empty() || name[0] == '/') return false;
  if (name.find("..") != std::string::npos || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return false;
  }
  std::string path = folder;
  if (path.back() != '/') path += '/';
  path += name;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace host
