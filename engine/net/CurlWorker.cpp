/*
 * Runs HTTP transfers on one background thread around a curl multi handle. add() queues a transfer
 * under _mutex and wakes the thread; run() takes the queue, starts each transfer and calls
 * finish() with the result. After construction the worker thread does the transfer work on the
 * multi handle, while other threads use it only to wake the poll.
 */
#include "engine/net/CurlWorker.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {
namespace detail {
namespace {

void initCurlOnce() {
  // Both constructors come through here, possibly on different threads; the flag makes the global
  // setup run once.
  static std::once_flag once;
  std::call_once(once, [] {
    CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK) engine::log("curl_global_init failed: %s", curl_easy_strerror(result));
  });
}

}  // namespace

CurlTransfer::CurlTransfer() {
  initCurlOnce();
  _easy = curl_easy_init();
  if (!_easy) return;
  // Keeps curl from using signals for timeouts, which do not mix with threads.
  curl_easy_setopt(_easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(_easy, CURLOPT_ERRORBUFFER, _errorBuffer);
  // Addresses come from service answers: never let one reach local files.
  curl_easy_setopt(_easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A proxy set in the environment must not capture loopback traffic.
  curl_easy_setopt(_easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
}

CurlTransfer::~CurlTransfer() {
  // The handle goes first because it still points to the header list.
  if (_easy) curl_easy_cleanup(_easy);
  if (_headers) curl_slist_free_all(_headers);
}

// Takes ownership of the list. curl stores just the pointer, so the list has to live as long as
// the handle uses it.
void CurlTransfer::setHeaders(curl_slist* headers) {
  if (_headers) curl_slist_free_all(_headers);
  _headers = headers;
  curl_easy_setopt(_easy, CURLOPT_HTTPHEADER, _headers);
}

long CurlTransfer::responseCode() const {
  long code = 0;
  if (curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) return 0;
  return code;
}

std::string CurlTransfer::errorText(CURLcode result) const {
  // curl's detailed message is preferred; the generic text for the code serves when the buffer is
  // empty.
  if (_errorBuffer[0] != '\0') return _errorBuffer;
  return curl_easy_strerror(result);
}

CurlWorker::CurlWorker() {
  initCurlOnce();
  _multi = curl_multi_init();
  if (!_multi) {
    engine::log("curl_multi_init failed: no network transfers");
    return;
  }
  _thread = std::thread([this] { run(); });
}

CurlWorker::~CurlWorker() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
  }
  // Ends the poll at once instead of after up to a second. The join must precede the cleanup, as
  // the thread uses _multi until it exits.
  if (_multi) curl_multi_wakeup(_multi);
  if (_thread.joinable()) _thread.join();
  _incoming.clear();
  if (_multi) curl_multi_cleanup(_multi);
}

void CurlWorker::add(std::unique_ptr<CurlTransfer> transfer) {
  if (!transfer) return;
  if (!_multi) {
    // Without a multi handle there is no thread, so finish() runs on the caller's.
    transfer->finish(CURLE_FAILED_INIT);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stopping) return;
    _incoming.push_back(std::move(transfer));
  }
  curl_multi_wakeup(_multi);
}

void CurlWorker::run() {
  std::vector<std::unique_ptr<CurlTransfer>> active;
  for (;;) {
    std::vector<std::unique_ptr<CurlTransfer>> incoming;
    {
      std::lock_guard<std::mutex> lock(_mutex);
      if (_stopping) break;
      // Swapped out so that begin() and finish() run without the lock.
      incoming.swap(_incoming);
    }
    for (auto& transfer : incoming) {
      if (!transfer->easy()) {
        transfer->finish(CURLE_FAILED_INIT);
        continue;
      }
      // A transfer whose begin() returns false is dropped without a finish() call.
      if (!transfer->begin()) continue;
      if (curl_multi_add_handle(_multi, transfer->easy()) != CURLM_OK) {
        transfer->finish(CURLE_FAILED_INIT);
        continue;
      }
      active.push_back(std::move(transfer));
    }

    int running = 0;
    curl_multi_perform(_multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(_multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      // Copied out first: the message is no longer valid once its handle is removed.
      CURL* easy = msg->easy_handle;
      CURLcode result = msg->data.result;
      curl_multi_remove_handle(_multi, easy);
      auto it = std::find_if(active.begin(), active.end(),
                             [easy](const std::unique_ptr<CurlTransfer>& t) { return t->easy() == easy; });
      if (it == active.end()) continue;
      (*it)->finish(result);
      active.erase(it);
    }
    // Returns early on socket activity, on curl's own timers and on wakeup.
    curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
  }
  // Handles must leave the multi handle before the transfers' destructors clean them up. Transfers
  // stopped here get no finish() call.
  for (auto& transfer : active) curl_multi_remove_handle(_multi, transfer->easy());
  active.clear();
}

}  // namespace detail
}  // namespace engine
