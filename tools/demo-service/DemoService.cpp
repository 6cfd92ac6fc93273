/*
 * Runs a local HTTP server that plays the game's online service and can be told to misbehave in
 * named ways. start binds the port and runs httplib on its own thread; route sends each request to
 * a handler, which logs it and then answers. The chosen Scenario shapes the init answer, mostly
 * through an AnswerShape, while pictures are picked by name. Handlers and the public setters share
 * the state in Impl under one mutex, and a condition variable wakes those waiting for requests or
 * for the stop. stop must wake the sleeping handlers before it joins the server thread.
 */
#include "tools/demo-service/DemoService.h"

#include "tools/demo-service/Jpeg.h"
#include "tools/demo-service/Png.h"
#include "tools/demo-service/Zip.h"

#include <httplib.h>
#include <zlib.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

namespace demo {
namespace {

// The loopback address: the service is reachable from this machine alone. It is used both to bind
// and to build the URLs inside the answers.
constexpr const char* kHost = "127.0.0.1";
constexpr const char* kReportOk = "{\"result\":\"ok\"}";
constexpr double kEventInterval = 86400000.0;    // one day of service time
constexpr double kFixDate = 1612345678000.0;

// The numeric values are indexes into names(): setScenario casts an index to this type and
// scenario() casts back. A new value needs its name at the same position in that list.
enum class Scenario {
  Normal,
  Quiet,
  Maintenance,
  Update,
  NoEvents,
  EmptyObject,
  EmptyObjectSpace,
  NotJson,
  RootArray,
  WrongGroupTypes,
  WrongMemberTypes,
  Status500,
  Drop,
  PictureFails,
  Slow,
  Custom,
  HiddenFramePicture,
  HugePicture,
  HugeAnswer,
  ManyPictures,
  JunkPictures,
  ManyEvents,
  SlowPictures,
};

// Same order as Scenario.
const std::vector<std::string>& names() {
  static const std::vector<std::string> list = {
      "normal",     "quiet",        "maintenance",       "update",
      "no-events",  "empty-object", "empty-object-space", "not-json",
      "root-array", "wrong-group-types", "wrong-member-types", "status-500",
      "drop",       "picture-fails", "slow",              "custom",
      "hidden-frame-picture", "huge-picture", "huge-answer",
      "many-pictures", "junk-pictures", "many-events", "slow-pictures",
  };
  return list;
}

struct Colour {
  std::uint8_t r, g, b;
};

struct PictureSpec {
  PictureInfo info;
  Colour colour;
};

const std::vector<PictureSpec>& pictureSpecs() {
  static const std::vector<PictureSpec> specs = {
      {{"header_more.png", 100, 100}, {230, 120, 40}},
      {{"header_youtube.png", 120, 100}, {220, 40, 40}},
      {{"event_1.png", 560, 400}, {60, 150, 220}},
      {{"event_2.png", 560, 400}, {90, 190, 90}},
      {{"promo_1.png", 700, 440}, {170, 90, 200}},
      {{"promo_2.png", 700, 440}, {240, 190, 50}},
  };
  return specs;
}

// A filled card with a darker frame, so each picture is told apart at a glance.
std::string drawPicture(const PictureSpec& picture) {
  const int w = picture.info.width;
  const int h = picture.info.height;
  const int frame = 6;
  // Widened before multiplying, so the byte count is not computed in int.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool edge = x < frame || y < frame || x >= w - frame || y >= h - frame;
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4];
      // The six-pixel frame uses half of each channel: a red of 230 becomes 115.
      p[0] = edge ? picture.colour.r / 2 : picture.colour.r;
      p[1] = edge ? picture.colour.g / 2 : picture.colour.g;
      p[2] = edge ? picture.colour.b / 2 : picture.colour.b;
      p[3] = 255;
    }
  }
  return encodePng(w, h, rgba);
}

// Name to PNG bytes, encoded once on the first call and shared afterwards. The map is never
// changed after that, so handler threads read it without a lock.
const std::map<std::string, std::string>& pictureFiles() {
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> out;
    for (const PictureSpec& picture : pictureSpecs()) out[picture.info.name] = drawPicture(picture);
    return out;
  }();
  return files;
}

std::string defaultSslZip() {
  // The first name ends in a slash and has no content, which is how a zip lists a folder.
  return makeZip({{"ssl/", ""}, {"ssl/demo.txt", "demo ssl files, version 1\n"}});
}

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Passes the length explicitly, so a value holding a zero byte is not cut short.
void writeString(JsonWriter& w, const char* key, const std::string& value) {
  w.Key(key);
  w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void writeNumber(JsonWriter& w, const char* key, double value) {
  w.Key(key);
  // Whole numbers are written without a decimal point: 86400000, not 86400000.0. The bound lies
  // just under 2^53, up to which a double holds each integer exactly.
  if (std::floor(value) == value && std::fabs(value) < 9.0e15) {
    w.Int64(static_cast<int64_t>(value));
  } else {
    w.Double(value);
  }
}

// Built once and kept; start() calls this so that no request has to wait for it.
const std::string& hiddenFramePicture() {
  static const std::string bytes = hiddenFrameJpeg(16, kHiddenFrameSide, kHiddenFrameSide);
  return bytes;
}

// Hands out `total` bytes in pieces made on the fly: first `head`, then spaces (closed by
// `tail`), so nothing of the size is held. Stops when the client goes.
void streamPadded(httplib::Response& res, const char* type, std::string head, std::string tail, long long total) {
  // The provider is called again and again, so the count of bytes sent lives in shared storage
  // that its copies have in common.
  auto sent = std::make_shared<long long>(0);
  res.set_chunked_content_provider(type, [head, tail, total, sent](std::size_t, httplib::DataSink& sink) {
    static const std::string kSpaces(64 * 1024, ' ');
    // A count of zero marks the first call, so head must not be empty or the stream would never
    // get past this step.
    if (*sent == 0) {
      if (!sink.write(head.data(), head.size())) return false;
      *sent += static_cast<long long>(head.size());
      return true;
    }
    // What remains after keeping room for the tail. With total 100000, a head of 100 and a tail of
    // 2, the spaces go out as 65536 and then 34362 bytes, and the next call finds 0 left and
    // closes. Head and tail together must fit in total.
    const long long left = total - static_cast<long long>(tail.size()) - *sent;
    if (left <= 0) {
      sink.write(tail.data(), tail.size());
      sink.done();
      return true;
    }
    const std::size_t piece = static_cast<std::size_t>(std::min<long long>(left, kSpaces.size()));
    // False tells httplib to give up the stream, which happens when the client has gone.
    if (!sink.write(kSpaces.data(), piece)) return false;
    *sent += static_cast<long long>(piece);
    return true;
  });
}

// The knobs a scenario turns on the well-formed answer; left untouched, they give the normal one.
struct AnswerShape {
  int active = 1;
  int versionCode = kAnswerVersionCode;
  bool events = true;
  bool promotions = true;
  std::string youtubePicture = "header_youtube.png";
  // Listed after the usual ones, as short as an entry can be, so thousands fit the answer.
  std::vector<std::string> eventPictures;
  std::vector<std::string> promotionPictures;
};

// Builds the init answer as one JSON object. base is the service's own address without a trailing
// slash, so links and pictures lead back to this server.
std::string wellFormedAnswer(const AnswerShape& shape, const std::string& base, double timeMs) {
  rapidjson::StringBuffer out;
  JsonWriter w(out);
  w.StartObject();
  w.Key("popup_period");
  w.Int(24);
  w.Key("review_period");
  w.Int(72);
  writeNumber(w, "time", timeMs);

  w.Key("status_info");
  w.StartObject();
  w.Key("use_banner");
  w.Int(0);
  w.Key("use_interstitial");
  w.Int(0);
  w.Key("version_code");
  w.Int(shape.versionCode);
  w.Key("active");
  w.Int(shape.active);
  writeString(w, "language", "english");
  w.EndObject();

  w.Key("youtube_info");
  w.StartObject();
  writeString(w, "link", base + "/page/channel");
  writeString(w, "img", base + "/img/" + shape.youtubePicture);
  w.EndObject();

  w.Key("more_info");
  w.StartObject();
  writeString(w, "package", "org.demo.more");
  writeString(w, "icon", base + "/img/header_more.png");
  w.Key("view_order");
  w.Int(1);
  writeString(w, "apple_id", "1000000001");
  w.EndObject();

  w.Key("event_info");
  w.StartArray();
  if (shape.events) {
    struct Event {
      const char* key;
      const char* name;
      const char* button;
    };
    const Event events[] = {{"1", "spring_party", "Join"}, {"2", "star_week", "See more"}};
    for (const Event& e : events) {
      w.StartObject();
      writeString(w, "tbl_key", e.key);
      writeString(w, "event_name", e.name);
      writeNumber(w, "interval", kEventInterval);
      // The key also forms the names: key 1 gives the page event_1 and the picture event_1.png,
      // which must exist in pictureSpecs().
      writeString(w, "event_link", base + "/page/event_" + e.key);
      writeString(w, "img_url", base + "/img/event_" + e.key + ".png");
      writeString(w, "btn_text", e.button);
      writeNumber(w, "fix_date", kFixDate);
      w.EndObject();
    }
  }
  // Runs even when the usual events are switched off, so a scenario can send its own list alone.
  // The keys e0, e1 and so on cannot clash with the usual 1 and 2.
  for (std::size_t i = 0; i < shape.eventPictures.size(); ++i) {
    w.StartObject();
    writeString(w, "tbl_key", "e" + std::to_string(i));
    writeString(w, "img_url", base + "/img/" + shape.eventPictures[i]);
    writeString(w, "btn_text", "Join");
    w.EndObject();
  }
  w.EndArray();

  w.Key("popup_list");
  w.StartArray();
  if (shape.promotions) {
    struct Promotion {
      int order;
      const char* package;
      const char* appleId;
      const char* caption;
      const char* image;
    };
    const Promotion promotions[] = {
        {1, "org.demo.promo.paint", "1000000011", "Paint with friends", "promo_1.png"},
        {2, "org.demo.promo.stars", "1000000012", "Count the stars", "promo_2.png"},
    };
    for (const Promotion& p : promotions) {
      w.StartObject();
      w.Key("view_order");
      w.Int(p.order);
      writeString(w, "package", p.package);
      writeString(w, "apple_id", p.appleId);
      writeString(w, "img_text", p.caption);
      // Promotions split the address into a folder and a file name, unlike events, which carry the
      // full URL in img_url.
      writeString(w, "img_url", base + "/img/");
      writeString(w, "img", p.image);
      writeNumber(w, "fix_date", kFixDate);
      w.EndObject();
    }
  }
  for (const std::string& picture : shape.promotionPictures) {
    w.StartObject();
    writeString(w, "img_url", base + "/img/");
    writeString(w, "img", picture);
    w.EndObject();
  }
  w.EndArray();

  w.EndObject();
  return std::string(out.GetString(), out.GetSize());
}

// Valid JSON in which each group has the wrong type: text for status_info, an array for
// youtube_info, a number for more_info, an object for event_info and text for popup_list. The
// period and time stay correct, so only the group handling is exercised.
std::string wrongGroupTypesAnswer(const std::string& base, double timeMs) {
  rapidjson::StringBuffer out;
  JsonWriter w(out);
  w.StartObject();
  w.Key("popup_period");
  w.Int(24);
  writeNumber(w, "time", timeMs);
  writeString(w, "status_info", "active");
  w.Key("youtube_info");
  w.StartArray();
  w.String((base + "/img/header_youtube.png").c_str());
  w.EndArray();
  w.Key("more_info");
  w.Int(7);
  w.Key("event_info");
  w.StartObject();
  writeString(w, "tbl_key", "1");
  writeString(w, "img_url", base + "/img/event_1.png");
  w.EndObject();
  writeString(w, "popup_list", "promo_1.png");
  w.EndObject();
  return std::string(out.GetString(), out.GetSize());
}

// The counterpart one level down: the groups have the right type but their members do not, such as
// version_code as the text "1", link as a number or package as an array.
std::string wrongMemberTypesAnswer() {
  return R"({"popup_period":"24","time":"now",)"
         R"("status_info":{"use_banner":"0","use_interstitial":false,"version_code":"1","active":"1"},)"
         R"("youtube_info":{"link":5,"img":true},)"
         R"("more_info":{"package":[],"icon":{"url":"header_more.png"}},)"
         R"("event_info":[{"tbl_key":1,"event_name":2,"interval":"86400000","event_link":3,)"
         R"("img_url":4,"btn_text":5,"fix_date":"1612345678000"}],)"
         R"("popup_list":[{"view_order":"1","package":1,"apple_id":2,"img_text":3,"img_url":4,)"
         R"("img":5,"fix_date":"1612345678000"}]})";
}

double wallClockMs() {
  using namespace std::chrono;
  return static_cast<double>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// The terms or the privacy page the consent scene and the options open, in the game's
// language: a stand-in that says what it stands for.
std::string policyPage(bool korean, bool privacy) {
  const char* title = korean ? (privacy ? "개인정보 처리방침" : "서비스 이용 약관")
                             : (privacy ? "Privacy Policy" : "Terms of Service");
  const char* note = korean ? "데모 서비스의 자리 표시 페이지입니다. 실제 문서는 앱 제작사가 제공합니다."
                            : "A placeholder page of the demo service; the real text comes from the app's maker.";
  return std::string("<!DOCTYPE html>\n<html lang=\"") + (korean ? "ko" : "en") +
         "\"><head><meta charset=\"utf-8\"><title>" + title + "</title></head>\n<body><h1>" + title + "</h1>\n<p>" +
         note + "</p></body></html>\n";
}

// httplib keeps the socket to itself; find it by the connection's two ports and
// shut it down, so the client sees the connection end without a byte of answer.
bool dropConnection(const httplib::Request& req) {
  // Relies on Linux, where this folder lists the process's open descriptors by number.
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return false;
  bool dropped = false;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    // Skips names that are not purely a number, such as the . and .. entries.
    if (end == entry->d_name || *end != '\0') continue;
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t localLen = sizeof(local);
    socklen_t peerLen = sizeof(peer);
    // Both calls must succeed: this passes over ordinary files, which are no sockets, and
    // listening sockets, which have no peer.
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localLen) != 0 ||
        getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) {
      continue;
    }
    if (local.sin_family != AF_INET || peer.sin_family != AF_INET) continue;
    // Both ports must match in this direction. If the client lives in the same process, its end of
    // the connection has the two ports swapped and is not picked.
    if (ntohs(local.sin_port) == req.local_port && ntohs(peer.sin_port) == req.remote_port) {
      // The socket is shut down but not closed, because httplib still owns the descriptor and will
      // close it; closing it here could hit an unrelated file that reuses the number.
      dropped = shutdown(static_cast<int>(fd), SHUT_RDWR) == 0;
      break;
    }
  }
  closedir(dir);
  return dropped;
}

}  // namespace

// The state behind DemoService. When both locks are needed, lifecycle is taken first and mutex
// second; handlers take mutex alone, so stop() can hold lifecycle while it waits for them.
struct DemoService::Impl {
  std::mutex lifecycle;  // start and stop
  std::unique_ptr<httplib::Server> server;
  std::thread thread;

  mutable std::mutex mutex;  // everything below
  // Signals two things, a new log entry and the stop, so each waiter must test its own condition
  // after waking.
  mutable std::condition_variable changed;
  // Zero means not running; running() relies on it.
  int port = 0;
  bool stopping = false;
  Scenario scenario = Scenario::Normal;
  int customStatus = 200;
  std::string customBody;
  double slowDelay = 3.0;
  // Any negative value means that the wall clock is used.
  double serverTime = -1.0;
  std::string sslVersion = "1";
  std::string sslZip = defaultSslZip();
  std::vector<LoggedRequest> log;

  // Takes the mutex itself, so a handler must call it before locking, never while holding the
  // lock.
  void record(const httplib::Request& req) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      LoggedRequest entry;
      // Counts from 1 within the current log, so numbering starts again after clearRequests().
      entry.order = log.size() + 1;
      entry.method = req.method;
      entry.target = req.target;
      entry.body = req.body;
      log.push_back(std::move(entry));
    }
    // Notified after the lock is released, so a woken waiter does not run straight into a held
    // mutex.
    changed.notify_all();
  }

  // Reads port without locking: the caller must hold mutex.
  std::string base() const { return std::string("http://") + kHost + ":" + std::to_string(port); }

  // Copies what it needs under the lock, then builds the answer without it. Cases that return have
  // set the whole response themselves; those that break only adjust shape and share the last line.
  void answerInit(const httplib::Request& req, httplib::Response& res) {
    std::unique_lock<std::mutex> lock(mutex);
    // Read once, before any delay, so switching the scenario meanwhile does not alter an answer
    // already under way.
    const Scenario current = scenario;
    const std::string address = base();
    const double timeMs = serverTime >= 0 ? serverTime : wallClockMs();
    if (current == Scenario::Slow) {
      const auto delay = std::chrono::duration<double>(slowDelay);
      // Waiting releases the mutex, so other requests and the setters go on. The wait ends early
      // only when stopping is set; a notification for a logged request finds the condition false
      // and sleeps on.
      changed.wait_for(lock, delay, [this] { return stopping; });
    }
    const int status = customStatus;
    const std::string custom = customBody;
    lock.unlock();

    const char* json = "application/json; charset=utf-8";
    AnswerShape shape;
    switch (current) {
      case Scenario::Normal:
      case Scenario::PictureFails:
      case Scenario::Slow:
        break;
      case Scenario::Quiet:
        shape.events = false;
        shape.promotions = false;
        break;
      case Scenario::Maintenance:
        shape.active = 0;
        break;
      case Scenario::Update:
        shape.versionCode = kUpdateVersionCode;
        break;
      case Scenario::NoEvents:
        shape.events = false;
        break;
      case Scenario::EmptyObject:
        res.set_content("{}", json);
        return;
      case Scenario::EmptyObjectSpace:
        res.set_content("{ }", json);
        return;
      case Scenario::NotJson:
        res.set_content("<html><head><title>Bad Gateway</title></head><body>Bad Gateway</body></html>",
                        "text/html");
        return;
      case Scenario::RootArray:
        // The object inside is the normal answer, so the only thing wrong is the array around it.
        res.set_content("[" + wellFormedAnswer(shape, address, timeMs) + "]", json);
        return;
      case Scenario::WrongGroupTypes:
        res.set_content(wrongGroupTypesAnswer(address, timeMs), json);
        return;
      case Scenario::WrongMemberTypes:
        res.set_content(wrongMemberTypesAnswer(), json);
        return;
      case Scenario::Status500:
        res.status = 500;
        res.set_content("Internal Server Error", "text/plain");
        return;
      case Scenario::Drop:
        // If the connection cannot be found or shut down, the client gets a 500 instead, and the
        // message tells why the test saw an answer.
        if (!dropConnection(req)) {
          std::fprintf(stderr, "demo-service: could not drop the connection of %s, answering 500\n",
                       req.target.c_str());
          res.status = 500;
        }
        return;
      case Scenario::Custom:
        res.status = status;
        res.set_content(custom, json);
        return;
      case Scenario::HiddenFramePicture:
      case Scenario::HugePicture:
        shape.events = false;
        shape.promotions = false;
        // Only the name in the header entry changes here; the special bytes are made in
        // answerPicture when the client fetches that name.
        shape.youtubePicture = current == Scenario::HugePicture ? kHugePicture : kHiddenFramePicture;
        break;
      case Scenario::HugeAnswer: {
        shape.events = false;
        shape.promotions = false;
        // The answer's object stays open while the padding runs, then ends well formed.
        std::string answer = wellFormedAnswer(shape, address, timeMs);
        // Removes the closing brace so that another member can follow. The stream then reads as
        // the answer, a pad member full of spaces, and the quote and brace from the tail.
        answer.pop_back();
        streamPadded(res, json, answer + ",\"pad\":\"", "\"}", kHugeAnswerBytes);
        return;
      }
      case Scenario::ManyPictures:
      case Scenario::JunkPictures:
      case Scenario::ManyEvents:
      case Scenario::SlowPictures:
        shape.events = false;
        shape.promotions = false;
        listHostilePictures(current, &shape);
        break;
    }
    res.set_content(wellFormedAnswer(shape, address, timeMs), json);
  }

  // Fills the picture lists for the four scenarios that send many or odd pictures; the last branch
  // stands for SlowPictures, so a new caller needs a branch of its own.
  static void listHostilePictures(Scenario scenario, AnswerShape* shape) {
    char name[32];
    if (scenario == Scenario::ManyPictures) {
      for (int i = 0; i < kManyPictures; ++i) {
        // Four digits with leading zeros: index 12 gives many_0012.png. Each name differs, so the
        // client sees separate pictures although the server sends the same bytes for all.
        std::snprintf(name, sizeof name, "many_%04d.png", i);
        shape->promotionPictures.push_back(name);
      }
    } else if (scenario == Scenario::JunkPictures) {
      shape->eventPictures.assign(std::begin(kJunkPictures), std::end(kJunkPictures));
    } else if (scenario == Scenario::ManyEvents) {
      // The opposite case: one ordinary picture listed over and over in separate events.
      shape->eventPictures.assign(kManyEvents, "event_1.png");
    } else {
      for (int i = 1; i <= kSlowPictures; ++i) shape->eventPictures.push_back("slow_" + std::to_string(i) + ".png");
    }
  }

  // A piece of the picture a second; ends early when the service stops or the client goes.
  void trickle(httplib::Response& res, const std::string& bytes) {
    // Rounded up by one byte, so a piece is never empty and the count of pieces stays within the
    // seconds. With 1000 bytes over 10 seconds a piece is 101 bytes: nine full ones and a last of
    // 91.
    const std::size_t piece = bytes.size() / kSlowPictureSeconds + 1;
    auto sent = std::make_shared<std::size_t>(0);
    res.set_chunked_content_provider("image/png", [this, bytes, piece, sent](std::size_t, httplib::DataSink& sink) {
      // The first piece goes out at once; each later one waits a second first.
      if (*sent > 0) {
        std::unique_lock<std::mutex> lock(mutex);
        // True here means the service is stopping, and returning false ends the stream. Without
        // this, stop() would have to wait for the whole slow picture.
        if (changed.wait_for(lock, std::chrono::seconds(1), [this] { return stopping; })) return false;
      }
      // The last piece is cut to what is left, so the count ends exactly on the size and the test
      // below can use equality.
      const std::size_t n = std::min(piece, bytes.size() - *sent);
      if (!sink.write(bytes.data() + *sent, n)) return false;
      *sent += n;
      if (*sent == bytes.size()) sink.done();
      return true;
    });
  }

  // The hostile pictures' bytes, made once on first use.
  static const std::string* hostilePicture(const std::string& name) {
    static const std::map<std::string, std::string> junk = [] {
      std::string noise(1u << 20, '\0');
      // A fixed start value makes the noise the same in each run. It must not be zero, since the
      // shifts and xors below would then yield zero for ever.
      std::uint32_t x = 2463534242u;
      for (char& c : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
      }
      // The header's width and height (bytes 16 to 23) at 65535, its CRC made right again.
      std::string giant = encodePng(1, 1, {0, 0, 0, 255});
      // Sizes are big-endian four-byte numbers, and the 1 by 1 picture has zeros in their upper
      // bytes. Setting the lower two to 0xff gives 65535 each way, while the pixel data still
      // holds a single pixel.
      for (int at : {18, 19, 22, 23}) giant[at] = '\xff';
      // A PNG checksum covers the chunk's type and data but not its length: 4 + 13 = 17 bytes from
      // byte 12. It is stored big-endian at byte 29, so the header passes a checksum test in spite
      // of its size.
      const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(giant.data() + 12), 17);
      for (int i = 0; i < 4; ++i) giant[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
      std::string padded = pictureFiles().at("event_1.png");
      padded.resize(kManyPictureBytes, '\0');
      return std::map<std::string, std::string>{
          {"junk_text.png", "<html><head><title>Bad Gateway</title></head><body>Bad Gateway</body></html>"},
          {"junk_noise.png", noise},
          {"junk_giant.png", giant},
          {"junk_cut.png", giant.substr(0, 20)},
          {"many", padded},
      };
    }();
    // All names starting with many_ share one entry; other names are looked up as they are, and an
    // unknown one gives null.
    auto it = junk.find(name.compare(0, 5, "many_") == 0 ? std::string("many") : name);
    return it == junk.end() ? nullptr : &it->second;
  }

  // Answers by name, trying the special pictures before the ordinary ones. Apart from the failing
  // picture, the names work in any scenario.
  void answerPicture(const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    bool failing = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // The lock covers just this look at the scenario, so long transfers below do not hold it.
      failing = scenario == Scenario::PictureFails && name == kFailingPicture;
    }
    if (name == kHiddenFramePicture) {
      res.set_content(hiddenFramePicture(), "image/jpeg");
      return;
    }
    if (name == kHugePicture) {
      // The 33 bytes are 8 of signature, 4 of length, 4 of type, 13 of data and 4 of checksum. The
      // picture thus starts like a real PNG before the padding runs.
      const std::string start = encodePng(1, 1, {0, 0, 0, 255}).substr(0, 33);  // signature and IHDR
      streamPadded(res, "image/png", start, "", kHugePictureBytes);
      return;
    }
    if (name.compare(0, 5, "slow_") == 0) {
      trickle(res, pictureFiles().at("event_1.png"));
      return;
    }
    const bool hostile = name.compare(0, 5, "junk_") == 0 || name.compare(0, 5, "many_") == 0;
    // An unknown junk_ name gives null and falls through to the 404 below.
    if (const std::string* bytes = hostile ? hostilePicture(name) : nullptr) {
      res.set_content(*bytes, "image/png");
      return;
    }
    const auto& files = pictureFiles();
    auto it = files.find(name);
    if (failing || it == files.end()) {
      res.status = 404;
      res.set_content("Not Found", "text/plain");
      return;
    }
    res.set_content(it->second, "image/png");
  }

  // Registers the handlers. httplib tries them in the order they were added, so the catch-all
  // patterns must stay last or they would swallow the real routes.
  void route(httplib::Server& s) {
    // Wraps a member function so that the request is logged before it is answered. A slow or
    // dropped request therefore appears in the log while the client is still waiting.
    auto logged = [this](void (Impl::*answer)(const httplib::Request&, httplib::Response&)) {
      return [this, answer](const httplib::Request& req, httplib::Response& res) {
        record(req);
        (this->*answer)(req, res);
      };
    };
    auto report = [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content(kReportOk, "application/json; charset=utf-8");
    };
    auto notFound = [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.status = 404;
      res.set_content("Not Found", "text/plain");
    };

    s.Post("/rpc/mobile/other/main/init/v2", logged(&Impl::answerInit));
    s.Post("/rpc/mobile/advertise/show", report);
    s.Post("/rpc/mobile/advertise/click", report);
    s.Post("/rpc/mobile/advertise/event", report);
    s.Post("/", report);
    // The pattern admits no slash, so a name is always a single path element, and it arrives in
    // the handler as matches[1].
    s.Get(R"(/img/([A-Za-z0-9_.-]+))", logged(&Impl::answerPicture));
    s.Get(R"(/page/([A-Za-z0-9_-]+))", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      const std::string name = req.matches[1];
      res.set_content("<html><body><h1>Demo page " + name + "</h1></body></html>", "text/html");
    });
    s.Get(R"(/policy/(en|kr)/(service|privacy)/)", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      res.set_content(policyPage(req.matches[1] == "kr", req.matches[2] == "privacy"), "text/html; charset=utf-8");
    });
    s.Get("/ssl_version.html", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      // Held while the text is copied into the response, since a setter may replace it at the same
      // moment. record() has already returned and released the same mutex.
      std::lock_guard<std::mutex> lock(mutex);
      res.set_content(sslVersion, "text/html");
    });
    s.Get("/ssl.zip", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      std::lock_guard<std::mutex> lock(mutex);
      res.set_content(sslZip, "application/zip");
    });
    // Whatever else arrives is logged too, then refused.
    s.Get(".*", notFound);
    s.Post(".*", notFound);
    s.Put(".*", notFound);
    s.Patch(".*", notFound);
    s.Delete(".*", notFound);
    s.Options(".*", notFound);
  }
};

DemoService::DemoService() : impl_(std::make_unique<Impl>()) {}

// Joins the server thread, which uses Impl, before Impl is destroyed.
DemoService::~DemoService() { stop(); }

// Returns once the server accepts connections, or false if it already runs, the port is out of
// range or cannot be bound. Nothing in Impl's state is changed before the bind succeeds, so a
// failed start can be tried again. Port 0 asks the system for a free one, which port() then tells.
bool DemoService::start(int port) {
  std::lock_guard<std::mutex> life(impl_->lifecycle);
  if (impl_->server || port < 0 || port > 65535) return false;
  pictureFiles();  // drawn before the first request, not during it
  hiddenFramePicture();

  auto server = std::make_unique<httplib::Server>();
  // One request per connection and short idle waits, so stop() never waits on an idle client.
  server->set_keep_alive_max_count(1);
  server->set_keep_alive_timeout(1);
  // httplib's default also sets SO_REUSEPORT, which lets a second service share a
  // busy port and take half its requests; a taken port must fail instead.
  server->set_socket_options([](socket_t sock) {
    int yes = 1;
    // Lets a restart bind the same port while connections of the previous run still linger in
    // TIME_WAIT.
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  impl_->route(*server);

  int bound = port;
  if (port == 0) {
    bound = server->bind_to_any_port(kHost);
    if (bound <= 0) return false;
  } else if (!server->bind_to_port(kHost, port)) {
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->port = bound;
    // Cleared before the thread starts, because an earlier stop() left it set and slow answers
    // would otherwise end at once.
    impl_->stopping = false;
  }
  // The thread uses a plain pointer while Impl keeps ownership; this holds because stop() joins
  // the thread before it resets the server.
  httplib::Server* raw = server.get();
  impl_->server = std::move(server);
  // Set when the listening call returns, so that the wait below also ends if the server fails at
  // once and never reports running. It is shared because the thread may touch it after start() has
  // returned.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  impl_->thread = std::thread([raw, ended] {
    raw->listen_after_bind();
    *ended = true;
  });
  // stop() only takes effect once the accept loop runs.
  while (!raw->is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// Does nothing when no server is running, so calling it twice is harmless. The log and the
// settings are kept for the next start.
void DemoService::stop() {
  std::lock_guard<std::mutex> life(impl_->lifecycle);
  if (!impl_->server) return;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Set under the mutex so that a handler about to sleep cannot miss it. The lock is dropped
    // again before the join, since the handlers need it to finish.
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
  impl_->server->stop();
  // The server object may go only after this, as the thread still works on it.
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.reset();
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // Cleared last, so running() stays true until the shutdown is complete.
  impl_->port = 0;
}

bool DemoService::running() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->port != 0;
}

int DemoService::port() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->port;
}

std::string DemoService::baseUrl() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->base();
}

// An unknown name returns false and leaves the current scenario as it was. A request already being
// answered keeps the scenario it started with.
bool DemoService::setScenario(const std::string& name) {
  const auto& list = names();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == name) {
      std::lock_guard<std::mutex> lock(impl_->mutex);
      impl_->scenario = static_cast<Scenario>(i);
      return true;
    }
  }
  return false;
}

std::string DemoService::scenario() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return names()[static_cast<std::size_t>(impl_->scenario)];
}

const std::vector<std::string>& DemoService::scenarioNames() { return names(); }

// Body, status and scenario change under one lock, so a request sees either the old setup or the
// new one, never a mixture.
void DemoService::setCustomAnswer(int status, std::string body) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->customStatus = status;
  impl_->customBody = std::move(body);
  impl_->scenario = Scenario::Custom;
}

void DemoService::setSlowDelay(double seconds) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // The finite test comes first because clamp lets a NaN through; such input means no delay.
  // Others are held to an hour: -5 becomes 0, 9000 becomes 3600.
  impl_->slowDelay = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 3600.0) : 0.0;
}

// A negative or non-finite value returns to the wall clock. A value set here stays fixed and does
// not advance between requests.
void DemoService::setServerTime(double milliseconds) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->serverTime = std::isfinite(milliseconds) ? milliseconds : -1.0;
}

void DemoService::setSslVersion(std::string text) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->sslVersion = std::move(text);
}

void DemoService::setSslZip(std::string bytes) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->sslZip = std::move(bytes);
}

std::string DemoService::sslVersion() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->sslVersion;
}

std::string DemoService::sslZip() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->sslZip;
}

// Hands out a copy, so the caller can read it while new requests are being logged.
std::vector<LoggedRequest> DemoService::requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->log;
}

void DemoService::clearRequests() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->log.clear();
}

// Waits until the log holds at least count entries and returns false if the time runs out first.
// Entries from before the call count too, so call clearRequests() beforehand to wait for new ones.
// A count of 0 is met at once. stop() does not end the wait.
bool DemoService::waitForRequests(std::size_t count, double timeoutSeconds) const {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  // Capped at an hour so a careless argument cannot overflow the clock.
  const double seconds = std::isfinite(timeoutSeconds) ? std::clamp(timeoutSeconds, 0.0, 3600.0) : 0.0;
  const auto timeout = std::chrono::duration<double>(seconds);
  return impl_->changed.wait_for(lock, timeout, [&] { return impl_->log.size() >= count; });
}

// Lists the ordinary pictures with their sizes, taken from the same table that draws them; the
// scenarios' special pictures are not included.
const std::vector<PictureInfo>& DemoService::pictures() {
  static const std::vector<PictureInfo> list = [] {
    std::vector<PictureInfo> out;
    for (const PictureSpec& picture : pictureSpecs()) out.push_back(picture.info);
    return out;
  }();
  return list;
}

}  // namespace demo
