#include "online/MyDownloader.h"

#include <sys/stat.h>
#include <unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/net/Downloader.h"
#include "engine/platform/MainThreadQueue.h"

namespace {

bool makeFolder(const std::string& path) {
  if (path.empty()) return false;
  // The process's file-creation mask applies, as for any folder the app makes.
  if (mkdir(path.c_str(), 0777) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

constexpr size_t kBufferSize = 8192;
constexpr size_t kMaxFileName = 512;

// An entry may only land inside the storage folder.
bool isSafeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// Makes every folder on the way to the entry's file.
bool makeParentFolders(const std::string& storagePath, const std::string& name) {
  for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
    std::string folder = storagePath + name.substr(0, slash);
    struct stat info;
    if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    engine::log("create directory %s", folder.c_str());
    if (!makeFolder(folder)) {
      engine::log("can not create directory %s", folder.c_str());
      return false;
    }
  }
  return true;
}

// Copies the open current entry into target; false on any read or write error.
bool copyEntry(unzFile zip, const std::string& name, const std::string& target, char* buffer) {
  FILE* out = std::fopen(target.c_str(), "wb");
  if (!out) {
    engine::log("can not open destination file %s", target.c_str());
    return false;
  }
  bool ok = true;
  for (;;) {
    int read = unzReadCurrentFile(zip, buffer, kBufferSize);
    if (read < 0) {
      engine::log("can not read zip file %s, error code is %d", name.c_str(), read);
      ok = false;
      break;
    }
    if (read == 0) break;
    if (std::fwrite(buffer, 1, static_cast<size_t>(read), out) != static_cast<size_t>(read)) {
      engine::log("can not write destination file %s", target.c_str());
      ok = false;
      break;
    }
  }
  if (std::fclose(out) != 0) {
    engine::log("can not write destination file %s", target.c_str());
    ok = false;
  }
  return ok;
}

}  // namespace

MyDownloader::MyDownloader(const std::string& url, const std::string& storagePath)
    : _downloader(std::make_unique<engine::Downloader>()), _shared(std::make_shared<Shared>()) {
  _shared->url = url;
  _shared->storagePath = storagePath;
  if (!_shared->storagePath.empty() && _shared->storagePath.back() != '/') _shared->storagePath += '/';
}

MyDownloader::~MyDownloader() {
  // A worker still running finds no one to report to.
  _shared->delegate = nullptr;
}

void MyDownloader::setDelegate(MyDownloaderDelegate* delegate) { _shared->delegate = delegate; }

std::string MyDownloader::archiveFileName(const std::string& url) {
  size_t slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

bool MyDownloader::createDirectory(const char* path) { return path && makeFolder(path); }

void MyDownloader::download() {
  if (!_downloader) {
    engine::log("MyDownloader: download after pause ignored");
    return;
  }
  std::shared_ptr<Shared> shared = _shared;
  const std::string& folder = shared->storagePath;
  if (!makeFolder(folder)) {
    engine::log("can not create directory %s", folder.c_str());
    // Reported like a failed download, so the caller is never left waiting.
    engine::MainThreadQueue::getInstance().post([shared] {
      if (shared->delegate) shared->delegate->onError(ERROR_DOWNLOAD);
    });
    return;
  }
  std::string fileName = archiveFileName(shared->url);
  _downloader->onTaskProgress = [shared](const engine::DownloadTask&, int64_t, int64_t totalReceived,
                                         int64_t totalExpected) {
    // The total is unknown (-1) when the server does not send a length.
    if (!shared->delegate || totalExpected <= 0) return;
    float percent = static_cast<float>(totalReceived) * 100.0f / static_cast<float>(totalExpected);
    shared->delegate->onProgress(static_cast<int>(percent));
  };
  _downloader->onFileTaskSuccess = [this](const engine::DownloadTask&) {
    if (_workerStarted) return;
    _workerStarted = true;
    std::shared_ptr<Shared> forWorker = _shared;
    forWorker->unpacking = true;
    std::thread([forWorker] { downloadAndUncompress(forWorker); }).detach();
  };
  _downloader->onTaskError = [shared](const engine::DownloadTask&, int, int, const std::string&) {
    if (shared->delegate) shared->delegate->onError(ERROR_DOWNLOAD);
  };
  _downloader->createDownloadFileTask(shared->url, shared->storagePath + fileName, "");
}

bool MyDownloader::pause() {
  if (_shared->unpacking) return _isPaused;
  _isPaused = true;
  _downloader.reset();
  // A result already handed to the main thread is dropped too.
  _shared->delegate = nullptr;
  return true;
}

void MyDownloader::downloadAndUncompress(const std::shared_ptr<Shared>& shared) {
  bool ok = uncompressArchive(*shared, archiveFileName(shared->url));
  shared->unpacking = false;
  engine::MainThreadQueue::getInstance().post([shared, ok] {
    if (!shared->delegate) return;
    if (ok) {
      shared->delegate->onSuccess();
    } else {
      shared->delegate->onError(ERROR_UNCOMPRESS);
    }
  });
}

bool MyDownloader::uncompress(const std::string& fileName) {
  _shared->unpacking = true;
  bool ok = uncompressArchive(*_shared, fileName);
  _shared->unpacking = false;
  return ok;
}

bool MyDownloader::uncompressArchive(Shared& shared, const std::string& fileName) {
  const std::string& storagePath = shared.storagePath;
  const std::string archive = storagePath + fileName;
  unzFile zip = unzOpen(archive.c_str());
  if (!zip) {
    engine::log("can not open downloaded zip file %s", archive.c_str());
    std::remove(archive.c_str());
    return false;
  }
  unz_global_info globalInfo;
  if (unzGetGlobalInfo(zip, &globalInfo) != UNZ_OK) {
    engine::log("can not read file global info of %s", archive.c_str());
    unzClose(zip);
    std::remove(archive.c_str());
    return false;
  }

  engine::log("start uncompressing");
  // One buffer for the whole archive, however large.
  std::vector<char> buffer(kBufferSize);
  bool ok = true;
  for (uLong i = 0; i < globalInfo.number_entry; ++i) {
    unz_file_info fileInfo;
    char nameBuffer[kMaxFileName];
    if (unzGetCurrentFileInfo(zip, &fileInfo, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK) {
      engine::log("can not read file info");
      ok = false;
      break;
    }
    // A longer name is cut without its terminator; a name with a zero byte hides its tail.
    if (fileInfo.size_filename >= sizeof nameBuffer || std::strlen(nameBuffer) != fileInfo.size_filename) {
      engine::log("can not read file info");
      ok = false;
      break;
    }
    const std::string name(nameBuffer, fileInfo.size_filename);
    if (!isSafeEntryName(name)) {
      engine::log("refused entry %s outside the folder", name.c_str());
      ok = false;
      break;
    }
    const std::string target = storagePath + name;
    if (name.back() == '/') {
      if (!makeFolder(target)) {
        engine::log("can not create directory %s", target.c_str());
        ok = false;
        break;
      }
    } else {
      if (!makeParentFolders(storagePath, name)) {
        ok = false;
        break;
      }
      if (unzOpenCurrentFile(zip) != UNZ_OK) {
        engine::log("can not open file %s", name.c_str());
        ok = false;
        break;
      }
      bool copied = copyEntry(zip, name, target, buffer.data());
      // Closing checks the entry's checksum.
      int closed = unzCloseCurrentFile(zip);
      if (closed != UNZ_OK && copied) {
        engine::log("can not read zip file %s, error code is %d", name.c_str(), closed);
        copied = false;
      }
      if (!copied) {
        ok = false;
        break;
      }
    }
    if (i + 1 < globalInfo.number_entry && unzGoToNextFile(zip) != UNZ_OK) {
      engine::log("can not read next file");
      ok = false;
      break;
    }
  }
  unzClose(zip);
  std::remove(archive.c_str());
  return ok;
}
