#include "engine/net/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/net/CurlWorker.h"
#include "engine/net/Lifetime.h"

namespace engine {
namespace detail {

// The client's life, and the requests sent whose answer has not called back yet.
struct HttpClientToken : Lifetime<HttpClient> {
  using Lifetime::Lifetime;
  std::atomic<size_t> inFlight{0};
};

}  // namespace detail

namespace {

std::unique_ptr<HttpClient>& instanceSlot() {
  static std::unique_ptr<HttpClient> instance;
  return instance;
}

// Capped so that the conversion cannot overflow; a week is beyond any real use.
long toMilliseconds(double seconds) { return std::max(1L, std::lround(std::min(seconds, 604800.0) * 1000.0)); }

class HttpTransfer : public detail::CurlTransfer {
 public:
  HttpTransfer(std::shared_ptr<HttpRequest> request, std::shared_ptr<detail::HttpClientToken> token,
               double connectTimeout, double readTimeout)
      : _request(std::move(request)),
        _token(std::move(token)),
        _body(_request->getRequestData()),
        _maxBody(_request->getMaxResponseSize()),
        _response(std::make_shared<HttpResponse>(_request)) {
    CURL* easy = this->easy();
    if (!easy) return;
    curl_easy_setopt(easy, CURLOPT_URL, _request->getUrl().c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, toMilliseconds(connectTimeout));
    // The read time-out starts once connected, so the whole exchange is bounded by both.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, toMilliseconds(connectTimeout + readTimeout));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (_request->getRequestType() == HttpRequest::Type::POST) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, _body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.size()));
      curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
      // No 100-continue round trip: servers that ignore it would stall the body.
      if (headers) headers = curl_slist_append(headers, "Expect:");
      setHeaders(headers);
    } else {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
  }

  void finish(CURLcode result) override {
    long status = easy() ? responseCode() : 0;
    _response->setResponseCode(status);
    if (_tooLarge) {
      std::vector<char>().swap(_response->getResponseData());
      _response->setSucceed(false);
      _response->setTooLarge(true);
      _response->setErrorBuffer("answer over " + std::to_string(_maxBody) + " bytes");
      engine::log("HttpClient: %.200s: answer over %zu bytes, stopped", _request->getUrl().c_str(), _maxBody);
      deliver();
      return;
    }
    bool succeeded = result == CURLE_OK && status >= 200 && status < 300;
    _response->setSucceed(succeeded);
    if (result != CURLE_OK) {
      _response->setErrorBuffer(errorText(result));
    } else if (!succeeded) {
      _response->setErrorBuffer("HTTP status " + std::to_string(status));
    }
    if (!succeeded) {
      engine::log("HttpClient: %s failed: %s", _request->getUrl().c_str(),
                  _response->getErrorBuffer().c_str());
    }
    deliver();
  }

 private:
  void deliver() {
    auto response = _response;
    detail::postWhileAlive(_token, [token = _token, response](HttpClient& client) {
      --token->inFlight;
      const auto& callback = response->getHttpRequest()->getResponseCallback();
      if (callback) callback(&client, response.get());
    });
  }

  // Runs as the body arrives: a short return stops the transfer.
  static size_t onData(char* data, size_t size, size_t count, void* self) {
    return static_cast<HttpTransfer*>(self)->take(data, size * count);
  }

  size_t take(const char* data, size_t bytes) {
    auto& body = _response->getResponseData();
    if (!_sawData) {
      _sawData = true;
      curl_off_t declared = -1;
      if (curl_easy_getinfo(easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared) != CURLE_OK) declared = -1;
      if (declared > 0 && static_cast<uint64_t>(declared) > _maxBody) {
        _tooLarge = true;
        return 0;
      }
      // Room for the whole answer at once: no copies while it grows.
      if (declared > 0) body.reserve(static_cast<size_t>(declared));
    }
    if (bytes > _maxBody - body.size()) {
      _tooLarge = true;
      return 0;
    }
    body.insert(body.end(), data, data + bytes);
    return bytes;
  }

  std::shared_ptr<HttpRequest> _request;
  std::shared_ptr<detail::HttpClientToken> _token;
  // Own copy: the sender may change its request while this one is in flight.
  std::vector<char> _body;
  size_t _maxBody;
  bool _sawData = false;
  bool _tooLarge = false;
  std::shared_ptr<HttpResponse> _response;
};

}  // namespace

HttpClient* HttpClient::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) slot.reset(new HttpClient());
  return slot.get();
}

HttpClient* HttpClient::getInstanceIfAny() { return instanceSlot().get(); }

void HttpClient::destroyInstance() { instanceSlot().reset(); }

HttpClient::HttpClient()
    : _token(std::make_shared<detail::HttpClientToken>(this)), _worker(std::make_unique<detail::CurlWorker>()) {}

HttpClient::~HttpClient() {
  // First, so that answers already queued are dropped.
  _token->end();
  _worker.reset();
}

void HttpClient::send(const std::shared_ptr<HttpRequest>& request) {
  if (!request) {
    engine::log("HttpClient: send without a request ignored");
    return;
  }
  ++_token->inFlight;
  _worker->add(std::make_unique<HttpTransfer>(request, _token, _connectTimeout, _readTimeout));
}

void HttpClient::setTimeoutForConnect(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    engine::log("HttpClient: connect time-out %f refused", seconds);
    return;
  }
  _connectTimeout = seconds;
}

void HttpClient::setTimeoutForRead(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    engine::log("HttpClient: read time-out %f refused", seconds);
    return;
  }
  _readTimeout = seconds;
}

size_t HttpClient::inFlight() const { return _token->inFlight; }

}  // namespace engine
