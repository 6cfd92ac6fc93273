#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

// The answer to one HttpRequest. Succeeded means the transfer completed with
// a 2xx status; the body is kept either way, unless it was over the request's
// ceiling (then it is empty and tooLarge is set).
class HttpResponse {
 public:
  explicit HttpResponse(std::shared_ptr<HttpRequest> request) : _request(std::move(request)) {}

  HttpRequest* getHttpRequest() const { return _request.get(); }

  bool isSucceed() const { return _succeeded; }
  long getResponseCode() const { return _responseCode; }
  const std::vector<char>& getResponseData() const { return _responseData; }
  std::vector<char>& getResponseData() { return _responseData; }
  const std::string& getErrorBuffer() const { return _errorText; }
  bool isTooLarge() const { return _tooLarge; }

  void setSucceed(bool succeeded) { _succeeded = succeeded; }
  void setResponseCode(long code) { _responseCode = code; }
  void setErrorBuffer(const std::string& text) { _errorText = text; }
  void setTooLarge(bool tooLarge) { _tooLarge = tooLarge; }

 private:
  std::shared_ptr<HttpRequest> _request;
  bool _succeeded = false;
  bool _tooLarge = false;
  long _responseCode = 0;
  std::vector<char> _responseData;
  std::string _errorText;
};

}  // namespace engine
