#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Access to the packaged assets (found through search paths) and to the writable
// folder. Safe to call from any thread.
class FileUtils {
 public:
  static FileUtils& getInstance();

  // A relative name is looked up in these folders in order; with none set it is
  // taken relative to the working folder. An absolute name is used as it is.
  void setSearchPaths(const std::vector<std::string>& paths);
  void addSearchPath(const std::string& path);
  std::vector<std::string> getSearchPaths() const;

  // Created when missing. The returned path always ends in "/".
  void setWritablePath(const std::string& path);
  std::string getWritablePath() const;

  // Empty when the file is found nowhere.
  std::string fullPathForFilename(const std::string& filename) const;
  bool isFileExist(const std::string& filename) const;
  bool isDirectoryExist(const std::string& path) const;
  // -1 when the file is missing.
  long long getFileSize(const std::string& filename) const;

  // Empty on failure.
  std::vector<std::uint8_t> getDataFromFile(const std::string& filename) const;
  std::string getStringFromFile(const std::string& filename) const;
  // The same with a ceiling for the file's kind: a larger file is refused from its size,
  // before anything is read, with one log line, and reads as missing.
  std::vector<std::uint8_t> getDataFromFile(const std::string& filename, std::size_t maxBytes) const;
  std::string getStringFromFile(const std::string& filename, std::size_t maxBytes) const;
  // The last byte alone, read at the file's end (a face picture carries its offset there):
  // 0 to 255, or -1 when the file is missing or empty.
  int getLastByte(const std::string& filename) const;

  // Writes a temporary file beside the target and renames it over the target, so a
  // reader never sees half a file. False on failure, with the old file untouched.
  bool writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& fullPath) const;
  bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
  bool writeBytesToFile(const void* bytes, std::size_t size, const std::string& fullPath) const;

  // A relative name with no ".." part: put under a folder, it stays inside it. Names
  // that come from outside (archives, sheets) are checked with it.
  static bool isRelativeInside(const std::string& name);

  bool createDirectory(const std::string& path) const;  // with parents
  bool removeFile(const std::string& fullPath) const;
  bool renameFile(const std::string& fromPath, const std::string& toPath) const;

 private:
  FileUtils();
  std::string resolve(const std::string& name, bool wantDirectory) const;

  mutable std::mutex _mutex;
  std::vector<std::string> _searchPaths;
  std::string _writablePath;
};

}  // namespace engine
