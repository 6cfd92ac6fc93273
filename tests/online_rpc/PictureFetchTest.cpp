#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OnlineTestSupport.h"
#include "engine/app/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Clock.h"

using onlinetest::fs::path;
using onlinetest::pumpFor;
using onlinetest::pumpUntil;
using onlinetest::readFile;
using onlinetest::RpcTest;

namespace {

const std::vector<std::string> kNormalOrder = {"header_youtube.png", "header_more.png", "event_1.png",
                                               "event_2.png",        "promo_1.png",     "promo_2.png"};

std::vector<std::string> gets(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& name : names) out.push_back("GET /img/" + name);
  return out;
}

class PictureFetchTest : public RpcTest {
 protected:
  // The bytes the service serves under a name, fetched beside the game.
  std::string served(const std::string& name) {
    httplib::Client client("127.0.0.1", service.port());
    auto res = client.Get(("/img/" + name).c_str());
    return res && res->status == 200 ? res->body : std::string();
  }

  void expectStored(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      const path file = scratch.writable() / name;
      ASSERT_TRUE(onlinetest::fs::exists(file));
      EXPECT_EQ(readFile(file), served(name));
      EXPECT_TRUE(engine::KeyValueStore::getInstance().getBoolForKey(name, false));
    }
  }

  // What the fetched pictures take in the writable folder.
  uintmax_t pictureBytes() {
    uintmax_t total = 0;
    for (const auto& entry : onlinetest::fs::directory_iterator(scratch.writable())) {
      if (entry.path().filename() != engine::KeyValueStore::kFileName) total += entry.file_size();
    }
    return total;
  }

  // No picture beside the expected ones, and no temporary file left.
  std::vector<std::string> filesInWritable() {
    std::vector<std::string> names;
    for (const auto& entry : onlinetest::fs::directory_iterator(scratch.writable())) {
      std::string name = entry.path().filename().string();
      if (name != engine::KeyValueStore::kFileName) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PictureFetchTest, PicturesComeInAnswerOrderOneAtATime) {
  size_t mostInFlight = 0;
  rpc.startNetwork([this](bool ok) { results.push_back(ok); });
  ASSERT_TRUE(pumpUntil([&] {
    mostInFlight = std::max(mostInFlight, engine::HttpClient::getInstance()->inFlight());
    return !results.empty();
  }));

  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(mostInFlight, 1u);
  EXPECT_EQ(logged("GET"), gets(kNormalOrder));
  expectStored(kNormalOrder);
  std::vector<std::string> sorted = kNormalOrder;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(filesInWritable(), sorted);
}

TEST_F(PictureFetchTest, APictureAlreadyThereIsNotRequested) {
  std::ofstream(scratch.writable() / "header_more.png") << "kept";
  std::ofstream(scratch.writable() / "event_2.png") << "kept";

  ASSERT_TRUE(startAndWait(rpc));

  EXPECT_EQ(logged("GET"), gets({"header_youtube.png", "event_1.png", "promo_1.png", "promo_2.png"}));
  EXPECT_EQ(readFile(scratch.writable() / "event_2.png"), "kept");

  // With every picture there, the answer is all it takes.
  service.clearRequests();
  ASSERT_TRUE(startAndWait(rpc));
  EXPECT_EQ(logged(), std::vector<std::string>{"POST /rpc/mobile/other/main/init/v2"});
}

TEST_F(PictureFetchTest, AFailureAfterTwoPicturesReportsFalseOnceAndKeepsThem) {
  ASSERT_TRUE(service.setScenario("picture-fails"));  // event_1.png answers 404

  EXPECT_FALSE(startAndWait(rpc));
  pumpFor(0.3);

  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(logged("GET"), gets({"header_youtube.png", "header_more.png", "event_1.png"}));
  expectStored({"header_youtube.png", "header_more.png"});
  EXPECT_EQ(filesInWritable(), (std::vector<std::string>{"header_more.png", "header_youtube.png"}));

  // Next start: the failed picture first, the two stored ones never again.
  ASSERT_TRUE(service.setScenario("normal"));
  service.clearRequests();
  EXPECT_TRUE(startAndWait(rpc));
  EXPECT_EQ(logged("GET"), gets({"event_1.png", "event_2.png", "promo_1.png", "promo_2.png"}));
  expectStored(kNormalOrder);
}

TEST_F(PictureFetchTest, ALateAnswerStoresItsOwnPictureUnderItsOwnName) {
  // A second start while the first answer's pictures are still coming.
  int first = 0;
  rpc.startNetwork([&](bool) { ++first; });
  ASSERT_TRUE(pumpUntil([&] { return !logged("GET").empty(); }));
  rpc.startNetwork([this](bool ok) { results.push_back(ok); });
  ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
  pumpFor(0.5);

  EXPECT_EQ(first, 0);
  EXPECT_EQ(results, std::vector<bool>{true});
  expectStored(kNormalOrder);
  std::vector<std::string> sorted = kNormalOrder;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(filesInWritable(), sorted);
}

TEST_F(PictureFetchTest, APictureThatCannotBeWrittenIsSkippedNotFlagged) {
  // Its temporary file cannot be made.
  onlinetest::fs::create_directory(scratch.writable() / "event_2.png.tmp");

  EXPECT_TRUE(startAndWait(rpc));

  EXPECT_EQ(logged("GET"), gets(kNormalOrder));
  EXPECT_FALSE(onlinetest::fs::exists(scratch.writable() / "event_2.png"));
  EXPECT_FALSE(engine::KeyValueStore::getInstance().getBoolForKey("event_2.png", false));
  expectStored({"header_youtube.png", "header_more.png", "event_1.png", "promo_1.png", "promo_2.png"});

  // It is asked for again next time.
  onlinetest::fs::remove(scratch.writable() / "event_2.png.tmp");
  service.clearRequests();
  EXPECT_TRUE(startAndWait(rpc));
  EXPECT_EQ(logged("GET"), gets({"event_2.png"}));
  expectStored({"event_2.png"});
}

TEST_F(PictureFetchTest, APictureOverItsCeilingIsSkippedAndThePicturesBehindItStillCome) {
  // The first picture streams 1 GB.
  service.setCustomAnswer(200, withBase(R"({"youtube_info":{"link":"L","img":"$BASE/img/huge_picture.png"},)"
                                        R"("more_info":{"package":"P","icon":"$BASE/img/header_more.png"}})"));

  EXPECT_TRUE(startAndWait(rpc));

  EXPECT_EQ(logged("GET"), gets({"huge_picture.png", "header_more.png"}));
  expectStored({"header_more.png"});
  EXPECT_EQ(filesInWritable(), std::vector<std::string>{"header_more.png"});
  EXPECT_FALSE(engine::KeyValueStore::getInstance().getBoolForKey("huge_picture.png", false));
  EXPECT_TRUE(rpc.imageQueue.empty());
}

TEST_F(PictureFetchTest, AnAddressWithoutAPictureNameIsNeverRequested) {
  service.setCustomAnswer(
      200, withBase(R"({"youtube_info":{"link":"L","img":"$BASE/img/no-extension"},)"
                    R"("more_info":{"package":"P","icon":"$BASE/img/a\\b.png"},)"
                    R"("event_info":[{"tbl_key":"1","img_url":"$BASE/img/event_1.png"},)"
                    R"({"tbl_key":"2","img_url":"event_2.png"}]})"));

  EXPECT_TRUE(startAndWait(rpc));

  EXPECT_EQ(logged("GET"), gets({"event_1.png"}));
  EXPECT_EQ(filesInWritable(), std::vector<std::string>{"event_1.png"});
}

TEST_F(PictureFetchTest, BytesThatAreNoPictureAreSkippedAndAskedForAgainNextTime) {
  ASSERT_TRUE(service.setScenario("junk-pictures"));
  const std::vector<std::string> junk(std::begin(demo::kJunkPictures), std::end(demo::kJunkPictures));
  std::vector<std::string> order = {"header_youtube.png", "header_more.png"};
  order.insert(order.end(), junk.begin(), junk.end());

  EXPECT_TRUE(startAndWait(rpc));

  EXPECT_EQ(logged("GET"), gets(order));
  EXPECT_EQ(filesInWritable(), (std::vector<std::string>{"header_more.png", "header_youtube.png"}));
  for (const std::string& name : junk) EXPECT_FALSE(engine::KeyValueStore::getInstance().getBoolForKey(name, false));
  EXPECT_TRUE(rpc.imageQueue.empty());

  service.clearRequests();
  EXPECT_TRUE(startAndWait(rpc));
  EXPECT_EQ(logged("GET"), gets(junk));
}

TEST_F(PictureFetchTest, ThePicturesKeptStayWithinTheirBudgetOverEveryStart) {
  ASSERT_TRUE(service.setScenario("many-pictures"));

  EXPECT_TRUE(startAndWait(rpc));

  // Thousands listed, the list's ceiling asked for, the budget's worth kept.
  EXPECT_EQ(logged("GET").size(), 2 + CommonRPC::kMaxListEntries);
  EXPECT_LE(pictureBytes(), CommonRPC::kPictureBudgetBytes);
  EXPECT_GT(pictureBytes() + demo::kManyPictureBytes, CommonRPC::kPictureBudgetBytes);
  const std::vector<std::string> kept = filesInWritable();
  const size_t many = kept.size() - 2;
  EXPECT_EQ(many, (CommonRPC::kPictureBudgetBytes - 1) / demo::kManyPictureBytes);
  EXPECT_TRUE(engine::KeyValueStore::getInstance().getBoolForKey("many_0000.png", false));
  EXPECT_FALSE(engine::KeyValueStore::getInstance().getBoolForKey("many_0019.png", false));
  EXPECT_TRUE(rpc.imageQueue.empty());

  // The next start asks for the rest again and keeps none of them.
  service.clearRequests();
  EXPECT_TRUE(startAndWait(rpc));
  EXPECT_EQ(logged("GET").size(), CommonRPC::kMaxListEntries - many);
  EXPECT_EQ(filesInWritable(), kept);
}

TEST_F(PictureFetchTest, AFetchPastItsDeadlineFailsWithThePictureInFlightLeftAtTheFront) {
  engine::ManualClock clock;
  engine::Director* director = engine::Director::getInstance();
  director->setClock(&clock);
  ASSERT_TRUE(service.setScenario("slow-pictures"));
  const std::string slow = service.baseUrl() + "/img/slow_1.png";

  rpc.startNetwork([this](bool ok) { results.push_back(ok); });
  ASSERT_TRUE(pumpUntil([&] { return logged("GET").size() == 3; }));
  EXPECT_EQ(logged("GET").back(), "GET /img/slow_1.png");

  // A frame that comes with no time, as the first after the background does, counts nothing.
  clock.advance(2 * CommonRPC::kPictureFetchSeconds);
  director->tick(0);
  for (int frame = 0; frame < 2; ++frame) {
    clock.advance(CommonRPC::kPictureFetchSeconds / 2);
    director->tick(1.0f / 60);
  }
  EXPECT_TRUE(results.empty());
  clock.advance(1.0);
  director->tick(1.0f / 60);
  EXPECT_EQ(results, std::vector<bool>{false});
  ASSERT_EQ(rpc.imageQueue.size(), static_cast<size_t>(demo::kSlowPictures));
  EXPECT_EQ(rpc.imageQueue.front(), slow);

  // The transfer's own end, later, changes nothing: no second result, nothing kept.
  service.stop();
  ASSERT_TRUE(pumpUntil([] { return engine::HttpClient::getInstance()->inFlight() == 0; }));
  pumpFor(0.2);
  clock.advance(CommonRPC::kPictureFetchSeconds);
  director->tick(1.0f / 60);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(rpc.imageQueue.front(), slow);
  EXPECT_EQ(filesInWritable(), (std::vector<std::string>{"header_more.png", "header_youtube.png"}));
  EXPECT_FALSE(engine::KeyValueStore::getInstance().getBoolForKey("slow_1.png", false));
  director->setClock(nullptr);
}

}  // namespace
