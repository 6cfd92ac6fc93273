#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

namespace detail {
class CurlWorker;
struct DownloaderToken;
}  // namespace detail

struct DownloadTask {
  std::string identifier;
  std::string requestURL;
  std::string storagePath;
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
  };

  Downloader();
  ~Downloader();
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  std::shared_ptr<const DownloadTask> createDownloadFileTask(const std::string& url,
                                                             const std::string& storagePath,
                                                             const std::string& identifier = "");

  // totalExpected is -1 when the server does not say how long the file is.
  std::function<void(const DownloadTask& task, int64_t bytesReceived, int64_t totalReceived,
                     int64_t totalExpected)>
      onTaskProgress;
  std::function<void(const DownloadTask& task)> onFileTaskSuccess;
  std::function<void(const DownloadTask& task, int errorCode, int internalCode, const std::string& errorText)>
      onTaskError;

 private:
  std::shared_ptr<detail::DownloaderToken> _token;
  std::unique_ptr<detail::CurlWorker> _worker;
};

}  // namespace engine
