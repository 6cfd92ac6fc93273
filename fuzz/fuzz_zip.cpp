// The SSL archive unpacker. Every folder made, file opened for writing and rename is
// checked on its way to the system: one outside the unpack folder stops the run. After
// each archive the folder holds all of it or nothing, and no temporary folder.
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>

#include "FuzzSupport.h"
#include "engine/platform/ZipUnpacker.h"

namespace fs = std::filesystem;

namespace {

std::string gFolder;  // with a trailing "/"

void checkInside(const char* call, const char* path) {
  if (gFolder.empty()) return;  // not unpacking: the harness's own files
  const std::string p = path ? path : "";
  const fs::path normal = fs::path(p).lexically_normal();
  if (p.compare(0, gFolder.size(), gFolder) != 0 || normal.string().compare(0, gFolder.size() - 1, gFolder, 0,
                                                                            gFolder.size() - 1) != 0) {
    fuzz::fail(call, "outside the folder: " + p);
  }
  for (const auto& part : fs::path(p)) {
    if (part == "..") fuzz::fail(call, "through '..': " + p);
  }
}

}  // namespace

// Linked with --wrap for these calls, in this target only.
extern "C" {
int __real_open(const char* path, int flags, ...);
int __real_mkdir(const char* path, mode_t mode);
int __real_rename(const char* from, const char* to);
char* __real_mkdtemp(char* pattern);

int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  if (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) checkInside("open", path);
  return __real_open(path, flags, mode);
}
int __wrap_mkdir(const char* path, mode_t mode) {
  checkInside("mkdir", path);
  return __real_mkdir(path, mode);
}
int __wrap_rename(const char* from, const char* to) {
  checkInside("rename", from);
  checkInside("rename", to);
  return __real_rename(from, to);
}
char* __wrap_mkdtemp(char* pattern) {
  checkInside("mkdtemp", pattern);
  return __real_mkdtemp(pattern);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string box = fuzz::scratch() + "box/";
  const std::string archive = fuzz::scratch() + "ssl.zip";
  const std::string folder = box + "writable/";
  std::error_code ec;
  fs::remove_all(box, ec);
  fs::create_directories(folder);
  fuzz::writeFile(archive, data, size);

  gFolder = folder;
  const engine::ZipUnpacker::Result result = engine::ZipUnpacker::unpack(archive, folder);
  gFolder.clear();

  bool empty = true;
  for (auto it = fs::recursive_directory_iterator(box); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(box).string();
    if (name != "writable" && name.compare(0, 9, "writable/") != 0) fuzz::fail("written beside the folder", name);
    if (it->is_symlink()) fuzz::fail("a link in the folder", name);
    // The unpacker's own folder, not an archive's file that happens to hold the word.
    if (name.compare(0, 17, "writable/.unpack-") == 0) fuzz::fail("a temporary folder left", name);
    if (name != "writable") empty = false;
  }
  if (result != engine::ZipUnpacker::Result::Unpacked && !empty) fuzz::fail("a refused archive left files", "");
  return 0;
}
