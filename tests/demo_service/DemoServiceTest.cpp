#include "tools/demo-service/DemoService.h"
#include "tools/demo-service/Png.h"
#include "tools/demo-service/Zip.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <minizip/unzip.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kInitPath = "/rpc/mobile/other/main/init/v2";
constexpr const char* kForm = "application/x-www-form-urlencoded";

class DemoServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(service.start()); }

  httplib::Client client() {
    httplib::Client c("127.0.0.1", service.port());
    c.set_read_timeout(10, 0);
    return c;
  }

  // The start-up answer of the current scenario, parsed.
  rapidjson::Document initAnswer() {
    auto res = client().Post(kInitPath, "os=android&package_name=P&language=english", kForm);
    rapidjson::Document doc;
    EXPECT_TRUE(res);
    if (!res) return doc;
    EXPECT_EQ(res->status, 200);
    doc.Parse(res->body.c_str(), res->body.size());
    EXPECT_FALSE(doc.HasParseError()) << res->body;
    return doc;
  }

  demo::DemoService service;
};

// Width and height from the IHDR chunk of a PNG file.
bool pngSize(const std::string& png, int& w, int& h) {
  if (png.size() < 24 || png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0 ||
      png.compare(12, 4, "IHDR") != 0) {
    return false;
  }
  auto u32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  w = static_cast<int>(u32(16));
  h = static_cast<int>(u32(20));
  return true;
}

// Every picture address a well-formed answer names, in the order the game fetches them.
std::vector<std::string> namedPictures(const rapidjson::Document& doc) {
  std::vector<std::string> out;
  out.push_back(doc["youtube_info"]["img"].GetString());
  out.push_back(doc["more_info"]["icon"].GetString());
  for (const auto& e : doc["event_info"].GetArray()) out.push_back(e["img_url"].GetString());
  for (const auto& p : doc["popup_list"].GetArray()) {
    out.push_back(std::string(p["img_url"].GetString()) + p["img"].GetString());
  }
  return out;
}

TEST_F(DemoServiceTest, NormalAnswerHasEveryMemberWithItsType) {
  rapidjson::Document doc = initAnswer();
  ASSERT_TRUE(doc.IsObject());
  EXPECT_TRUE(doc["popup_period"].IsInt());
  EXPECT_TRUE(doc["time"].IsNumber());
  EXPECT_GT(doc["time"].GetDouble(), 0.0);

  const auto& status = doc["status_info"];
  ASSERT_TRUE(status.IsObject());
  for (const char* key : {"use_banner", "use_interstitial", "version_code", "active"}) {
    EXPECT_TRUE(status[key].IsInt()) << key;
  }
  EXPECT_EQ(status["active"].GetInt(), 1);
  EXPECT_EQ(status["version_code"].GetInt(), demo::kAnswerVersionCode);

  for (const char* group : {"youtube_info", "more_info"}) ASSERT_TRUE(doc[group].IsObject()) << group;
  EXPECT_TRUE(doc["youtube_info"]["link"].IsString());
  EXPECT_TRUE(doc["more_info"]["package"].IsString());

  ASSERT_TRUE(doc["event_info"].IsArray());
  ASSERT_EQ(doc["event_info"].Size(), 2u);
  std::set<std::string> eventKeys;
  for (const auto& e : doc["event_info"].GetArray()) {
    for (const char* key : {"tbl_key", "event_name", "event_link", "img_url", "btn_text"}) {
      ASSERT_TRUE(e[key].IsString()) << key;
      EXPECT_GT(e[key].GetStringLength(), 0u) << key;
    }
    EXPECT_TRUE(e["interval"].IsNumber());
    EXPECT_GT(e["interval"].GetDouble(), 0.0);
    EXPECT_TRUE(e["fix_date"].IsNumber());
    eventKeys.insert(e["tbl_key"].GetString());
  }
  EXPECT_EQ(eventKeys.size(), 2u) << "each event needs its own snooze key";

  ASSERT_TRUE(doc["popup_list"].IsArray());
  ASSERT_EQ(doc["popup_list"].Size(), 2u);
  for (const auto& p : doc["popup_list"].GetArray()) {
    EXPECT_TRUE(p["view_order"].IsInt());
    for (const char* key : {"package", "apple_id", "img_text", "img_url", "img"}) {
      ASSERT_TRUE(p[key].IsString()) << key;
      EXPECT_GT(p[key].GetStringLength(), 0u) << key;
    }
    EXPECT_TRUE(p["fix_date"].IsNumber());
  }
}

TEST_F(DemoServiceTest, NamedPicturesAreServedHereAsPngsOfTheListedSize) {
  rapidjson::Document doc = initAnswer();
  ASSERT_TRUE(doc.IsObject());
  const std::vector<std::string> addresses = namedPictures(doc);
  ASSERT_EQ(addresses.size(), 6u);

  std::map<std::string, demo::PictureInfo> listed;
  for (const auto& info : demo::DemoService::pictures()) listed[info.name] = info;

  const std::string prefix = service.baseUrl() + "/img/";
  std::set<std::string> names;
  for (const std::string& address : addresses) {
    ASSERT_EQ(address.compare(0, prefix.size(), prefix), 0) << address;
    const std::string name = address.substr(prefix.size());
    names.insert(name);
    ASSERT_EQ(listed.count(name), 1u) << name;

    auto res = client().Get(("/img/" + name).c_str());
    ASSERT_TRUE(res) << name;
    EXPECT_EQ(res->status, 200) << name;
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    int w = 0;
    int h = 0;
    ASSERT_TRUE(pngSize(res->body, w, h)) << name;
    EXPECT_EQ(w, listed[name].width) << name;
    EXPECT_EQ(h, listed[name].height) << name;
  }
  EXPECT_EQ(names.size(), addresses.size()) << "a shared file name would skip a fetch";

  auto missing = client().Get("/img/nothing.png");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

struct ShapeCase {
  const char* scenario;
  int active;
  int versionCode;
  unsigned events;
  unsigned promotions;
};

TEST_F(DemoServiceTest, WellFormedScenariosDifferOnlyWhereTheySay) {
  const ShapeCase cases[] = {
      {"normal", 1, demo::kAnswerVersionCode, 2, 2},
      {"quiet", 1, demo::kAnswerVersionCode, 0, 0},
      {"maintenance", 0, demo::kAnswerVersionCode, 2, 2},
      {"update", 1, demo::kUpdateVersionCode, 2, 2},
      {"no-events", 1, demo::kAnswerVersionCode, 0, 2},
      {"picture-fails", 1, demo::kAnswerVersionCode, 2, 2},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.scenario);
    ASSERT_TRUE(service.setScenario(c.scenario));
    rapidjson::Document doc = initAnswer();
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc["status_info"]["active"].GetInt(), c.active);
    EXPECT_EQ(doc["status_info"]["version_code"].GetInt(), c.versionCode);
    // Empty lists are sent rather than left out, so they clear an earlier answer's.
    ASSERT_TRUE(doc["event_info"].IsArray());
    ASSERT_TRUE(doc["popup_list"].IsArray());
    EXPECT_EQ(doc["event_info"].Size(), c.events);
    EXPECT_EQ(doc["popup_list"].Size(), c.promotions);
    EXPECT_TRUE(doc["youtube_info"]["img"].IsString());
    EXPECT_TRUE(doc["more_info"]["icon"].IsString());
  }
}

TEST_F(DemoServiceTest, BadBodyScenariosAnswerWhatTheyName) {
  struct Case {
    const char* scenario;
    int status;
    const char* exactBody;  // nullptr: checked below
  };
  const Case cases[] = {
      {"empty-object", 200, "{}"},
      {"empty-object-space", 200, "{ }"},
      {"not-json", 200, nullptr},
      {"root-array", 200, nullptr},
      {"wrong-group-types", 200, nullptr},
      {"wrong-member-types", 200, nullptr},
      {"status-500", 500, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    ASSERT_TRUE(service.setScenario(c.scenario));
    auto res = client().Post(kInitPath, "os=android&package_name=P&language=english", kForm);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    if (c.exactBody) {
      EXPECT_EQ(res->body, c.exactBody);
    }

    rapidjson::Document doc;
    doc.Parse(res->body.c_str(), res->body.size());
    const std::string name = c.scenario;
    if (name == "not-json" || name == "status-500") {
      EXPECT_TRUE(doc.HasParseError()) << res->body;
    } else if (name == "root-array") {
      ASSERT_TRUE(doc.IsArray());
      ASSERT_EQ(doc.Size(), 1u);
      EXPECT_TRUE(doc[0].IsObject()) << "a reader that indexes the array would find a real answer";
    } else if (name == "wrong-group-types") {
      ASSERT_TRUE(doc.IsObject());
      for (const char* group : {"status_info", "youtube_info", "more_info"}) {
        ASSERT_TRUE(doc.HasMember(group)) << group;
        EXPECT_FALSE(doc[group].IsObject()) << group;
        EXPECT_FALSE(doc[group].IsNull()) << group;
      }
      for (const char* list : {"event_info", "popup_list"}) {
        ASSERT_TRUE(doc.HasMember(list)) << list;
        EXPECT_FALSE(doc[list].IsArray()) << list;
        EXPECT_FALSE(doc[list].IsNull()) << list;
      }
    } else if (name == "wrong-member-types") {
      ASSERT_TRUE(doc.IsObject());
      EXPECT_TRUE(doc["status_info"].IsObject());
      EXPECT_TRUE(doc["youtube_info"].IsObject());
      EXPECT_TRUE(doc["more_info"].IsObject());
      ASSERT_TRUE(doc["event_info"].IsArray());
      ASSERT_TRUE(doc["popup_list"].IsArray());
      EXPECT_FALSE(doc["popup_period"].IsNumber());
      EXPECT_FALSE(doc["time"].IsNumber());
      EXPECT_FALSE(doc["status_info"]["active"].IsInt());
      EXPECT_FALSE(doc["youtube_info"]["img"].IsString());
      EXPECT_FALSE(doc["more_info"]["icon"].IsString());
      const auto& event = doc["event_info"][0];
      EXPECT_FALSE(event["img_url"].IsString());
      EXPECT_FALSE(event["interval"].IsNumber());
      const auto& promotion = doc["popup_list"][0];
      EXPECT_FALSE(promotion["view_order"].IsInt());
      EXPECT_FALSE(promotion["img"].IsString());
    }
  }
}

TEST_F(DemoServiceTest, DropClosesTheConnectionWithoutAnAnswerButLogsTheRequest) {
  ASSERT_TRUE(service.setScenario("drop"));
  auto res = client().Post(kInitPath, "os=android&package_name=P&language=english", kForm);
  EXPECT_FALSE(res);
  if (!res) {
    EXPECT_NE(res.error(), httplib::Error::Success);
  }
  const auto log = service.requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].target, kInitPath);

  // Only the start-up request is dropped; the service itself keeps serving.
  auto report = client().Post("/rpc/mobile/advertise/show", "a=1&language=english", kForm);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->status, 200);
}

TEST_F(DemoServiceTest, PictureFailsAnswers404ForOnePictureOnly) {
  ASSERT_TRUE(service.setScenario("picture-fails"));
  rapidjson::Document doc = initAnswer();
  ASSERT_TRUE(doc.IsObject());
  int failures = 0;
  for (const std::string& address : namedPictures(doc)) {
    const std::string name = address.substr(address.rfind('/') + 1);
    auto res = client().Get(("/img/" + name).c_str());
    ASSERT_TRUE(res);
    if (name == demo::kFailingPicture) {
      EXPECT_EQ(res->status, 404);
      ++failures;
    } else {
      EXPECT_EQ(res->status, 200) << name;
    }
  }
  EXPECT_EQ(failures, 1);

  ASSERT_TRUE(service.setScenario("normal"));
  auto res = client().Get((std::string("/img/") + demo::kFailingPicture).c_str());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST_F(DemoServiceTest, SlowAnswersAfterTheDelayAndStopDoesNotWaitForIt) {
  using Clock = std::chrono::steady_clock;
  ASSERT_TRUE(service.setScenario("slow"));
  service.setSlowDelay(0.4);
  const auto begin = Clock::now();
  rapidjson::Document doc = initAnswer();
  EXPECT_GE(Clock::now() - begin, std::chrono::milliseconds(400));
  ASSERT_TRUE(doc.IsObject());
  EXPECT_EQ(doc["status_info"]["active"].GetInt(), 1);

  // A long delay in flight must not hold up stop().
  service.setSlowDelay(60.0);
  std::thread caller([this] {
    httplib::Client c("127.0.0.1", service.port());
    c.set_read_timeout(70, 0);
    c.Post(kInitPath, "os=android", kForm);
  });
  ASSERT_TRUE(service.waitForRequests(2, 5.0));
  const auto stopAt = Clock::now();
  service.stop();
  EXPECT_LT(Clock::now() - stopAt, std::chrono::seconds(5));
  caller.join();
}

TEST_F(DemoServiceTest, LogKeepsMethodTargetAndRawBodyInArrivalOrder) {
  const std::string rawBody = "banner=0&country=english&package=a b%20c&popup_package=x=y&z&language=english";
  auto c = client();
  ASSERT_TRUE(c.Post("/rpc/mobile/advertise/show", rawBody, kForm));
  ASSERT_TRUE(c.Post("/rpc/mobile/advertise/click", "click_package=%2F%26&language=korean", kForm));
  ASSERT_TRUE(c.Post("/rpc/mobile/advertise/event", "event_name=\xEB\xB4\x84&language=english", kForm));
  ASSERT_TRUE(c.Post("/", "language=english", kForm));
  ASSERT_TRUE(c.Get("/some%20where?q=%41"));
  ASSERT_TRUE(c.Get("/ssl_version.html"));

  const auto log = service.requests();
  ASSERT_EQ(log.size(), 6u);
  const char* expected[][3] = {
      {"POST", "/rpc/mobile/advertise/show", nullptr},
      {"POST", "/rpc/mobile/advertise/click", "click_package=%2F%26&language=korean"},
      {"POST", "/rpc/mobile/advertise/event", "event_name=\xEB\xB4\x84&language=english"},
      {"POST", "/", "language=english"},
      {"GET", "/some%20where?q=%41", ""},
      {"GET", "/ssl_version.html", ""},
  };
  for (std::size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].order, i + 1);
    EXPECT_EQ(log[i].method, expected[i][0]);
    EXPECT_EQ(log[i].target, expected[i][1]);
    if (expected[i][2]) {
      EXPECT_EQ(log[i].body, expected[i][2]);
    }
  }
  EXPECT_EQ(log[0].body, rawBody);

  service.clearRequests();
  EXPECT_TRUE(service.requests().empty());
  ASSERT_TRUE(c.Post("/", "language=english", kForm));
  ASSERT_EQ(service.requests().size(), 1u);
  EXPECT_EQ(service.requests()[0].order, 1u);
}

TEST_F(DemoServiceTest, ReportsAreAnsweredAndUnknownPathsRefusedButLogged) {
  auto c = client();
  for (const char* path : {"/rpc/mobile/advertise/show", "/rpc/mobile/advertise/click",
                           "/rpc/mobile/advertise/event", "/"}) {
    auto res = c.Post(path, "language=english", kForm);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
  }
  auto unknown = c.Post("/rpc/mobile/advertise/other", "language=english", kForm);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  auto getInit = c.Get(kInitPath);
  ASSERT_TRUE(getInit);
  EXPECT_EQ(getInit->status, 404) << "the start-up request is a POST";
  EXPECT_EQ(service.requests().size(), 6u);
}

TEST_F(DemoServiceTest, PolicyPagesAreServedInTheirLanguageAndOthersRefused) {
  struct Page {
    const char* path;
    const char* title;
  };
  const Page pages[] = {
      {"/policy/en/service/", "<title>Terms of Service</title>"},
      {"/policy/en/privacy/", "<title>Privacy Policy</title>"},
      {"/policy/kr/service/", "<title>서비스 이용 약관</title>"},
      {"/policy/kr/privacy/", "<title>개인정보 처리방침</title>"},
  };
  auto c = client();
  for (const Page& page : pages) {
    auto res = c.Get(page.path);
    ASSERT_TRUE(res) << page.path;
    EXPECT_EQ(res->status, 200) << page.path;
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8") << page.path;
    EXPECT_NE(res->body.find(page.title), std::string::npos) << page.path << ": " << res->body;
  }
  for (const char* path : {"/policy/de/privacy/", "/policy/en/cookies/", "/policy/en/", "/policy/en/privacy/x"}) {
    auto res = c.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
  }
  EXPECT_EQ(service.requests().size(), 8u);
}

TEST_F(DemoServiceTest, RequestsFromManyThreadsAreAllLoggedOnce) {
  constexpr int kThreads = 6;
  constexpr int kEach = 5;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      httplib::Client c("127.0.0.1", service.port());
      for (int i = 0; i < kEach; ++i) {
        c.Post("/rpc/mobile/advertise/event", "t=" + std::to_string(t) + "&i=" + std::to_string(i), kForm);
      }
    });
  }
  for (auto& th : threads) th.join();
  const auto log = service.requests();
  ASSERT_EQ(log.size(), static_cast<std::size_t>(kThreads * kEach));
  std::set<std::string> bodies;
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].order, i + 1);
    bodies.insert(log[i].body);
  }
  EXPECT_EQ(bodies.size(), log.size());
}

TEST_F(DemoServiceTest, WaitForRequestsTimesOutOrSeesTheArrival) {
  EXPECT_FALSE(service.waitForRequests(1, 0.05));
  std::thread later([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    httplib::Client c("127.0.0.1", service.port());
    c.Post("/", "language=english", kForm);
  });
  EXPECT_TRUE(service.waitForRequests(1, 5.0));
  later.join();
}

// The entries of a ZIP archive, read back with minizip from a temporary file.
std::vector<demo::ZipEntry> unzipAll(const std::string& bytes) {
  std::vector<demo::ZipEntry> out;
  char path[] = "/tmp/demo_service_zip_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return out;
  close(fd);
  {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  unzFile zip = unzOpen(path);
  if (zip) {
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
      char name[512];
      unz_file_info info;
      if (unzGetCurrentFileInfo(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) break;
      demo::ZipEntry entry{name, ""};
      if (unzOpenCurrentFile(zip) == UNZ_OK) {
        char buf[8192];
        int n = 0;
        while ((n = unzReadCurrentFile(zip, buf, sizeof(buf))) > 0) entry.data.append(buf, static_cast<std::size_t>(n));
        unzCloseCurrentFile(zip);
      }
      out.push_back(entry);
    }
    unzClose(zip);
  }
  std::remove(path);
  return out;
}

TEST_F(DemoServiceTest, SslVersionAndArchiveAreServedAndReplaceable) {
  auto c = client();
  auto version = c.Get("/ssl_version.html");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->status, 200);
  EXPECT_EQ(version->body, "1");
  EXPECT_NE(version->body, "0") << "a first run stores 0 and must see a new version";

  auto archive = c.Get("/ssl.zip");
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->status, 200);
  const auto entries = unzipAll(archive->body);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "ssl/");
  EXPECT_EQ(entries[1].name, "ssl/demo.txt");
  EXPECT_FALSE(entries[1].data.empty());

  const std::string custom = demo::makeZip({{"d/", ""}, {"d/f.txt", std::string("a\0b", 3)}, {"top.bin", "xyz"}});
  service.setSslVersion("3");
  service.setSslZip(custom);
  version = c.Get("/ssl_version.html");
  archive = c.Get("/ssl.zip");
  ASSERT_TRUE(version && archive);
  EXPECT_EQ(version->body, "3");
  EXPECT_EQ(archive->body, custom);
  const auto customEntries = unzipAll(archive->body);
  ASSERT_EQ(customEntries.size(), 3u);
  EXPECT_EQ(customEntries[1].data, std::string("a\0b", 3));

  service.setSslZip("not a zip");
  archive = c.Get("/ssl.zip");
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->body, "not a zip");
}

TEST_F(DemoServiceTest, CustomAnswerAndScenarioNames) {
  service.setCustomAnswer(503, "{\"status_info\":{\"active\":1}}");
  EXPECT_EQ(service.scenario(), "custom");
  auto res = client().Post(kInitPath, "os=android", kForm);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 503);
  EXPECT_EQ(res->body, "{\"status_info\":{\"active\":1}}");

  EXPECT_FALSE(service.setScenario("Normal"));
  EXPECT_FALSE(service.setScenario(""));
  EXPECT_EQ(service.scenario(), "custom");
  for (const std::string& name : demo::DemoService::scenarioNames()) {
    EXPECT_TRUE(service.setScenario(name)) << name;
    EXPECT_EQ(service.scenario(), name);
  }
}

TEST_F(DemoServiceTest, HostileScenariosNameTheirPictureOrStreamTheirAnswer) {
  for (const char* scenario : {"hidden-frame-picture", "huge-picture"}) {
    SCOPED_TRACE(scenario);
    ASSERT_TRUE(service.setScenario(scenario));
    rapidjson::Document doc = initAnswer();
    ASSERT_TRUE(doc.IsObject());
    const std::string picture = std::string(scenario) == "huge-picture" ? demo::kHugePicture : demo::kHiddenFramePicture;
    EXPECT_EQ(std::string(doc["youtube_info"]["img"].GetString()), service.baseUrl() + "/img/" + picture);
    EXPECT_EQ(doc["event_info"].Size(), 0u);
    EXPECT_EQ(doc["popup_list"].Size(), 0u);
  }

  // The hidden-frame picture is small; the huge one comes without a length and keeps coming.
  auto hidden = client().Get((std::string("/img/") + demo::kHiddenFramePicture).c_str());
  ASSERT_TRUE(hidden);
  EXPECT_LT(hidden->body.size(), 4096u);
  EXPECT_EQ(hidden->body.compare(0, 4, std::string("\xff\xd8\xff\x00", 4)), 0);
  long long received = 0;
  std::string start;
  auto huge = client().Get((std::string("/img/") + demo::kHugePicture).c_str(),
                           [&](const httplib::Response& res) { return !res.has_header("Content-Length"); },
                           [&](const char* data, size_t length) {
                             if (start.size() < 8) start.append(data, std::min<size_t>(length, 8));
                             received += static_cast<long long>(length);
                             return received < (16ll << 20);
                           });
  EXPECT_GE(received, 16ll << 20);
  EXPECT_EQ(start.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  // The huge answer: all of it, well formed.
  ASSERT_TRUE(service.setScenario("huge-answer"));
  auto answer = client().Post(kInitPath, "os=android", kForm);
  ASSERT_TRUE(answer);
  EXPECT_EQ(static_cast<long long>(answer->body.size()), demo::kHugeAnswerBytes);
  rapidjson::Document doc;
  doc.Parse(answer->body.c_str(), answer->body.size());
  EXPECT_FALSE(doc.HasParseError());
}

TEST_F(DemoServiceTest, PictureListScenariosListThousandsWithinTheAnswersCeiling) {
  struct Case {
    const char* scenario;
    const char* list;
    unsigned count;
  } cases[] = {
      {"many-pictures", "popup_list", demo::kManyPictures},
      {"many-events", "event_info", demo::kManyEvents},
      {"junk-pictures", "event_info", static_cast<unsigned>(std::size(demo::kJunkPictures))},
      {"slow-pictures", "event_info", demo::kSlowPictures},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    ASSERT_TRUE(service.setScenario(c.scenario));
    auto res = client().Post(kInitPath, "os=android", kForm);
    ASSERT_TRUE(res);
    EXPECT_LT(res->body.size(), 256u << 10) << "the game's ceiling on the start-up answer";
    rapidjson::Document doc;
    doc.Parse(res->body.c_str(), res->body.size());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc[c.list].Size(), c.count);
  }

  // The many pictures are one real picture padded; the junk is no picture to show.
  auto many = client().Get("/img/many_2999.png");
  ASSERT_TRUE(many);
  EXPECT_EQ(many->body.size(), demo::kManyPictureBytes);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(many->body.data());
  EXPECT_TRUE(engine::Image().initWithImageData(bytes, many->body.size()));
  for (const char* name : demo::kJunkPictures) {
    SCOPED_TRACE(name);
    auto junk = client().Get((std::string("/img/") + name).c_str());
    ASSERT_TRUE(junk);
    EXPECT_EQ(junk->status, 200);
    EXPECT_FALSE(engine::Image::readHeader(reinterpret_cast<const std::uint8_t*>(junk->body.data()),
                                           junk->body.size()));
  }
}

TEST_F(DemoServiceTest, ServerTimeIsSettableOrTheWallClock) {
  service.setServerTime(87000000.0);
  rapidjson::Document doc = initAnswer();
  ASSERT_TRUE(doc.IsObject());
  EXPECT_DOUBLE_EQ(doc["time"].GetDouble(), 87000000.0);
  service.setServerTime(-1.0);
  doc = initAnswer();
  EXPECT_GT(doc["time"].GetDouble(), 1.0e12) << "the wall clock in milliseconds";
}

TEST(DemoServiceLifecycle, StartsOnceStopsAndStartsAgain) {
  demo::DemoService service;
  EXPECT_EQ(service.port(), 0);
  ASSERT_TRUE(service.start());
  const int first = service.port();
  EXPECT_GT(first, 0);
  EXPECT_EQ(service.baseUrl(), "http://127.0.0.1:" + std::to_string(first));
  EXPECT_FALSE(service.start()) << "already running";

  demo::DemoService other;
  EXPECT_FALSE(other.start(first)) << "the port is taken";
  EXPECT_EQ(other.port(), 0);

  service.stop();
  EXPECT_EQ(service.port(), 0);
  EXPECT_FALSE(service.running());
  httplib::Client c("127.0.0.1", first);
  c.set_connection_timeout(1, 0);
  EXPECT_FALSE(c.Get("/ssl_version.html"));
  service.stop();  // a second stop is harmless

  ASSERT_TRUE(service.start());
  httplib::Client again("127.0.0.1", service.port());
  auto res = again.Get("/ssl_version.html");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST(DemoServiceLifecycle, DestructorStopsARunningService) {
  int port = 0;
  {
    demo::DemoService service;
    ASSERT_TRUE(service.start());
    port = service.port();
  }
  demo::DemoService next;
  EXPECT_TRUE(next.start(port)) << "the port was released";
}

TEST(DemoServicePng, RejectsSizesThatDoNotMatchThePixels) {
  EXPECT_TRUE(demo::encodePng(0, 1, {}).empty());
  EXPECT_TRUE(demo::encodePng(2, 2, std::vector<std::uint8_t>(15)).empty());
  int w = 0;
  int h = 0;
  ASSERT_TRUE(pngSize(demo::encodePng(3, 2, std::vector<std::uint8_t>(24, 200)), w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
}

}  // namespace
