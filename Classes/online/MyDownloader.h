#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Downloader;
}

class MyDownloaderDelegate;

// Downloads one ZIP archive into a storage folder and unpacks it there on a
// detached worker. Every report reaches the delegate on the main thread; none
// arrives once the downloader is destroyed or paused.
class MyDownloader {
 public:
  enum ErrorCode {
    ERROR_DOWNLOAD = 1,
    ERROR_UNCOMPRESS = 2,
  };

  // The archive holds a few certificate files (a whole bundle is a few hundred KB);
  // a download past this stops and its partial file is deleted.
  static constexpr int64_t kMaxArchiveBytes = int64_t{4} << 20;

  MyDownloader(const std::string& url, const std::string& storagePath);
  ~MyDownloader();
  MyDownloader(const MyDownloader&) = delete;
  MyDownloader& operator=(const MyDownloader&) = delete;

  void setDelegate(MyDownloaderDelegate* delegate);
  void download();
  // False while the archive is being unpacked: that cannot be stopped.
  bool pause();

  // True when the folder was made or already is one.
  static bool createDirectory(const char* path);

  // Unpacks storage folder + fileName into the storage folder, whole or not at
  // all, and deletes the archive. Runs on the worker; tests call it directly.
  bool uncompress(const std::string& fileName);

 private:
  // What the worker and the queued reports share; the worker never touches the
  // downloader itself, which may be gone before it ends.
  struct Shared {
    std::string url;
    std::string storagePath;
    std::atomic<bool> unpacking{false};
    MyDownloaderDelegate* delegate = nullptr;  // main thread only; cleared when the downloader goes
  };

  static void downloadAndUncompress(const std::shared_ptr<Shared>& shared);
  static bool uncompressArchive(Shared& shared, const std::string& fileName);
  static std::string archiveFileName(const std::string& url);

  std::unique_ptr<engine::Downloader> _downloader;
  std::shared_ptr<Shared> _shared;
  bool _isPaused = false;
  bool _workerStarted = false;
};

class MyDownloaderDelegate {
 public:
  virtual ~MyDownloaderDelegate() = default;
  virtual void onError(MyDownloader::ErrorCode code) = 0;
  virtual void onProgress(int percent) = 0;
  virtual void onSuccess() = 0;
};
