#pragma once
// Stand-in of the maker's HTTP service, on loopback only.
//
// Routes:
//   POST /rpc/mobile/other/main/init/v2   start-up answer of the current scenario
//   POST /rpc/mobile/advertise/show       report, answered {"result":"ok"}
//   POST /rpc/mobile/advertise/click      report, answered {"result":"ok"}
//   POST /rpc/mobile/advertise/event      report, answered {"result":"ok"}
//   POST /                                report of an unknown action, answered {"result":"ok"}
//   GET  /img/<name>.png                  the pictures the answers name (see pictures())
//   GET  /img/hidden_frame.png            a hostile JPEG (kHiddenFramePicture)
//   GET  /img/huge_picture.png            a hostile picture streamed without end (kHugePicture)
//   GET  /img/many_*.png, junk_*.png, slow_*.png   the hostile scenarios' pictures (below)
//   GET  /page/<name>                     a stub web page for the links in the answers
//   GET  /policy/<en|kr>/<service|privacy>/  the terms and privacy pages, in English or Korean
//   GET  /ssl_version.html                the SSL version text
//   GET  /ssl.zip                         the SSL archive
// Every request, whatever its path, is logged before it is answered.
//
// Scenarios change only the start-up answer (and, for picture-fails, one picture);
// reports and SSL files answer the same in all of them:
//   normal              active, current version, header pictures, two events, two promotions
//   quiet               active, current version, header pictures, no events, no promotions
//   maintenance         as normal with "active" 0
//   update              as normal with "version_code" kUpdateVersionCode
//   no-events           as normal with an empty event list
//   empty-object        body "{}"
//   empty-object-space  body "{ }"
//   not-json            an HTML error page with status 200
//   root-array          a JSON array holding a well-formed answer object
//   wrong-group-types   every group of the answer has the wrong JSON type
//   wrong-member-types  the groups are right, their members have the wrong types
//   status-500          status 500 with a plain-text body
//   drop                the connection is closed without any answer
//   picture-fails       as normal, but the picture kFailingPicture answers 404
//   slow                as normal, answered after setSlowDelay() seconds (default 3)
//   custom              status and body given by setCustomAnswer()
// Hostile answers, each as quiet but for what it names:
//   hidden-frame-picture  the video-channel picture is kHiddenFramePicture
//   huge-picture          the video-channel picture is kHugePicture
//   huge-answer           a well-formed answer padded to kHugeAnswerBytes, streamed
//   many-pictures         kManyPictures promotions, each its own picture of kManyPictureBytes
//   junk-pictures         one event for each of kJunkPictures, bytes that are no picture to show
//   many-events           kManyEvents events, all with the picture event_1.png
//   slow-pictures         kSlowPictures events, each picture trickled over kSlowPictureSeconds

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace demo {

// The version code of the answers: an app reporting at least kAnswerVersionCode
// and less than kUpdateVersionCode runs normally and is told to update by "update".
constexpr int kAnswerVersionCode = 1;
constexpr int kUpdateVersionCode = 1000000;
constexpr int kDefaultPort = 2021;
constexpr const char* kFailingPicture = "event_1.png";
// A JPEG under a PNG name (the game tells pictures by their bytes): its first frame
// header says 16 x 16, the one the decoder reads says 12000 x 12000.
constexpr const char* kHiddenFramePicture = "hidden_frame.png";
constexpr int kHiddenFrameSide = 12000;
// A PNG start and then kHugePictureBytes in all, streamed (never held) with no length.
constexpr const char* kHugePicture = "huge_picture.png";
constexpr long long kHugePictureBytes = 1ll << 30;
constexpr long long kHugeAnswerBytes = 100ll << 20;
// "many_0000.png" and on: a real picture padded after its end, each the same bytes.
constexpr int kManyPictures = 3000;
constexpr std::size_t kManyPictureBytes = 4u << 20;
constexpr int kManyEvents = 1444;
// A web page, random bytes, a PNG header claiming 65535 x 65535, a PNG cut in its header.
constexpr const char* kJunkPictures[] = {"junk_text.png", "junk_noise.png", "junk_giant.png", "junk_cut.png"};
// "slow_1.png" and on: event_1.png's bytes, a piece a second, just inside a 40 s transfer.
constexpr int kSlowPictures = 4;
constexpr int kSlowPictureSeconds = 35;

struct LoggedRequest {
  std::size_t order = 0;  // 1 for the first request since start or clearRequests()
  std::string method;
  std::string target;     // path and query exactly as sent, not decoded
  std::string body;       // raw body bytes
};

struct PictureInfo {
  std::string name;  // file name, as in "/img/<name>"
  int width = 0;
  int height = 0;
};

class DemoService {
 public:
  DemoService();
  ~DemoService();  // stops and joins the server thread
  DemoService(const DemoService&) = delete;
  DemoService& operator=(const DemoService&) = delete;

  // Binds 127.0.0.1:port (0 picks a free port) and serves on a thread of its own.
  // False when already running or the port cannot be bound.
  bool start(int port = 0);
  void stop();
  bool running() const;
  int port() const;          // the bound port, 0 when not running
  std::string baseUrl() const;  // "http://127.0.0.1:<port>"

  // False (and nothing changes) for a name not in scenarioNames().
  bool setScenario(const std::string& name);
  std::string scenario() const;
  static const std::vector<std::string>& scenarioNames();

  // Switches to the "custom" scenario with this start-up answer.
  void setCustomAnswer(int status, std::string body);
  void setSlowDelay(double seconds);
  // "time" of the answers in milliseconds; a negative value (the default) uses the wall clock.
  void setServerTime(double milliseconds);

  void setSslVersion(std::string text);
  void setSslZip(std::string bytes);
  std::string sslVersion() const;
  std::string sslZip() const;

  std::vector<LoggedRequest> requests() const;
  void clearRequests();
  // Waits until at least count requests are logged; false on time-out.
  bool waitForRequests(std::size_t count, double timeoutSeconds) const;

  static const std::vector<PictureInfo>& pictures();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace demo
