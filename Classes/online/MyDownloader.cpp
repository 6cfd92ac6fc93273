/*
 * Fetches one ZIP archive into a folder, unpacks it there on a detached thread and hands the
 * outcome back to the main thread. download() sets up the callbacks and starts the transfer; its
 * success starts the worker, which posts a single result. What must outlive the object sits in
 * Shared, held by shared_ptr in the worker and the queued reports. Clearing the delegate there is
 * how the destructor and pause() silence reports still to come.
 */
#include "online/MyDownloader.h"

#include <thread>

#include "engine/base/Log.h"
#include "engine/net/Downloader.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/ZipUnpacker.h"


MyDownloader::MyDownloader(const std::string& url, const std::string& storagePath)
    : _downloader(std::make_unique<engine::Downloader>()), _shared(std::make_shared<Shared>()) {
  _shared->url = url;
  _shared->storagePath = storagePath;
  // Later code joins folder and file name directly, so "ssl" becomes "ssl/". An empty path stays
  // empty, since a lone slash would mean the root folder.
  if (!_shared->storagePath.empty() && _shared->storagePath.back() != '/') _shared->storagePath += '/';
}

MyDownloader::~MyDownloader() {
  // A worker still running finds no one to report to.
  _shared->delegate = nullptr;
}

void MyDownloader::setDelegate(MyDownloaderDelegate* delegate) { _shared->delegate = delegate; }

// "x/y/a.zip" gives "a.zip"; without a slash the whole text is the name.
std::string MyDownloader::archiveFileName(const std::string& url) {
  size_t slash = url.rfind('/');
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

bool MyDownloader::createDirectory(const char* path) { return path && engine::ZipUnpacker::makeFolder(path); }

void MyDownloader::download() {
  // pause() destroys the transfer object, so a paused downloader cannot be started again.
  if (!_downloader) {
    engine::log("MyDownloader: download after pause ignored");
    return;
  }
  std::shared_ptr<Shared> shared = _shared;
  const std::string& folder = shared->storagePath;
  if (!createDirectory(folder.c_str())) {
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
    // 300 of 1200 bytes reports 25. The cast cuts the fraction off, so 99.9 reports 99.
    float percent = static_cast<float>(totalReceived) * 100.0f / static_cast<float>(totalExpected);
    shared->delegate->onProgress(static_cast<int>(percent));
  };
  _downloader->onFileTaskSuccess = [this](const engine::DownloadTask&) {
    // At most one worker starts per object; two would unpack and delete the same archive.
    if (_workerStarted) return;
    _workerStarted = true;
    std::shared_ptr<Shared> forWorker = _shared;
    // Set before the thread exists, so a pause() arriving before the worker runs is already
    // refused.
    forWorker->unpacking = true;
    std::thread([forWorker] { downloadAndUncompress(forWorker); }).detach();
  };
  _downloader->onTaskError = [shared](const engine::DownloadTask&, int, int, const std::string&) {
    if (shared->delegate) shared->delegate->onError(ERROR_DOWNLOAD);
  };
  _downloader->createDownloadFileTask(shared->url, shared->storagePath + fileName, "", kMaxArchiveBytes);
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
  // Cleared before the post: a pause() that comes before the queued report runs then succeeds and
  // drops it.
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

// Unpacks on the calling thread and returns the result instead of reporting to the delegate.
bool MyDownloader::uncompress(const std::string& fileName) {
  _shared->unpacking = true;
  bool ok = uncompressArchive(*_shared, fileName);
  _shared->unpacking = false;
  return ok;
}

bool MyDownloader::uncompressArchive(Shared& shared, const std::string& fileName) {
  const std::string archive = shared.storagePath + fileName;
  const engine::ZipUnpacker::Result result = engine::ZipUnpacker::unpack(archive, shared.storagePath);
  if (result == engine::ZipUnpacker::Result::CannotOpen) {
    engine::log("can not open downloaded zip file %s", archive.c_str());
  } else if (result == engine::ZipUnpacker::Result::CannotReadIndex) {
    engine::log("can not read file global info of %s", archive.c_str());
  }
  // The archive goes whatever the result, but only after unpacking has finished with it.
  engine::FileUtils::getInstance().removeFile(archive);
  return result == engine::ZipUnpacker::Result::Unpacked;
}
