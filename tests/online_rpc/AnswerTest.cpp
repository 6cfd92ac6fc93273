/*
 * Feeds start-up answers to CommonRPC through the demo service and checks what they leave in the
 * shared Util state, which pictures are requested and which ad calls reach the host. Table cases
 * go through run(): it fills the state with values of an earlier answer, lets the case edit a copy
 * of the expected values, sends the request and compares. A field a case does not mention is
 * thereby expected to keep its earlier value. Tests of whole records, of two answers in a row and
 * of the log make their requests directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OnlineTestSupport.h"
#include "engine/base/Log.h"

using onlinetest::RpcTest;

namespace {

// Too large for a float to hold exactly: floats of this size are 131072 apart, so it becomes
// 1612345638912. Expected values are therefore cast to float before comparing.
constexpr double kFixDate = 1612345678000.0;  // the demo service's date stamp
constexpr float kServerTime = 4000.0f;

// The shared state as an earlier answer of the same run left it, and what a
// case expects of it afterwards.
struct Fields {
  // The starting values differ from 0 and from what the answers below carry, so a field left alone
  // can be told from one set to zero or set anew. popupSettingTime is the exception: it starts at
  // 0 because a rotation date is taken only while none is set.
  int popup_period = 5;
  float serverTime = 777.0f;
  int use_banner = 3;
  int use_interstitial = 4;
  int version_code = 9;
  int serviceActive = 7;
  std::string youtubeLink = "old-link";
  std::string youtubeImg = "old-img";
  std::string moreInfoPackage = "old-pkg";
  std::string moreInfoIcon = "old-icon";
  std::vector<std::string> events = {"old"};      // tbl_key of each listed event
  std::vector<std::string> popups = {"old.png"};  // img of each listed promotion
  float popupSettingTime = 0.0f;
  // The pictures and the two call counts are expectations only: fill() does not write them, and
  // run() checks them against the service and the host.
  std::vector<std::string> pictures;  // picture requests, in order
  // An answer without status_info leaves use_banner at 3, so the host is still called once; a
  // switch that reads 0 brings this to 0.
  int bannerCalls = 1;                // the earlier switches are not 0
  int interstitialCalls = 1;
};

// The lists are cleared first, since the same Util may hold records of an earlier request. Each
// record gets just the one member that expectFields() compares.
void fill(Util* u, const Fields& f) {
  u->popup_period = f.popup_period;
  u->serverTime = f.serverTime;
  u->use_banner = f.use_banner;
  u->use_interstitial = f.use_interstitial;
  u->version_code = f.version_code;
  u->serviceActive = f.serviceActive;
  u->youtubeLink = f.youtubeLink;
  u->youtubeImg = f.youtubeImg;
  u->moreInfoPackage = f.moreInfoPackage;
  u->moreInfoIcon = f.moreInfoIcon;
  u->events.clear();
  for (const std::string& key : f.events) {
    EventInfo e;
    e.tbl_key = key;
    u->events.push_back(e);
  }
  u->popups.clear();
  for (const std::string& name : f.popups) {
    PopupInfo p;
    p.img = name;
    u->popups.push_back(p);
  }
  u->popupSettingTime = f.popupSettingTime;
}

void expectFields(Util* u, const Fields& want) {
  EXPECT_EQ(u->popup_period, want.popup_period);
  EXPECT_EQ(u->serverTime, want.serverTime);
  EXPECT_EQ(u->use_banner, want.use_banner);
  EXPECT_EQ(u->use_interstitial, want.use_interstitial);
  EXPECT_EQ(u->version_code, want.version_code);
  EXPECT_EQ(u->serviceActive, want.serviceActive);
  EXPECT_EQ(u->youtubeLink, want.youtubeLink);
  EXPECT_EQ(u->youtubeImg, want.youtubeImg);
  EXPECT_EQ(u->moreInfoPackage, want.moreInfoPackage);
  EXPECT_EQ(u->moreInfoIcon, want.moreInfoIcon);
  // Lists are compared by key or picture name, so order and duplicates count too; the other
  // members have tests of their own further down.
  std::vector<std::string> events;
  for (const EventInfo& e : u->events) events.push_back(e.tbl_key);
  EXPECT_EQ(events, want.events);
  std::vector<std::string> popups;
  for (const PopupInfo& p : u->popups) popups.push_back(p.img);
  EXPECT_EQ(popups, want.popups);
  EXPECT_EQ(u->popupSettingTime, want.popupSettingTime);
}

std::string img(const std::string& name) { return "GET /img/" + name; }

// What the demo service's "normal" answer gives.
void normal(Fields& f, const std::string& base) {
  f.popup_period = 24;
  // Matches the time run() gives the service before each request.
  f.serverTime = kServerTime;
  f.use_banner = 0;
  f.use_interstitial = 0;
  f.version_code = demo::kAnswerVersionCode;
  f.serviceActive = 1;
  f.youtubeLink = base + "/page/channel";
  f.youtubeImg = base + "/img/header_youtube.png";
  f.moreInfoPackage = "org.demo.more";
  f.moreInfoIcon = base + "/img/header_more.png";
  f.events = {"1", "2"};
  f.popups = {"promo_1.png", "promo_2.png"};
  f.popupSettingTime = static_cast<float>(kFixDate);
  // The order is part of the check: header pictures first, then events, then promotions.
  f.pictures = {img("header_youtube.png"), img("header_more.png"), img("event_1.png"),
                img("event_2.png"),        img("promo_1.png"),     img("promo_2.png")};
  f.bannerCalls = 0;
  f.interstitialCalls = 0;
}

// Two events with pictures, answered at the given service time.
std::string twoEvents(int time = 4000) {
  // Both events carry the same date stamp, so their snooze keys differ in tbl_key alone. The time
  // is a parameter so that a case can place it before or after the end of a snooze.
  return R"({"time":)" + std::to_string(time) +
         R"(,"event_info":[)"
         R"({"tbl_key":"1","event_name":"a","interval":10,"img_url":"$BASE/img/event_1.png","fix_date":1612345678000},)"
         R"({"tbl_key":"2","event_name":"b","interval":10,"img_url":"$BASE/img/event_2.png","fix_date":1612345678000}]})";
}

class AnswerTest : public RpcTest {
 protected:
  struct Case {
    const char* what;
    std::string scenario;  // empty: the answer body below
    std::string body;
    // The earlier state also stays in place when the request fails, so cases with ok = false can
    // leave this empty.
    bool ok;
    // Changes from the earlier answer, given the service's address.
    std::function<void(Fields&, const std::string& base)> expect;
    // Runs after freshStart() and before the request, so what it stores is there when the answer
    // is handled.
    std::function<void()> before = [] {};
  };

  void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Every case gets its own start and its own client, so nothing a case stores or lists should
      // reach the next one.
      freshStart();
      service.setServerTime(kServerTime);
      if (c.scenario.empty()) {
        service.setCustomAnswer(200, withBase(c.body));
      } else {
        // A failed ASSERT leaves run() at once and skips the remaining cases; the EXPECT checks
        // below let the table go on.
        ASSERT_TRUE(service.setScenario(c.scenario));
      }
      c.before();
      fill(util(), Fields());
      Fields want;
      c.expect(want, service.baseUrl());
      CommonRPC client;

      EXPECT_EQ(startAndWait(client), c.ok);

      expectFields(util(), want);
      // An exact comparison: a picture requested twice, out of order or without need fails the
      // case.
      EXPECT_EQ(logged("GET"), want.pictures);
      // The callback must have come exactly once, for failed requests as well.
      EXPECT_EQ(results.size(), 1u);
      if (c.ok) {
        EXPECT_EQ(testHost.countOf("initBannerJNI"), want.bannerCalls);
        EXPECT_EQ(testHost.countOf("initInterstitialJNI"), want.interstitialCalls);
      } else {
        // A failed request must not touch the ads, although the earlier switches in the state are
        // not 0.
        EXPECT_EQ(testHost.countOf("initBannerJNI") + testHost.countOf("initInterstitialJNI"), 0);
      }
    }
  }

  // Rebuilds the key under which a snooze is kept. The stamp goes through float first, so event
  // "1" gives "event_1_1612345638912.000000"; formatting the double directly would give a
  // different key that is not looked up.
  void storeSnooze(const char* tblKey, float until) {
    engine::KeyValueStore::getInstance().setFloatForKey(
        std::string("event_") + tblKey + "_" + std::to_string(static_cast<double>(static_cast<float>(kFixDate))),
        until);
  }
};

// The same empty edit under two names: unchanged stands for an answer that was read but carried
// nothing to apply, notOk for a request that failed. They differ in the case's ok flag, and with
// it in whether the host's ad calls are expected.
auto unchanged = [](Fields&, const std::string&) {};
auto notOk = [](Fields&, const std::string&) {};

TEST_F(AnswerTest, ScenariosOfTheService) {
  run({
      {"normal", "normal", "", true, normal},
      {"maintenance", "maintenance", "", true,
       [](Fields& f, const std::string& base) {
         normal(f, base);
         f.serviceActive = 0;
       }},
      {"update", "update", "", true,
       [](Fields& f, const std::string& base) {
         normal(f, base);
         f.version_code = demo::kUpdateVersionCode;
       }},
      {"quiet: lists emptied", "quiet", "", true,
       [](Fields& f, const std::string& base) {
         normal(f, base);
         f.events = {};
         f.popups = {};
         // Without a dated record there is nothing to start the rotation, so the stamp stays 0.
         f.popupSettingTime = 0.0f;
         f.pictures = {img("header_youtube.png"), img("header_more.png")};
       }},
      {"{} is too short", "empty-object", "", false, notOk},
      {"{ } reads nothing", "empty-object-space", "", true, unchanged},
      {"not JSON is no answer", "not-json", "", false, notOk},
      {"root is an array", "root-array", "", true, unchanged},
      {"status 500", "status-500", "", false, notOk},
      {"dropped connection", "drop", "", false, notOk},
      {"groups of the wrong type", "wrong-group-types", "", true,
       [](Fields& f, const std::string&) {
         // The period and time are still read, the status switches fall to 0 and the lists are
         // emptied. The header links are not named here, so they must keep their earlier values.
         f.popup_period = 24;
         f.serverTime = kServerTime;
         f.use_banner = f.use_interstitial = f.version_code = f.serviceActive = 0;
         f.events = {};
         f.popups = {};
         f.bannerCalls = f.interstitialCalls = 0;
       }},
      {"members of the wrong type", "wrong-member-types", "", true,
       [](Fields& f, const std::string&) {
         // Here the groups are there but their members are unreadable: numbers become 0 and the
         // header texts become empty instead of keeping the old ones. Empty picture addresses also
         // mean no picture requests.
         f.popup_period = 0;
         f.serverTime = 0.0f;
         f.use_banner = f.use_interstitial = f.version_code = f.serviceActive = 0;
         f.youtubeLink = f.youtubeImg = f.moreInfoPackage = f.moreInfoIcon = "";
         f.events = {};
         f.popups = {};
         f.bannerCalls = f.interstitialCalls = 0;
       }},
  });
}

TEST_F(AnswerTest, EdgeCasesOfTheAnswer) {
  run({
      {"status_info {} sets four zeros", "", R"({"status_info":{}})", true,
       [](Fields& f, const std::string&) {
         // An empty status_info counts as a group whose four members read as 0. That differs from
         // null, and from empty youtube_info or more_info, which change nothing.
         f.use_banner = f.use_interstitial = f.version_code = f.serviceActive = 0;
         f.bannerCalls = f.interstitialCalls = 0;
       }},
      {"switches on call the host", "",
       R"({"status_info":{"use_banner":1,"use_interstitial":0,"version_code":12,"active":1}})", true,
       [](Fields& f, const std::string&) {
         // The banner call count stays at its default of 1, since this switch is on as well.
         f.use_banner = 1;
         f.use_interstitial = 0;
         f.version_code = 12;
         f.serviceActive = 1;
         f.interstitialCalls = 0;
       }},
      {"empty groups change nothing", "", R"({"youtube_info":{},"more_info":{}})", true, unchanged},
      {"nulls change nothing", "",
       R"({"popup_period":null,"time":null,"status_info":null,"youtube_info":null,"more_info":null,)"
       R"("event_info":null,"popup_list":null})",
       true, unchanged},
      {"a group member that is absent reads empty", "", R"({"youtube_info":{"link":"L"},"more_info":{"icon":""}})",
       true,
       [](Fields& f, const std::string&) {
         // One present member is enough for the group to be taken, and its missing partner then
         // overwrites the old value with an empty one.
         f.youtubeLink = "L";
         f.youtubeImg = "";
         f.moreInfoPackage = "";
         f.moreInfoIcon = "";
       }},
      {"header pictures are fetched", "",
       R"({"youtube_info":{"link":"L","img":"$BASE/img/header_youtube.png"},)"
       R"("more_info":{"package":"P","icon":"$BASE/img/header_more.png"}})",
       true,
       [](Fields& f, const std::string& base) {
         f.youtubeLink = "L";
         f.youtubeImg = base + "/img/header_youtube.png";
         f.moreInfoPackage = "P";
         f.moreInfoIcon = base + "/img/header_more.png";
         f.pictures = {img("header_youtube.png"), img("header_more.png")};
       }},
      {"an event without a picture is dropped, a promotion without img too", "",
       R"({"event_info":[{"tbl_key":"1","img_url":"$BASE/img/event_1.png"},{"tbl_key":"2","img_url":""},)"
       R"(7,{"tbl_key":"3"}],)"
       R"("popup_list":[{"img_url":"$BASE/img/","img":"promo_1.png"},{"img_url":"$BASE/img/","img":""},)"
       R"({"img":"promo_2.png"},"x"]})",
       true,
       [](Fields& f, const std::string&) {
         // Event 2 has an empty address, event 3 has none and 7 is no object. A promotion needs
         // both img_url and img, as its picture address is the two joined, so promo_2.png without
         // img_url is dropped too.
         f.events = {"1"};
         f.popups = {"promo_1.png"};
         f.pictures = {img("event_1.png"), img("promo_1.png")};
       }},
      {"list members of the wrong type empty their lists", "", R"({"event_info":{"tbl_key":"1"},"popup_list":5})",
       true,
       [](Fields& f, const std::string&) {
         // A value of the wrong type clears the list, where null in the case above keeps it.
         f.events = {};
         f.popups = {};
       }},
      {"a snoozed event is not listed but its picture is fetched", "", twoEvents(), true,
       [](Fields& f, const std::string&) {
         f.serverTime = 4000.0f;
         // The snooze runs until 5000 and the service time is 4000, so event 1 is held back.
         f.events = {"2"};
         f.popupSettingTime = static_cast<float>(kFixDate);
         f.pictures = {img("event_1.png"), img("event_2.png")};
       },
       [this] { storeSnooze("1", 5000.0f); }},
      {"a snooze that has run out lists the event", "",
       twoEvents(6000), true,
       [](Fields& f, const std::string&) {
         f.serverTime = 6000.0f;
         f.events = {"1", "2"};
         f.popupSettingTime = static_cast<float>(kFixDate);
         f.pictures = {img("event_1.png"), img("event_2.png")};
       },
       [this] {
         // At service time 6000 a snooze until 5000 is over, and a negative one never holds an
         // event back.
         storeSnooze("1", 5000.0f);
         storeSnooze("2", -1.0f);
       }},
      {"the first date stamp that is not 0 starts the rotation", "",
       R"({"event_info":[{"tbl_key":"1","fix_date":0},{"tbl_key":"2","fix_date":1612345678000}],)"
       R"("popup_list":[{"img_url":"$BASE/img/","img":"promo_1.png","fix_date":5}]})",
       true,
       [](Fields& f, const std::string&) {
         // Neither event has a picture, so neither is listed, yet the stamp of event 2 is still
         // taken. Event 1 is passed over because its stamp is 0, and the promotion's 5 comes too
         // late because events are read first.
         f.events = {};
         f.popups = {"promo_1.png"};
         f.popupSettingTime = static_cast<float>(kFixDate);
         f.pictures = {img("promo_1.png")};
       }},
  });
}

TEST_F(AnswerTest, PromotionRecordsAndTheRotationStart) {
  service.setCustomAnswer(
      200, withBase(R"({"time":4000,"popup_list":[)"
                    R"({"view_order":2,"package":"p.one","img_text":"Hi","img_url":"$BASE/img/","img":"promo_1.png",)"
                    R"("fix_date":1612345678000},)"
                    R"({"view_order":"3","package":"p.two","apple_id":"42","img_url":"$BASE/img/","img":"promo_2.png"}]})"));
  ASSERT_TRUE(startAndWait(rpc));

  ASSERT_EQ(util()->popups.size(), 2u);
  const PopupInfo& first = util()->popups[0];
  EXPECT_EQ(first.view_order, 2);
  EXPECT_EQ(first.package, "p.one");
  EXPECT_EQ(first.apple_id, "p.one") << "no apple_id: the package stands in";
  EXPECT_EQ(first.img_text, "Hi");
  EXPECT_EQ(first.img_url, service.baseUrl() + "/img/");
  EXPECT_EQ(first.fix_date, static_cast<float>(kFixDate));
  const PopupInfo& second = util()->popups[1];
  EXPECT_EQ(second.view_order, 0) << "a text is no integer";
  EXPECT_EQ(second.apple_id, "42");
  EXPECT_EQ(second.img_text, "");
  EXPECT_EQ(second.fix_date, 0.0f);
  // A first answer with promotions starts the rotation.
  auto& store = engine::KeyValueStore::getInstance();
  // The defaults of -1 tell a value that was stored from one that was never written; for the
  // index, 0 is the expected stored value.
  EXPECT_EQ(store.getIntegerForKey("popup_index", -1), 0);
  EXPECT_EQ(store.getFloatForKey("popup_setting_time", -1.0f), static_cast<float>(kFixDate));
}

TEST_F(AnswerTest, EventRecordsCarryEveryMember) {
  service.setCustomAnswer(200, withBase(R"({"event_info":[{"tbl_key":"k","event_name":"n","interval":86400000,)"
                                        R"("event_link":"$BASE/page/e","img_url":"$BASE/img/event_2.png",)"
                                        R"("btn_text":"Go","fix_date":1612345678000}]})"));
  ASSERT_TRUE(startAndWait(rpc));

  ASSERT_EQ(util()->events.size(), 1u);
  const EventInfo& e = util()->events[0];
  EXPECT_EQ(e.tbl_key, "k");
  EXPECT_EQ(e.event_name, "n");
  // Exact in spite of the float: values of this size are 8 apart, and 86400000 is a multiple of 8.
  EXPECT_EQ(e.interval, 86400000.0f);
  EXPECT_EQ(e.event_link, service.baseUrl() + "/page/e");
  EXPECT_EQ(e.img_url, service.baseUrl() + "/img/event_2.png");
  EXPECT_EQ(e.btn_text, "Go");
  EXPECT_EQ(e.fix_date, static_cast<float>(kFixDate));
}

TEST_F(AnswerTest, ALaterAnswerReplacesOnlyWhatItCarries) {
  struct Case {
    const char* what;
    std::string first;
    std::string second;
    std::function<void(Util*)> check;
  };
  // Two promotions with different stamps, so the checks can tell that the rotation took the first,
  // 11, and not 12.
  const std::string promos =
      R"("popup_list":[{"img_url":"$BASE/img/","img":"promo_1.png","fix_date":11},)"
      R"({"img_url":"$BASE/img/","img":"promo_2.png","fix_date":12}])";
  const std::vector<Case> cases = {
      {"two answers with two events list two", twoEvents(), twoEvents(),
       [](Util* u) { EXPECT_EQ(u->events.size(), 2u); }},
      {"two answers with two promotions list two", "{" + promos + "}", "{" + promos + "}",
       [](Util* u) { EXPECT_EQ(u->popups.size(), 2u); }},
      {"events without promotions keep the promotions", "{" + promos + "}", twoEvents(),
       [](Util* u) {
         // The second answer has no popup_list at all, which must not be treated like an empty
         // one.
         EXPECT_EQ(u->popups.size(), 2u);
         EXPECT_EQ(u->events.size(), 2u);
       }},
      {"the rotation's date stamp is taken once", "{" + promos + "}",
       R"({"popup_list":[{"img_url":"$BASE/img/","img":"promo_2.png","fix_date":99}]})",
       [](Util* u) {
         // The second answer carries 99, but the rotation keeps 11 while the promotion record
         // itself is replaced and shows 99.
         EXPECT_EQ(u->popupSettingTime, 11.0f);
         ASSERT_EQ(u->popups.size(), 1u);
         EXPECT_EQ(u->popups[0].fix_date, 99.0f);
       }},
      {"an empty header group keeps the earlier link", R"({"youtube_info":{"link":"L1","img":""}})",
       R"({"youtube_info":{}})", [](Util* u) { EXPECT_EQ(u->youtubeLink, "L1"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshStart();
    // One client makes both requests with no fresh start between them, so the second answer meets
    // the state the first one left. Lists that were added to instead of replaced would hold four
    // records.
    CommonRPC client;
    service.setCustomAnswer(200, withBase(c.first));
    ASSERT_TRUE(startAndWait(client));
    service.setCustomAnswer(200, withBase(c.second));
    ASSERT_TRUE(startAndWait(client));
    c.check(util());
  }
}

TEST_F(AnswerTest, HostileBodiesAreReadSafely) {
  run({
      {"deep arrays are no JSON", "", std::string(100000, '['), false, notOk},
      {"deep objects are no JSON", "", "{\"event_info\":[" + std::string(50000, '{'), false, notOk},
      {"a number too big is no JSON", "", "{\"time\":1e999}", false, notOk},
      {"NUL bytes are no JSON", "", std::string("\0\0\0\0", 4), false, notOk},
      {"numbers out of range read as 0", "",
       "{\"popup_period\":4294967296,\"time\":-1e300,\"status_info\":{\"active\":1.5}}", true,
       [](Fields& f, const std::string&) {
         // 4294967296 is 2^32 and does not fit a 32-bit integer, -1e300 is a valid double but
         // beyond a float, and 1.5 is no integer. Each reads as 0 and the answer still succeeds,
         // unlike 1e999 above, which overflows even a double and fails the whole body.
         f.popup_period = 0;
         f.serverTime = 0;
         f.use_banner = f.use_interstitial = f.version_code = f.serviceActive = 0;
         f.bannerCalls = f.interstitialCalls = 0;
       }},
      {"a picture name with a NUL is not fetched", "", "{\"youtube_info\":{\"img\":\"a\\u0000b.png\"}}", true,
       [](Fields& f, const std::string&) {
         f.youtubeLink = "";
         // The length is given because a plain literal would end at the NUL: a, NUL, b and .png
         // make 7 characters. The name is kept whole in the state although no picture is
         // requested.
         f.youtubeImg = std::string("a\0b.png", 7);
       }},
  });
}

}  // namespace

namespace {

// Log lines of the answer's handling, the request form's own line left out.
struct AnswerLog {
  // The sink holds a pointer to this object, so the object must stay where it was created while it
  // listens. The text to leave out is matched exactly as the log line spells it.
  AnswerLog() {
    engine::setLogSink([this](const std::string& line) {
      if (line.find("Make Parametar") == std::string::npos) lines.push_back(line);
    });
  }
  // Detaches the sink before the lines go away, so later logging cannot reach a dead object.
  ~AnswerLog() { engine::setLogSink(nullptr); }
  std::vector<std::string> lines;
};

TEST_F(AnswerTest, AnAnswerOverItsCeilingIsAFailedRequestWithOneShortLogLine) {
  // Set up before the request so that each line written while the answer is handled is caught.
  AnswerLog log;
  ASSERT_TRUE(service.setScenario("huge-answer"));  // 100 MB, streamed
  fill(util(), Fields());

  EXPECT_FALSE(startAndWait(rpc));

  // The state must be as filled above: nothing from the part that did arrive may have been
  // applied.
  expectFields(util(), Fields());
  EXPECT_TRUE(logged("GET").empty());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("answer over"), std::string::npos) << log.lines[0];
  // Keeps the oversized body itself out of the log line.
  EXPECT_LT(log.lines[0].size(), 300u);

  // Within its ceiling, an answer is still logged whole.
  log.lines.clear();
  // More than 200,000 characters, well within the ceiling. The period of 6 differs from the 5
  // filled in earlier, so the check below proves that the answer was read.
  const std::string padded = "{\"popup_period\":6,\"pad\":\"" + std::string(200000, ' ') + "\"}";
  service.setCustomAnswer(200, padded);
  // The same client is used again, so an answer that was cut off must not stop the next request
  // from working.
  EXPECT_TRUE(startAndWait(rpc));
  EXPECT_EQ(util()->popup_period, 6);
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines[0], ">>>>> onHttpInitResultData , RPC_RESULT : " + padded);
}

}  // namespace
