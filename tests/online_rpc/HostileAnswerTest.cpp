// Start-up answers made to hurt: read within bounds of time and memory that follow their
// size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnlineTestSupport.h"
#include "engine/base/Log.h"
#include "support/Bounded.h"

namespace {

using onlinetest::RpcTest;

TEST_F(RpcTest, HostileAnswersAreReadWithinBounds) {
  std::string manyEvents = "[{}";
  for (int i = 0; i < 200000; ++i) manyEvents += ",{}";
  manyEvents += "]";
  const std::string longText(8 * bounded::kMB, 'x');
  struct Case {
    const char* what;
    std::string json;
    bool reads;
    std::string link;
  } cases[] = {
      {"nesting: a megabyte of [", std::string(bounded::kMB, '['), false, ""},
      {"nesting: a deep closed array for the events",
       R"({"youtube_info":{"link":"l"},"event_info":)" + std::string(bounded::kMB, '[') + std::string(bounded::kMB, ']') + "}",
       true, "l"},
      {"huge numbers: past a double", R"({"time":1e999})", false, ""},
      {"huge arrays: 200,000 events", R"({"youtube_info":{"link":"l"},"event_info":)" + manyEvents + "}", true, "l"},
      {"long texts: an 8 MB link", R"({"youtube_info":{"link":")" + longText + "\"}}", true, longText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshStart();
    CommonRPC* rpc = CommonRPC::getInstance();
    rpc->imageQueue.clear();
    bool read = false;
    const bounded::Cost cost = bounded::measure([&] { read = rpc->readInitData(c.json.data(), c.json.size()); });
    EXPECT_EQ(read, c.reads);
    EXPECT_TRUE(util()->youtubeLink == c.link) << util()->youtubeLink.size() << " characters";
    const long long size = static_cast<long long>(c.json.size());
    EXPECT_LT(cost.seconds, bounded::kSeconds);
    EXPECT_LT(cost.peakBytes, 32 * bounded::kMB + 16 * size) << "answer of " << size << " bytes";
  }
}

// Lists of any length within the answer's ceiling: only the first entries are read, so the
// pictures queued and the popups to show stay few.
TEST_F(RpcTest, HostileListsAreReadUpToTheirCeiling) {
  auto list = [](const std::string& entry, int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + entry;
    return out + "]";
  };
  const std::string event = R"({"tbl_key":"1","img_url":"http://127.0.0.1:1/img/e.png"})";
  const std::string promotion = R"({"img_url":"http://127.0.0.1:1/img/","img":"p.png"})";
  const unsigned ceiling = CommonRPC::kMaxListEntries;
  struct Case {
    const char* what;
    std::string json;
    unsigned events, promotions;
    bool logged;
  } cases[] = {
      {"1,444 events", R"({"event_info":)" + list(event, 1444) + "}", ceiling, 0, true},
      {"3,000 promotions", R"({"popup_list":)" + list(promotion, 3000) + "}", 0, ceiling, true},
      {"both lists at their ceiling",
       R"({"event_info":)" + list(event, ceiling) + R"(,"popup_list":)" + list(promotion, ceiling) + "}", ceiling,
       ceiling, false},
      {"empty entries before the pictures",
       R"({"event_info":[)" + list("{}", ceiling).substr(1, 3 * ceiling - 1) + "," + list(event, 100).substr(1) + "}", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshStart();
    CommonRPC* rpc = CommonRPC::getInstance();
    rpc->imageQueue.clear();
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(rpc->readInitData(c.json.data(), c.json.size()));
    engine::setLogSink(nullptr);
    EXPECT_EQ(util()->events.size(), c.events);
    EXPECT_EQ(util()->popups.size(), c.promotions);
    EXPECT_EQ(rpc->imageQueue.size(), c.events + c.promotions);
    EXPECT_EQ(lines.size(), c.logged ? 1u : 0u);
  }
}

}  // namespace
