/*
 * Unpacks an archive in four stages, each starting only when the one before it succeeded:
 * readIndex vets the directory without writing, unpackInto writes and verifies everything in a
 * temporary folder, placesAreFree looks over the destination, and moveIntoPlace renames the
 * results there. The Entry list made by the first stage drives the other three, and its order must
 * stay that of the archive, because unpackInto steps through both together. A failure in a stage
 * is logged where it happens and travels up as false; unpack turns it into one Result and removes
 * the temporary folder on success and failure alike.
 */
#include "engine/platform/ZipUnpacker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

constexpr size_t kBufferSize = 8192;
// Includes room for the terminator, so the longest accepted name is 511 bytes.
constexpr size_t kMaxFileName = 512;

// What the directory promises about one entry; copyEntry later holds the unpacked bytes to size
// and crc.
struct Entry {
  std::string name;
  bool folder = false;
  uint64_t size = 0;
  uint32_t crc = 0;
};

// An empty path stays empty, meaning the working directory; adding a slash would turn it into the
// root.
std::string withSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

enum class Kind { Missing, Folder, File, Other };

// Never follows a link: a link is Other.
Kind kindOf(const std::string& path) {
  struct stat st;
  // Errors other than ENOENT count as Other, so callers refuse the place instead of taking it for
  // free. Asking for a/b when a is a plain file gives ENOTDIR and lands here.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Kind::Missing : Kind::Other;
  if (S_ISDIR(st.st_mode)) return Kind::Folder;
  if (S_ISREG(st.st_mode)) return Kind::File;
  return Kind::Other;
}


// Archives made on Unix keep the file type in the high half of the attributes.
bool isLinkOrSpecial(const unz_file_info64& info) {
  const unsigned madeOn = (info.version >> 8) & 0xff;
  if (madeOn != 3) return false;
  const unsigned mode = static_cast<unsigned>(info.external_fa >> 16);
  // For example, attributes of 0xA1FF0000 give mode 0xA1FF and type 0xA000, a symbolic link, which
  // is refused. A type of 0 means none was recorded and passes.
  const unsigned type = mode & S_IFMT;
  return type != 0 && type != S_IFREG && type != S_IFDIR;
}

// Every folder on the way to name, under base; each part must be a real folder.
bool makeParents(const std::string& base, const std::string& name) {
  // Each slash ends one parent: a/b.txt makes a, while the folder entry a/b/ makes both a and a/b,
  // as its last slash counts too.
  for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    const std::string folder = base + name.substr(0, slash);
    if (kindOf(folder) == Kind::Folder) continue;
    // makeFolder also accepts a link that leads to a folder, so the kind is looked up again
    // without following links.
    if (!ZipUnpacker::makeFolder(folder) || kindOf(folder) != Kind::Folder) {
      log("can not create directory %s", folder.c_str());
      return false;
    }
  }
  return true;
}

// Reads the directory and checks every entry before anything is written.
bool readIndex(unzFile zip, uint64_t count, const ZipUnpacker::Limits& limits, std::vector<Entry>& out) {
  if (count > limits.maxEntries) {
    log("archive has %llu entries, at most %llu", static_cast<unsigned long long>(count),
        static_cast<unsigned long long>(limits.maxEntries));
    return false;
  }
  uint64_t declared = 0;
  for (uint64_t i = 0; i < count; ++i) {
    // The first entry is already current after opening; moving on before reading it would skip it.
    if (i > 0 && unzGoToNextFile(zip) != UNZ_OK) {
      log("can not read next file");
      return false;
    }
    unz_file_info64 info;
    char nameBuffer[kMaxFileName];
    if (unzGetCurrentFileInfo64(zip, &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.size_filename >= sizeof nameBuffer || std::strlen(nameBuffer) != info.size_filename) {
      // A longer name is cut without its terminator; a name with a zero byte hides its tail.
      log("can not read file info");
      return false;
    }
    Entry entry;
    entry.name.assign(nameBuffer, info.size_filename);
    if (!FileUtils::isRelativeInside(entry.name)) {
      log("refused entry %s outside the folder", entry.name.c_str());
      return false;
    }
    if (isLinkOrSpecial(info)) {
      log("refused entry %s: not a plain file or folder", entry.name.c_str());
      return false;
    }
    // ZIP has no separate folder flag in the name field; a trailing slash marks a folder entry.
    entry.folder = entry.name.back() == '/';
    entry.size = info.uncompressed_size;
    entry.crc = static_cast<uint32_t>(info.crc);
    declared += entry.size;
    // The entry's own size is tested as well as the sum, because a huge declared size could wrap
    // the sum round to a small number.
    if (entry.size > limits.maxBytes || declared > limits.maxBytes) {
      log("refused archive: more than %llu bytes unpacked", static_cast<unsigned long long>(limits.maxBytes));
      return false;
    }
    out.push_back(std::move(entry));
  }
  return true;
}

// Copies the current entry into a new file; checks it holds exactly what the
// directory promised. `budget` is what the archive may still write.
bool copyEntry(unzFile zip, const Entry& entry, const std::string& target, std::vector<char>& buffer,
               uint64_t& budget) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) {
    log("can not open file %s", entry.name.c_str());
    return false;
  }
  // Exclusive and not through links: a second entry of the same name is refused.
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    log("can not open destination file %s", target.c_str());
    unzCloseCurrentFile(zip);
    return false;
  }
  bool ok = true;
  uint64_t written = 0;
  // Gives zlib's starting value, which is also the checksum of an empty file, so an entry of zero
  // bytes passes the final comparison.
  uLong crc = crc32(0L, Z_NULL, 0);
  for (;;) {
    const int read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (read < 0) {
      log("can not read zip file %s, error code is %d", entry.name.c_str(), read);
      ok = false;
      break;
    }
    if (read == 0) break;
    written += static_cast<uint64_t>(read);
    // Tested before the chunk is written, so an entry that inflates past its declared size stops
    // within one buffer instead of filling the disk.
    if (written > entry.size || written > budget) {
      log("refused entry %s: holds more than it declares", entry.name.c_str());
      ok = false;
      break;
    }
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(read));
    const char* from = buffer.data();
    size_t left = static_cast<size_t>(read);
    while (ok && left > 0) {
      // A write may take only part of the chunk: if 5000 of 8192 bytes go out, the next round
      // sends the other 3192. An interrupted call is repeated.
      const ssize_t n = ::write(fd, from, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        log("can not write destination file %s", target.c_str());
        ok = false;
      } else {
        from += n;
        left -= static_cast<size_t>(n);
      }
    }
    if (!ok) break;
  }
  // close comes first in the condition so the descriptor is released even after a failure. It can
  // also report a write error that was held back until now.
  if (::close(fd) != 0 && ok) {
    log("can not write destination file %s", target.c_str());
    ok = false;
  }
  // Once an entry has been read to its end, minizip reports a checksum mismatch here, not from the
  // reads.
  const int closed = unzCloseCurrentFile(zip);
  if (ok && closed != UNZ_OK) {
    log("can not read zip file %s, error code is %d", entry.name.c_str(), closed);
    ok = false;
  }
  // Catches an entry that ends early, which the check inside the loop cannot see.
  if (ok && (written != entry.size || static_cast<uint32_t>(crc) != entry.crc)) {
    log("refused entry %s: size or checksum differs from the archive's", entry.name.c_str());
    ok = false;
  }
  if (ok) budget -= written;
  return ok;
}

// Needs the same open archive that readIndex walked, since entry i is matched to the archive's
// i-th file by position alone.
bool unpackInto(unzFile zip, const std::vector<Entry>& entries, const std::string& temp,
                const ZipUnpacker::Limits& limits) {
  // readIndex left the archive at its last entry, so go back to the start before pairing.
  if (unzGoToFirstFile(zip) != UNZ_OK) {
    log("can not read file info");
    return false;
  }
  std::vector<char> buffer(kBufferSize);
  uint64_t budget = limits.maxBytes;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    if (i > 0 && unzGoToNextFile(zip) != UNZ_OK) {
      log("can not read next file");
      return false;
    }
    // Done for every entry because an archive may list a file before its folder, or never list the
    // folder.
    if (!makeParents(temp, entry.name)) return false;
    if (entry.folder) {
      const std::string target = temp + entry.name;
      if (kindOf(target) != Kind::Folder && !ZipUnpacker::makeFolder(target)) {
        log("can not create directory %s", target.c_str());
        return false;
      }
      continue;
    }
    if (!copyEntry(zip, entry, temp + entry.name, buffer, budget)) return false;
  }
  return true;
}

// Before anything moves: every place an entry goes to must take it, and no part of
// the way may be a link, so a link already in the folder is never followed.
bool placesAreFree(const std::vector<Entry>& entries, const std::string& folder) {
  for (const Entry& entry : entries) {
    // The trailing slash is dropped because lstat on a path ending in one resolves a final link,
    // which would hide the link from kindOf.
    const std::string name = entry.folder ? entry.name.substr(0, entry.name.size() - 1) : entry.name;
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
      const Kind k = kindOf(folder + name.substr(0, slash));
      if (k != Kind::Missing && k != Kind::Folder) {
        log("refused entry %s: %s is in the way", entry.name.c_str(), name.substr(0, slash).c_str());
        return false;
      }
    }
    const Kind k = kindOf(folder + name);
    // A file may replace a file and a folder may join an existing folder, but neither may take the
    // other's place.
    const bool fits = k == Kind::Missing || k == (entry.folder ? Kind::Folder : Kind::File);
    if (!fits) {
      log("refused entry %s: something else is in its place", entry.name.c_str());
      return false;
    }
  }
  return true;
}

// Relies on placesAreFree having passed. The temporary folder lies inside the destination, so
// rename normally stays on one file system and replaces an existing file without copying.
bool moveIntoPlace(const std::vector<Entry>& entries, const std::string& temp, const std::string& folder) {
  for (const Entry& entry : entries) {
    if (!makeParents(folder, entry.name)) return false;
    const std::string target = folder + entry.name;
    if (entry.folder) {
      if (kindOf(target) != Kind::Folder && !ZipUnpacker::makeFolder(target)) {
        log("can not create directory %s", target.c_str());
        return false;
      }
    } else if (::rename((temp + entry.name).c_str(), target.c_str()) != 0) {
      log("can not move %s into place: %s", entry.name.c_str(), std::strerror(errno));
      return false;
    }
  }
  return true;
}

// Uses the error-code overload so that a failed clean-up neither throws nor changes the result of
// the unpacking.
void removeTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

}  // namespace

// Makes only the last part of the path; its parent must exist.
bool ZipUnpacker::makeFolder(const std::string& path) {
  if (path.empty()) return false;
  // Creating first and looking afterwards leaves no gap in which another thread could make the
  // folder and cause a false failure.
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The destination folder must already exist, because the temporary folder is created inside it.
ZipUnpacker::Result ZipUnpacker::unpack(const std::string& archivePath, const std::string& folderPath,
                                        const Limits& limits) {
  const std::string folder = withSlash(folderPath);
  unzFile zip = unzOpen64(archivePath.c_str());
  if (!zip) return Result::CannotOpen;
  unz_global_info64 global;
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
    unzClose(zip);
    return Result::CannotReadIndex;
  }
  log("start uncompressing");
  std::vector<Entry> entries;
  bool ok = readIndex(zip, global.number_entry, limits, entries);
  std::string temp;
  if (ok) {
    // mkdtemp replaces the six X characters in place, so pattern holds the real path afterwards.
    std::string pattern = folder + ".unpack-XXXXXX";
    if (::mkdtemp(&pattern[0])) {
      temp = withSlash(pattern);
    } else {
      log("can not create directory %s", pattern.c_str());
      ok = false;
    }
  }
  ok = ok && unpackInto(zip, entries, temp, limits);
  unzClose(zip);
  ok = ok && placesAreFree(entries, folder) && moveIntoPlace(entries, temp, folder);
  // After a success this clears the folders that stay behind, since only files are renamed out. An
  // empty temp means none was created.
  if (!temp.empty()) removeTree(temp);
  return ok ? Result::Unpacked : Result::Refused;
}

}  // namespace engine
