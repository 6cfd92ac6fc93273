#pragma once
#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace detail {

// One libcurl transfer. The worker owns it from add() on; begin() and
// finish() run on the worker thread. A transfer destroyed without finish()
// was cancelled and must report nothing.
class CurlTransfer {
 public:
  CurlTransfer();
  virtual ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* easy() const { return _easy; }

  // Last chance to fail before the transfer starts; false means it has
  // already reported its failure and is dropped.
  virtual bool begin() { return true; }
  virtual void finish(CURLcode result) = 0;

 protected:
  void setHeaders(curl_slist* headers);
  long responseCode() const;
  std::string errorText(CURLcode result) const;

 private:
  CURL* _easy = nullptr;
  curl_slist* _headers = nullptr;
  char _errorBuffer[CURL_ERROR_SIZE] = {};
};

// Runs transfers on one thread over a curl multi handle. Destroying it stops
// the thread at once and drops whatever is still running.
class CurlWorker {
 public:
  CurlWorker();
  ~CurlWorker();
  CurlWorker(const CurlWorker&) = delete;
  CurlWorker& operator=(const CurlWorker&) = delete;

  // Any thread.
  void add(std::unique_ptr<CurlTransfer> transfer);

 private:
  void run();

  CURLM* _multi = nullptr;
  std::mutex _mutex;
  std::vector<std::unique_ptr<CurlTransfer>> _incoming;
  bool _stopping = false;
  std::thread _thread;
};

}  // namespace detail
}  // namespace engine
