#pragma once
#include <cstddef>
#include <memory>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace engine {

namespace detail {
class CurlWorker;
struct HttpClientToken;
}  // namespace detail

// Sends requests on a worker thread and hands each answer to its request's
// callback on the main thread, through the main-thread queue.
class HttpClient {
 public:
  // Main thread only, like everything here.
  static HttpClient* getInstance();
  // The client if one exists, without making one.
  static HttpClient* getInstanceIfAny();
  // Cancels what is in flight; no callback of this client fires afterwards,
  // not even one already queued.
  static void destroyInstance();

  void send(const std::shared_ptr<HttpRequest>& request);

  // Both stay finite: a value that is not above zero is refused.
  void setTimeoutForConnect(double seconds);
  double getTimeoutForConnect() const { return _connectTimeout; }
  void setTimeoutForRead(double seconds);
  double getTimeoutForRead() const { return _readTimeout; }

  // Requests sent whose answer has not reached its callback yet.
  size_t inFlight() const;

  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

 private:
  HttpClient();

  std::shared_ptr<detail::HttpClientToken> _token;
  std::unique_ptr<detail::CurlWorker> _worker;
  double _connectTimeout = 10.0;
  double _readTimeout = 30.0;
};

}  // namespace engine
