#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

namespace detail {
class CurlWorker;
template <typename Owner>
class Lifetime;
}  // namespace detail

struct DownloadTask {
  std::string identifier;
  std::string requestURL;
  std::string storagePath;
  // The largest file taken: past it the transfer stops and nothing is kept.
  int64_t maxBytes = 0;
};

// Fetches files on a worker thread. A file appears under its target name only
// once it is complete; callbacks run on the main thread. Destroying the
// downloader cancels its tasks and no callback fires afterwards.
class Downloader {
 public:
  enum ErrorCode : int {
    ERROR_NETWORK = 1,      // internal code: the curl result
    ERROR_HTTP_STATUS = 2,  // internal code: the HTTP status
    ERROR_FILE = 3,         // internal code: errno
    ERROR_TOO_LARGE = 4,    // internal code: 0
  };

  // For a task given no ceiling of its own.
  static constexpr int64_t kDefaultMaxBytes = int64_t{64} << 20;

  Downloader();
  ~Downloader();
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  std::shared_ptr<const DownloadTask> createDownloadFileTask(const std::string& url,
                                                             const std::string& storagePath,
                                                             const std::string& identifier = "",
                                                             int64_t maxBytes = kDefaultMaxBytes);

  // totalExpected is -1 when the server does not say how long the file is.
  std::function<void(const DownloadTask& task, int64_t bytesReceived, int64_t totalReceived,
                     int64_t totalExpected)>
      onTaskProgress;
  std::function<void(const DownloadTask& task)> onFileTaskSuccess;
  std::function<void(const DownloadTask& task, int errorCode, int internalCode, const std::string& errorText)>
      onTaskError;

 private:
  std::shared_ptr<detail::Lifetime<Downloader>> _token;
  std::unique_ptr<detail::CurlWorker> _worker;
};

}  // namespace engine
