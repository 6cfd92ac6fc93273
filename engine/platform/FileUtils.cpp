/*
 * Finds files by name, reads them whole and replaces them whole, on POSIX calls and
 * std::filesystem. Lookups go through resolve, which tries the search folders in order, and the
 * readers open the path it returns. Writes, removals and renames take their path as given and
 * ignore the search folders. The mutex guards the two path settings; file reads and writes run
 * outside it.
 */
#include "engine/platform/FileUtils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Empty stays empty instead of becoming "/", so an empty search path still means the working
// folder.
std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// Search paths are kept absolute, so a full path handed back in is never searched again.
std::string searchDir(const std::string& path) {
  if (path.empty() || path.front() == '/') return withSlash(path);
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(path, ec);
  // Dots are folded as text, without following links: from /game, "../data" becomes "/data/". If
  // the working folder cannot be read, the path stays relative.
  return withSlash(ec ? path : abs.lexically_normal().string());
}

// stat follows symbolic links, so a link to a regular file counts as a file.
bool statPath(const std::string& path, struct stat* st) {
  return !path.empty() && ::stat(path.c_str(), st) == 0;
}

bool isRegular(const std::string& path) {
  struct stat st;
  return statPath(path, &st) && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return statPath(path, &st) && S_ISDIR(st.st_mode);
}

constexpr std::size_t kNoCeiling = static_cast<std::size_t>(-1);

// One open, one size query and as few reads as the kernel allows. A file over maxBytes
// is refused from its size, before any memory is taken for it.
template <typename Buffer>
bool readWhole(const std::string& path, Buffer* out, std::size_t maxBytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  // Asked of the open descriptor, not the path, so type and size belong to the very file being
  // read even if the path is renamed meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  const auto size = static_cast<unsigned long long>(st.st_size);
  if (size > maxBytes) {
    ::close(fd);
    engine::log("FileUtils: %s is %llu bytes, over its ceiling of %llu: not read", path.c_str(), size,
                static_cast<unsigned long long>(maxBytes));
    return false;
  }
  // An empty file gives size 0: the loop is skipped and the result is true with an empty buffer.
  out->resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < out->size()) {
    // read may deliver less than asked, so each round continues at done. Bytes added to the file
    // after fstat are not read.
    ssize_t n = ::read(fd, reinterpret_cast<char*>(&(*out)[0]) + done, out->size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the file shrank under us: keep what was read
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out->resize(done);
  return true;
}

// A short write moves the pointer on: of 10 bytes with 4 taken, the next round offers the
// remaining 6.
bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
  static FileUtils instance;
  return instance;
}

// Until setWritablePath is called, the writable folder is the working folder at first use.
FileUtils::FileUtils() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  _writablePath = ec ? std::string("./") : withSlash(cwd.string());
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  std::vector<std::string> cleaned;
  cleaned.reserve(paths.size());
  // Cleaned before the lock is taken, so other threads wait just for the move.
  for (const std::string& p : paths) cleaned.push_back(searchDir(p));
  std::lock_guard<std::mutex> lock(_mutex);
  _searchPaths = std::move(cleaned);
}

void FileUtils::addSearchPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(_mutex);
  _searchPaths.push_back(searchDir(path));
}

// Returns a copy, which lets resolve walk the list and touch the disk without holding the lock.
std::vector<std::string> FileUtils::getSearchPaths() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _searchPaths;
}

void FileUtils::setWritablePath(const std::string& path) {
  if (path.empty()) {
    engine::log("FileUtils: empty writable path ignored");
    return;
  }
  std::string dir = withSlash(path);
  // The path is taken even when the folder cannot be made. Unlike a search path, a relative one
  // stays relative.
  if (!createDirectory(dir)) engine::log("FileUtils: cannot create writable folder %s", dir.c_str());
  std::lock_guard<std::mutex> lock(_mutex);
  _writablePath = std::move(dir);
}

std::string FileUtils::getWritablePath() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _writablePath;
}

// The first folder holding an entry of the wanted kind wins: with "/a/" and "/b/", "x" is tried as
// "/a/x", then "/b/x". A folder called "/a/x" is passed over when a file is wanted.
std::string FileUtils::resolve(const std::string& name, bool wantDirectory) const {
  if (name.empty()) return {};
  auto fits = [wantDirectory](const std::string& p) { return wantDirectory ? isDirectory(p) : isRegular(p); };
  if (name.front() == '/') return fits(name) ? name : std::string();
  std::vector<std::string> paths = getSearchPaths();
  if (paths.empty()) return fits(name) ? name : std::string();
  for (const std::string& dir : paths) {
    std::string candidate = dir + name;
    if (fits(candidate)) return candidate;
  }
  return {};
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  return resolve(filename, false);
}

bool FileUtils::isFileExist(const std::string& filename) const {
  return !resolve(filename, false).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
  return !resolve(path, true).empty();
}

long long FileUtils::getFileSize(const std::string& filename) const {
  std::string full = resolve(filename, false);
  struct stat st;
  // statPath refuses the empty path that resolve gives for a missing file, which leads to -1.
  if (!statPath(full, &st)) return -1;
  return static_cast<long long>(st.st_size);
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
  return getDataFromFile(filename, kNoCeiling);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
  return getStringFromFile(filename, kNoCeiling);
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& filename, std::size_t maxBytes) const {
  std::vector<std::uint8_t> data;
  std::string full = resolve(filename, false);
  // A missing, refused and empty file all read as empty; isFileExist tells a missing one apart.
  if (full.empty() || !readWhole(full, &data, maxBytes)) data.clear();
  return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename, std::size_t maxBytes) const {
  std::string text;
  std::string full = resolve(filename, false);
  if (full.empty() || !readWhole(full, &text, maxBytes)) text.clear();
  return text;
}

int FileUtils::getLastByte(const std::string& filename) const {
  std::string full = resolve(filename, false);
  if (full.empty()) return -1;
  int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  unsigned char byte = 0;
  // Stays 0 when fstat fails or the file is empty, so the result is -1. A real zero byte gives 0.
  ssize_t n = 0;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) {
    do n = ::pread(fd, &byte, 1, st.st_size - 1);
    while (n < 0 && errno == EINTR);
  }
  ::close(fd);
  return n == 1 ? byte : -1;
}

bool FileUtils::writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& fullPath) const {
  return writeBytesToFile(data.data(), data.size(), fullPath);
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
  return writeBytesToFile(text.data(), text.size(), fullPath);
}

// The temporary file sits in the target's folder because rename cannot cross file systems. Missing
// parent folders are not created.
bool FileUtils::writeBytesToFile(const void* bytes, std::size_t size, const std::string& fullPath) const {
  if (fullPath.empty() || fullPath.back() == '/') return false;
  const std::string tmp = fullPath + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    engine::log("FileUtils: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
    return false;
  }
  // The data must be on disk before the rename makes it the file, or a power cut
  // could leave an empty file under the real name.
  bool ok = (size == 0 || writeAll(fd, static_cast<const char*>(bytes), size)) && ::fdatasync(fd) == 0;
  // Saved at once, as close may overwrite errno.
  int error = ok ? 0 : errno;
  // close can report a late write error, which must also stop the rename.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(tmp.c_str(), fullPath.c_str()) == 0) return true;
  // ok is still true here only if rename itself failed, so errno is its error.
  if (ok) error = errno;
  engine::log("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(error));
  ::unlink(tmp.c_str());
  return false;
}

// Compares whole parts: "a/../b" is refused, while "a..b/c" passes.
bool FileUtils::isRelativeInside(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  size_t start = 0;
  // The bound is inclusive so that an empty last part, as in "a/", is visited and start then
  // passes the end.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool FileUtils::createDirectory(const std::string& path) const {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(path, ec);
  // Judged by the outcome, so a folder that already existed counts as success.
  return isDirectory(path);
}

bool FileUtils::removeFile(const std::string& fullPath) const {
  return !fullPath.empty() && ::unlink(fullPath.c_str()) == 0;
}

// An existing target file is replaced.
bool FileUtils::renameFile(const std::string& fromPath, const std::string& toPath) const {
  return !fromPath.empty() && !toPath.empty() && ::rename(fromPath.c_str(), toPath.c_str()) == 0;
}

}  // namespace engine
