#include "engine/net/Downloader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/net/CurlWorker.h"
#include "engine/net/Lifetime.h"

namespace engine {
namespace {

constexpr long kConnectTimeoutMs = 10000;
// A transfer that moves no byte for this long is given up.
constexpr long kStallSeconds = 30;

using Token = detail::Lifetime<Downloader>;
using TokenPtr = std::shared_ptr<Token>;
using TaskPtr = std::shared_ptr<const DownloadTask>;

// Bytes seen by the worker and bytes already reported, so that one queued
// report covers everything that arrived before it runs.
struct Progress {
  std::mutex mutex;
  int64_t received = 0;
  int64_t reported = 0;
  int64_t total = -1;
  bool queued = false;
};

void postError(const TokenPtr& token, const TaskPtr& task, int code, int internal, const std::string& text) {
  engine::log("Downloader: %s failed: %s", task->requestURL.c_str(), text.c_str());
  detail::postWhileAlive(token, [task, code, internal, text](Downloader& downloader) {
    // A copy, so that the callback may destroy the downloader.
    auto callback = downloader.onTaskError;
    if (callback) callback(*task, code, internal, text);
  });
}

class DownloadTransfer : public detail::CurlTransfer {
 public:
  DownloadTransfer(TaskPtr task, TokenPtr token)
      : _task(std::move(task)), _token(std::move(token)), _tempPath(_task->storagePath + ".part") {
    CURL* easy = this->easy();
    if (!easy) return;
    curl_easy_setopt(easy, CURLOPT_URL, _task->requestURL.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &DownloadTransfer::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  }

  // Cancelled (or never started): leave nothing behind.
  ~DownloadTransfer() override { discardFile(); }

  bool begin() override {
    _file = std::fopen(_tempPath.c_str(), "wb");
    if (!_file) {
      int err = errno;
      postError(_token, _task, Downloader::ERROR_FILE, err,
                "can not open " + _tempPath + ": " + std::strerror(err));
      return false;
    }
    return true;
  }

  void finish(CURLcode result) override {
    if (!easy()) {
      postError(_token, _task, Downloader::ERROR_NETWORK, CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
      return;
    }
    long status = responseCode();
    if (_tooLarge) {
      discardFile();
      postError(_token, _task, Downloader::ERROR_TOO_LARGE, 0,
                "file over " + std::to_string(_task->maxBytes) + " bytes, stopped");
      return;
    }
    if (_writeErrno != 0) {
      discardFile();
      postError(_token, _task, Downloader::ERROR_FILE, _writeErrno,
                "can not write " + _tempPath + ": " + std::strerror(_writeErrno));
      return;
    }
    if (result != CURLE_OK) {
      discardFile();
      postError(_token, _task, Downloader::ERROR_NETWORK, result, errorText(result));
      return;
    }
    if (status < 200 || status >= 300) {
      discardFile();
      postError(_token, _task, Downloader::ERROR_HTTP_STATUS, static_cast<int>(status),
                "HTTP status " + std::to_string(status));
      return;
    }
    FILE* file = _file;
    _file = nullptr;
    // A failed close can mean the data never reached the disk.
    if (std::fclose(file) != 0 || std::rename(_tempPath.c_str(), _task->storagePath.c_str()) != 0) {
      int err = errno;
      std::remove(_tempPath.c_str());
      postError(_token, _task, Downloader::ERROR_FILE, err,
                "can not store " + _task->storagePath + ": " + std::strerror(err));
      return;
    }
    auto task = _task;
    detail::postWhileAlive(_token, [task](Downloader& downloader) {
      auto callback = downloader.onFileTaskSuccess;
      if (callback) callback(*task);
    });
  }

 private:
  static size_t onData(char* data, size_t size, size_t count, void* self) {
    return static_cast<DownloadTransfer*>(self)->write(data, size * count);
  }

  size_t write(const char* data, size_t bytes) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
    // Error answers count too: nothing may stream without end. A short return stops it.
    if (length > _task->maxBytes || static_cast<int64_t>(bytes) > _task->maxBytes - _bodyBytes) {
      _tooLarge = true;
      return 0;
    }
    _bodyBytes += static_cast<int64_t>(bytes);
    long status = responseCode();
    // The body of an error answer is not the file.
    if (status < 200 || status >= 300) return bytes;
    if (std::fwrite(data, 1, bytes, _file) != bytes) {
      _writeErrno = errno != 0 ? errno : EIO;
      return 0;  // aborts the transfer
    }
    bool post = false;
    {
      std::lock_guard<std::mutex> lock(_progress->mutex);
      _progress->received += static_cast<int64_t>(bytes);
      _progress->total = length >= 0 ? static_cast<int64_t>(length) : -1;
      post = !_progress->queued;
      _progress->queued = true;
    }
    if (post) postProgress();
    return bytes;
  }

  void postProgress() {
    auto task = _task;
    auto progress = _progress;
    detail::postWhileAlive(_token, [task, progress](Downloader& downloader) {
      int64_t received, delta, total;
      {
        std::lock_guard<std::mutex> lock(progress->mutex);
        received = progress->received;
        delta = received - progress->reported;
        progress->reported = received;
        total = progress->total;
        progress->queued = false;
      }
      if (delta <= 0) return;
      auto callback = downloader.onTaskProgress;
      if (callback) callback(*task, delta, received, total);
    });
  }

  void discardFile() {
    if (!_file) return;
    std::fclose(_file);
    _file = nullptr;
    std::remove(_tempPath.c_str());
  }

  TaskPtr _task;
  TokenPtr _token;
  std::string _tempPath;
  std::FILE* _file = nullptr;
  int _writeErrno = 0;
  int64_t _bodyBytes = 0;
  bool _tooLarge = false;
  std::shared_ptr<Progress> _progress = std::make_shared<Progress>();
};

}  // namespace

Downloader::Downloader()
    : _token(std::make_shared<Token>(this)), _worker(std::make_unique<detail::CurlWorker>()) {}

Downloader::~Downloader() {
  // First, so that callbacks already queued are dropped.
  _token->end();
  // Joins the worker; cancelled transfers remove their temporary files.
  _worker.reset();
}

std::shared_ptr<const DownloadTask> Downloader::createDownloadFileTask(const std::string& url,
                                                                       const std::string& storagePath,
                                                                       const std::string& identifier,
                                                                       int64_t maxBytes) {
  auto task = std::make_shared<DownloadTask>();
  task->identifier = identifier;
  task->requestURL = url;
  task->storagePath = storagePath;
  task->maxBytes = maxBytes > 0 ? maxBytes : kDefaultMaxBytes;
  if (storagePath.empty()) {
    postError(_token, task, ERROR_FILE, EINVAL, "no storage path");
    return task;
  }
  _worker->add(std::make_unique<DownloadTransfer>(task, _token));
  return task;
}

}  // namespace engine
