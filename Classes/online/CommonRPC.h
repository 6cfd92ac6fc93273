#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "online/MyDownloader.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

// The one client of the maker's service: the start-up request, the reports,
// the pictures the start-up answer names and the SSL file update. Main thread only.
class CommonRPC : public MyDownloaderDelegate {
 public:
  // The single instance, kept until the process ends; getInstance() makes it on first use.
  static CommonRPC* _instance;
  static CommonRPC* getInstance();

  CommonRPC();
  ~CommonRPC() override;
  CommonRPC(const CommonRPC&) = delete;
  CommonRPC& operator=(const CommonRPC&) = delete;

  void onError(MyDownloader::ErrorCode code) override;
  void onProgress(int percent) override;
  void onSuccess() override;

  // Hosts as "name[:port]", kept in the stored settings "service_host" (start-up
  // request and reports), "policy_host" (terms and privacy pages) and
  // "content_host" (SSL files); each defaults to kDefaultHost.
  static constexpr const char* kDefaultHost = "127.0.0.1:2021";

  // A real answer lists a handful of events and promotions. Each entry read may queue a
  // picture and show a popup, so a list is read only this far.
  static constexpr unsigned kMaxListEntries = 20;
  // What the fetched pictures may take in the writable folder, over every launch (none is
  // ever deleted). A real answer's are a dozen pictures of at most screen size, well under
  // 1 MB each as PNG: this leaves room for several times that, and no more.
  static constexpr uintmax_t kPictureBudgetBytes = 64u << 20;
  // The whole picture fetch of one answer, in the engine's seconds. A real answer's
  // pictures come in seconds; one transfer alone may take 40 s.
  static constexpr double kPictureFetchSeconds = 60.0;
  static std::string getServiceHost();
  static void setServiceHost(const std::string& host);
  static std::string getPolicyHost();
  static void setPolicyHost(const std::string& host);
  static std::string getContentHost();
  static void setContentHost(const std::string& host);

  void startNetwork(std::function<void(bool)> callback);
  void setCallback(std::function<void(bool)> callback);
  void requestInitData();
  void setUserAction(std::string action, std::string package, std::string os, std::string country, int home,
                     int list, int banner, int popup, std::string target);
  void setEventAction(std::string package, std::string os, std::string country, std::string type,
                      std::string eventName);

  void onHttpInitResultData(engine::HttpClient* client, engine::HttpResponse* response);
  void requestImageDownload();
  void resultImageDownload(engine::HttpClient* client, engine::HttpResponse* response);

  void checkSSLFile();
  void requestSSLVersion();
  void onHttpRequestSSLVersionCompleted(engine::HttpClient* client, engine::HttpResponse* response);
  void downloadSSLFILE();

  // Reads an answer body into Util and queues the pictures it names; the fuzz target
  // reads answers through it alone. False for a body that is not JSON; a root of
  // another type reads as an object without members.
  bool readInitData(const char* data, size_t size);

  std::list<std::string> imageQueue;
  std::function<void(bool)> callback;

 private:
  void report(bool ok);
  void sendForm(const std::string& url, const std::string& body);
  void storePicture(const std::string& address, const std::vector<char>& body);
  std::string serviceUrl(const char* path) const;
  // The picture fetch of one answer runs against a deadline on the engine's clock.
  void startPictureFetch();
  void endPictureFetch();
  void failPictureFetch();
  void watchPictureFetch(float dt);

  // Bumped by every start-up request: answers to an older one, and pictures
  // fetched for it, no longer report.
  uint64_t _generation = 0;
  // The running picture fetch: the engine's seconds it has taken, counted frame by frame.
  // Bumping _fetchSerial drops the answer of the request in flight.
  bool _fetching = false;
  uint64_t _fetchSerial = 0;
  double _fetchSeconds = 0;
  double _fetchClockSeen = 0;
  // Dropped when this client goes, so no answer reaches it afterwards.
  std::shared_ptr<CommonRPC*> _self;
  std::unique_ptr<MyDownloader> _sslDownloader;
  std::string _pendingSslVersion;
};
