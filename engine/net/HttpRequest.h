#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

// One HTTP exchange, shared between its sender and the client while in flight.
class HttpRequest {
 public:
  enum class Type { GET, POST };
  // Runs on the main thread with the answer, whatever its outcome.
  using ResponseCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

  void setRequestType(Type type) { _type = type; }
  Type getRequestType() const { return _type; }

  void setUrl(const std::string& url) { _url = url; }
  const std::string& getUrl() const { return _url; }

  // The body is sent exactly as given, with no encoding.
  void setRequestData(const char* data, size_t size) {
    if (data) {
      _data.assign(data, data + size);
    } else {
      _data.clear();
    }
  }
  const std::vector<char>& getRequestData() const { return _data; }

  void setTag(const std::string& tag) { _tag = tag; }
  const std::string& getTag() const { return _tag; }

  // The longest answer body taken: the transfer stops as soon as more arrives (or the
  // answer declares more), and the request fails with an empty body. Each kind of
  // request sets its own; the default suits a small answer.
  static constexpr size_t kDefaultMaxResponseSize = 1u << 20;
  void setMaxResponseSize(size_t bytes) { _maxResponseSize = bytes; }
  size_t getMaxResponseSize() const { return _maxResponseSize; }

  void setResponseCallback(ResponseCallback callback) { _callback = std::move(callback); }
  const ResponseCallback& getResponseCallback() const { return _callback; }

 private:
  Type _type = Type::GET;
  std::string _url;
  std::vector<char> _data;
  std::string _tag;
  size_t _maxResponseSize = kDefaultMaxResponseSize;
  ResponseCallback _callback;
};

}  // namespace engine
