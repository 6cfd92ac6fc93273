#include "online/CommonRPC.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>

#include "common/Util.h"
#include "engine/base/Json.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Image.h"
#include "engine/scheduler/Scheduler.h"
#include "online/Parameter.h"

namespace {

constexpr const char* kInitPath = "/rpc/mobile/other/main/init/v2";
constexpr const char* kShowPath = "/rpc/mobile/advertise/show";
constexpr const char* kClickPath = "/rpc/mobile/advertise/click";
constexpr const char* kEventPath = "/rpc/mobile/advertise/event";
constexpr const char* kSslVersionPath = "/ssl_version.html";
constexpr const char* kSslArchivePath = "/ssl.zip";
constexpr const char* kSslVersionKey = "current_ssl_version";

// Ceilings on what each answer may bring, checked while it arrives. The start-up answer
// is a few KB, even with dozens of events and promotions. The reports' answers are never
// read, and the SSL version is a short text. The pictures are shown at most screen-sized
// (1024 x 614): stored without compression as RGBA that is 2.5 MB, so 8 MB is a few
// times the largest one.
constexpr size_t kMaxInitAnswerBytes = 256u << 10;
constexpr size_t kMaxSmallAnswerBytes = 16u << 10;
constexpr size_t kMaxPictureBytes = 8u << 20;

// Every read checks the type first: a member of another type reads as absent.
using Json = rapidjson::Value;

const Json* member(const Json& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || it->value.IsNull()) return nullptr;
  return &it->value;
}

int readInt(const Json& object, const char* name, int fallback = 0) {
  const Json* value = member(object, name);
  return value && value->IsInt() ? value->GetInt() : fallback;
}

// Held in single precision; a number beyond its range reads as absent.
float readNumber(const Json& object, const char* name) {
  const Json* value = member(object, name);
  if (!value || !value->IsNumber()) return 0.0f;
  double number = value->GetDouble();
  return std::fabs(number) <= std::numeric_limits<float>::max() ? static_cast<float>(number) : 0.0f;
}

std::string readString(const Json& object, const char* name) {
  const Json* value = member(object, name);
  return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

bool isEmptyGroup(const Json& group) { return !group.IsObject() || group.MemberCount() == 0; }

EventInfo readEvent(const Json& element) {
  EventInfo info;
  info.tbl_key = readString(element, "tbl_key");
  info.event_name = readString(element, "event_name");
  info.interval = readNumber(element, "interval");
  info.event_link = readString(element, "event_link");
  info.img_url = readString(element, "img_url");
  info.btn_text = readString(element, "btn_text");
  info.fix_date = readNumber(element, "fix_date");
  return info;
}

PopupInfo readPromotion(const Json& element) {
  PopupInfo info;
  info.view_order = readInt(element, "view_order");
  info.package = readString(element, "package");
  const Json* appleId = member(element, "apple_id");
  info.apple_id = appleId && appleId->IsString() ? readString(element, "apple_id") : info.package;
  info.img_text = readString(element, "img_text");
  info.img_url = readString(element, "img_url");
  info.img = readString(element, "img");
  info.fix_date = readNumber(element, "fix_date");
  return info;
}

// Reads a list's entries in order, up to its ceiling.
template <typename Read>
void readList(const Json& list, const char* what, Read read) {
  const auto entries = list.GetArray();
  rapidjson::SizeType count = entries.Size();
  if (count > CommonRPC::kMaxListEntries) {
    engine::log("CommonRPC: the answer lists %u %s; the first %u are read", count, what, CommonRPC::kMaxListEntries);
    count = CommonRPC::kMaxListEntries;
  }
  for (rapidjson::SizeType i = 0; i < count; ++i) read(entries[i]);
}

// Every name a picture is stored under holds ".png" (Util::getImageName).
uintmax_t fetchedPictureBytes(const std::string& folder) {
  namespace fs = std::filesystem;
  uintmax_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().find(".png") == std::string::npos) continue;
    std::error_code sizeError;
    if (!it->is_regular_file(sizeError)) continue;
    const uintmax_t size = it->file_size(sizeError);
    if (!sizeError) total += size;
  }
  return total;
}

double engineSeconds() { return engine::Director::getInstance()->getClock()->now(); }

std::string snoozeKey(const EventInfo& event) {
  return "event_" + event.tbl_key + "_" + std::to_string(static_cast<double>(event.fix_date));
}

std::shared_ptr<engine::HttpRequest> makeRequest(engine::HttpRequest::Type type, const std::string& url,
                                                size_t maxAnswerBytes) {
  auto request = std::make_shared<engine::HttpRequest>();
  request->setRequestType(type);
  request->setUrl(url);
  request->setMaxResponseSize(maxAnswerBytes);
  return request;
}

std::string hostSetting(const char* key) {
  return engine::KeyValueStore::getInstance().getStringForKey(key, CommonRPC::kDefaultHost);
}

}  // namespace

CommonRPC* CommonRPC::_instance = nullptr;

CommonRPC* CommonRPC::getInstance() {
  // Owns the instance for the life of the process.
  static std::unique_ptr<CommonRPC> owner;
  if (!_instance) {
    owner = std::make_unique<CommonRPC>();
    _instance = owner.get();
  }
  return _instance;
}

CommonRPC::CommonRPC() : _self(std::make_shared<CommonRPC*>(this)) {}

CommonRPC::~CommonRPC() {
  if (_fetching && engine::Director::isAlive()) engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
  _self.reset();
  if (_instance == this) _instance = nullptr;
}

std::string CommonRPC::getServiceHost() { return hostSetting("service_host"); }
void CommonRPC::setServiceHost(const std::string& host) {
  engine::KeyValueStore::getInstance().setStringForKey("service_host", host);
}
std::string CommonRPC::getPolicyHost() { return hostSetting("policy_host"); }
void CommonRPC::setPolicyHost(const std::string& host) {
  engine::KeyValueStore::getInstance().setStringForKey("policy_host", host);
}
std::string CommonRPC::getContentHost() { return hostSetting("content_host"); }
void CommonRPC::setContentHost(const std::string& host) {
  engine::KeyValueStore::getInstance().setStringForKey("content_host", host);
}

std::string CommonRPC::serviceUrl(const char* path) const { return "http://" + getServiceHost() + path; }

void CommonRPC::report(bool ok) {
  if (!callback) return;
  // A copy: the callable may replace itself.
  auto call = callback;
  call(ok);
}

void CommonRPC::startNetwork(std::function<void(bool)> newCallback) {
  callback = std::move(newCallback);
  requestInitData();
}

void CommonRPC::setCallback(std::function<void(bool)> newCallback) { callback = std::move(newCallback); }

void CommonRPC::requestInitData() {
  Parameter form;
  form.putData("package_name", Util::getInstance()->getPackageID());
  form.putData("os", Util::getInstance()->getOS());
  std::string body = form.makeParameters();

  uint64_t generation = ++_generation;
  auto request = makeRequest(engine::HttpRequest::Type::POST, serviceUrl(kInitPath), kMaxInitAnswerBytes);
  request->setRequestData(body.data(), body.size());
  std::weak_ptr<CommonRPC*> self = _self;
  request->setResponseCallback([self, generation](engine::HttpClient* client, engine::HttpResponse* response) {
    auto alive = self.lock();
    if (!alive) return;
    CommonRPC* rpc = *alive;
    if (generation != rpc->_generation) {
      engine::log("CommonRPC: answer to an older start-up request dropped");
      return;
    }
    rpc->onHttpInitResultData(client, response);
  });
  engine::HttpClient::getInstance()->send(request);
}

void CommonRPC::sendForm(const std::string& url, const std::string& body) {
  auto request = makeRequest(engine::HttpRequest::Type::POST, url, kMaxSmallAnswerBytes);
  request->setRequestData(body.data(), body.size());
  engine::HttpClient::getInstance()->send(request);
}

void CommonRPC::setUserAction(std::string action, std::string package, std::string os, std::string country,
                              int home, int list, int banner, int popup, std::string target) {
  Parameter form;
  form.putData("package", std::move(package));
  form.putData("os", std::move(os));
  form.putData("country", std::move(country));
  form.putData("home", home);
  form.putData("list", list);
  form.putData("banner", banner);
  form.putData("popup", popup);
  // Any other action goes to the root of the report host.
  std::string path;
  if (action == "click") {
    form.putData("click_package", std::move(target));
    path = kClickPath;
  } else if (action == "show") {
    form.putData("popup_package", std::move(target));
    path = kShowPath;
  }
  sendForm(serviceUrl(path.c_str()), form.makeParameters());
}

void CommonRPC::setEventAction(std::string package, std::string os, std::string country, std::string type,
                               std::string eventName) {
  Parameter form;
  form.putData("package", std::move(package));
  form.putData("os", std::move(os));
  form.putData("country", std::move(country));
  form.putData("type", std::move(type));
  form.putData("event_name", std::move(eventName));
  sendForm(serviceUrl(kEventPath), form.makeParameters());
}

void CommonRPC::onHttpInitResultData(engine::HttpClient*, engine::HttpResponse* response) {
  if (!response || !response->isSucceed()) {
    report(false);
    return;
  }
  const std::vector<char>& body = response->getResponseData();
  // Logged from the answer itself, without a copy; the text ends at its first NUL, as a
  // C string would.
  engine::log(">>>>> %s , RPC_RESULT : %.*s", "onHttpInitResultData", static_cast<int>(body.size()), body.data());
  if (body.size() <= 2) {
    report(false);
    return;
  }
  // A body that is not JSON is no answer: the menu shows the network failure.
  if (!readInitData(body.data(), body.size())) {
    report(false);
    return;
  }

  Util* util = Util::getInstance();
  if (util->use_banner != 0) util->initBanner();
  if (util->use_interstitial != 0) util->initInterstitial();
  startPictureFetch();
  requestImageDownload();
}

bool CommonRPC::readInitData(const char* data, size_t size) {
  rapidjson::Document doc;
  if (!engine::parseJson(doc, data, size)) {
    engine::log("CommonRPC: start-up answer is not JSON");
    return false;
  }
  // A root of another type reads as an object without members.
  static const Json kNoMembers(rapidjson::kObjectType);
  const Json& root = doc.IsObject() ? static_cast<const Json&>(doc) : kNoMembers;
  Util* util = Util::getInstance();

  // Absent, like an absent group, keeps the value of an earlier answer.
  if (member(root, "popup_period")) util->popup_period = readInt(root, "popup_period");
  if (member(root, "time")) util->serverTime = readNumber(root, "time");

  if (const Json* status = member(root, "status_info")) {
    util->use_banner = readInt(*status, "use_banner");
    util->use_interstitial = readInt(*status, "use_interstitial");
    util->version_code = readInt(*status, "version_code");
    util->serviceActive = readInt(*status, "active");
  }

  const Json* youtube = member(root, "youtube_info");
  if (youtube && !isEmptyGroup(*youtube)) {
    util->youtubeLink = readString(*youtube, "link");
    util->youtubeImg = readString(*youtube, "img");
    if (!util->youtubeImg.empty()) imageQueue.push_back(util->youtubeImg);
  }

  const Json* more = member(root, "more_info");
  if (more && !isEmptyGroup(*more)) {
    util->moreInfoPackage = readString(*more, "package");
    util->moreInfoIcon = readString(*more, "icon");
    if (!util->moreInfoIcon.empty()) imageQueue.push_back(util->moreInfoIcon);
  }

  engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
  if (const Json* events = member(root, "event_info")) {
    util->events.clear();
    if (events->IsArray()) {
      readList(*events, "events", [&](const Json& element) {
        EventInfo event = readEvent(element);
        if (util->popupSettingTime == 0) util->popupSettingTime = event.fix_date;
        if (event.img_url.empty()) return;
        // Fetched even while snoozed, so it is there when the event comes back.
        imageQueue.push_back(event.img_url);
        float snoozedUntil = store.getFloatForKey(snoozeKey(event), 0.0f);
        if (snoozedUntil <= 0 || util->serverTime > snoozedUntil) util->events.push_back(event);
      });
    }
  }

  if (const Json* promotions = member(root, "popup_list")) {
    util->popups.clear();
    if (promotions->IsArray()) {
      readList(*promotions, "promotions", [&](const Json& element) {
        PopupInfo promotion = readPromotion(element);
        if (util->popupSettingTime == 0) util->popupSettingTime = promotion.fix_date;
        if (promotion.img.empty() || promotion.img_url.empty()) return;
        util->popups.push_back(promotion);
        imageQueue.push_back(promotion.img_url + promotion.img);
      });
    }
  }

  if (!util->popups.empty()) util->savePopupInfo();
  return true;
}

void CommonRPC::startPictureFetch() {
  _fetchSeconds = 0;
  _fetchClockSeen = engineSeconds();
  _fetching = true;
  engine::Director::getInstance()->getScheduler()->scheduleUpdate([this](float dt) { watchPictureFetch(dt); }, this,
                                                                   0, false);
}

void CommonRPC::endPictureFetch() {
  if (!_fetching) return;
  _fetching = false;
  engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

// The request in flight, or the next one, goes as a failed picture request: the queue
// keeps its address at the front, to be asked for first next time.
void CommonRPC::failPictureFetch() {
  engine::log("CommonRPC: the pictures of this answer took over %.0f s; given up", kPictureFetchSeconds);
  ++_fetchSerial;
  endPictureFetch();
  report(false);
}

void CommonRPC::watchPictureFetch(float dt) {
  const double now = engineSeconds();
  // The first frame after a pause or the background comes with no time: the time the game
  // stood still does not count.
  if (dt > 0) _fetchSeconds += std::max(0.0, now - _fetchClockSeen);
  _fetchClockSeen = now;
  if (_fetchSeconds > kPictureFetchSeconds) failPictureFetch();
}

void CommonRPC::requestImageDownload() {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  if (_fetching && _fetchSeconds > kPictureFetchSeconds) {
    failPictureFetch();
    return;
  }
  while (!imageQueue.empty()) {
    const std::string address = imageQueue.front();
    std::string name = Util::getImageName(address);
    if (name.empty()) {
      engine::log("CommonRPC: no picture name in %s, skipped", address.c_str());
      imageQueue.pop_front();
      continue;
    }
    if (files.isFileExist(files.getWritablePath() + name)) {
      imageQueue.pop_front();
      continue;
    }
    uint64_t generation = _generation;
    uint64_t fetch = _fetchSerial;
    auto request = makeRequest(engine::HttpRequest::Type::GET, address, kMaxPictureBytes);
    std::weak_ptr<CommonRPC*> self = _self;
    request->setResponseCallback([self, generation, fetch](engine::HttpClient* client,
                                                           engine::HttpResponse* response) {
      auto alive = self.lock();
      if (!alive) return;
      CommonRPC* rpc = *alive;
      if (fetch != rpc->_fetchSerial) {
        engine::log("CommonRPC: picture answered after its fetch was given up, dropped");
      } else if (generation == rpc->_generation) {
        rpc->resultImageDownload(client, response);
      } else if (response && response->isSucceed()) {
        // A newer start-up request took over the fetch; the picture is still good.
        rpc->storePicture(response->getHttpRequest()->getUrl(), response->getResponseData());
      }
    });
    engine::HttpClient::getInstance()->send(request);
    return;
  }
  endPictureFetch();
  report(true);
}

void CommonRPC::resultImageDownload(engine::HttpClient*, engine::HttpResponse* response) {
  // A picture over its ceiling goes as one that cannot be written: skipped, so that one
  // hostile address cannot hold back the pictures behind it.
  const bool tooLarge = response && response->isTooLarge();
  if (!response || (!response->isSucceed() && !tooLarge)) {
    endPictureFetch();
    report(false);
    return;
  }
  // The request's own address names the file, whatever the queue holds by now.
  const std::string address = response->getHttpRequest()->getUrl();
  if (!tooLarge) storePicture(address, response->getResponseData());
  auto it = std::find(imageQueue.begin(), imageQueue.end(), address);
  if (it != imageQueue.end()) imageQueue.erase(it);
  requestImageDownload();
}

void CommonRPC::storePicture(const std::string& address, const std::vector<char>& body) {
  std::string name = Util::getImageName(address);
  if (name.empty()) return;
  engine::FileUtils& files = engine::FileUtils::getInstance();
  // Only what the game can show later, and within the folder's budget; anything else goes
  // as a picture that cannot be written, asked for again at the next start.
  if (!engine::Image::readHeader(reinterpret_cast<const uint8_t*>(body.data()), body.size())) {
    engine::log("CommonRPC: %s is no picture the game can show, skipped", name.c_str());
    return;
  }
  const uintmax_t held = fetchedPictureBytes(files.getWritablePath());
  if (held + body.size() > kPictureBudgetBytes) {
    engine::log("CommonRPC: %s (%zu bytes) would take the fetched pictures past %ju bytes, skipped", name.c_str(),
                body.size(), kPictureBudgetBytes);
    return;
  }
  // Written whole under a temporary name and renamed, so a short write never
  // leaves a truncated picture that counts as fetched.
  if (!files.writeBytesToFile(body.data(), body.size(), files.getWritablePath() + name)) {
    engine::log("CommonRPC: can not store picture %s, skipped", name.c_str());
    return;
  }
  engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
  store.setBoolForKey(name, true);
  store.flush();
}

// SSL file update.

void CommonRPC::checkSSLFile() { requestSSLVersion(); }

void CommonRPC::requestSSLVersion() {
  auto request = makeRequest(engine::HttpRequest::Type::GET, "http://" + getContentHost() + kSslVersionPath,
                             kMaxSmallAnswerBytes);
  std::weak_ptr<CommonRPC*> self = _self;
  request->setResponseCallback([self](engine::HttpClient* client, engine::HttpResponse* response) {
    if (auto alive = self.lock()) (*alive)->onHttpRequestSSLVersionCompleted(client, response);
  });
  engine::HttpClient::getInstance()->send(request);
}

void CommonRPC::onHttpRequestSSLVersionCompleted(engine::HttpClient*, engine::HttpResponse* response) {
  if (!response || !response->isSucceed()) {
    report(false);
    return;
  }
  const std::vector<char>& data = response->getResponseData();
  std::string version(data.begin(), data.end());
  std::string stored = engine::KeyValueStore::getInstance().getStringForKey(kSslVersionKey, "0");
  if (version == stored) {
    requestInitData();
    return;
  }
  // Stored only once the archive is unpacked, so a failed update is tried again.
  _pendingSslVersion = version;
  downloadSSLFILE();
}

void CommonRPC::downloadSSLFILE() {
  _sslDownloader = std::make_unique<MyDownloader>("http://" + getContentHost() + kSslArchivePath,
                                                  engine::FileUtils::getInstance().getWritablePath());
  _sslDownloader->setDelegate(this);
  _sslDownloader->download();
}

void CommonRPC::onError(MyDownloader::ErrorCode code) {
  engine::log("CommonRPC: SSL file update failed (%d)", static_cast<int>(code));
  _pendingSslVersion.clear();
  report(false);
}

void CommonRPC::onProgress(int) {}

void CommonRPC::onSuccess() {
  engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
  store.setStringForKey(kSslVersionKey, _pendingSslVersion);
  store.flush();
  _pendingSslVersion.clear();
  requestInitData();
}
