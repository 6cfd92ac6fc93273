// Start-up answers made to hurt: read within bounds of time and memory that follow their
// size.
#include <gtest/gtest.h>

#include <string>

#include "OnlineTestSupport.h"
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

}  // namespace
