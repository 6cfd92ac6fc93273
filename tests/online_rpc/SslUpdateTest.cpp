/*
 * Runs checkSSLFile() against a local HTTP service and looks at what it leaves behind. A test sets
 * up what is stored or served, calls update(), and checks the result together with things such as
 * the request log, the stored version and the files on disk. The expected path is the version
 * request, the archive request and unpacking if the version differs, then the start-up request; a
 * failure ends it before that last step. Where a test starts afresh, its seeding has to follow
 * freshStart().
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "OnlineTestSupport.h"
#include "platform/RawZip.h"
#include "tools/demo-service/Zip.h"

using onlinetest::fs::path;
using onlinetest::pumpFor;
using onlinetest::pumpUntil;
using onlinetest::readFile;
using onlinetest::RpcTest;

namespace {

constexpr const char* kVersionKey = "current_ssl_version";
const std::string kVersion = "GET /ssl_version.html";
const std::string kArchive = "GET /ssl.zip";
const std::string kInit = "POST /rpc/mobile/other/main/init/v2";

// Lists files and folders alike, relative to dir, so a stray leftover and a missing folder both
// show in one comparison. The key-value store's file is passed over because the tests write the
// version there themselves.
std::set<std::string> treeOf(const path& dir) {
  std::set<std::string> out;
  for (const auto& entry : onlinetest::fs::recursive_directory_iterator(dir)) {
    std::string name = onlinetest::fs::relative(entry.path(), dir).string();
    if (name != std::string("writable/") + engine::KeyValueStore::kFileName) out.insert(name);
  }
  return out;
}

// 197 is odd, so the low byte runs through all 256 values before repeating: 3, 200, 141, 82 and so
// on. Zero bytes and bytes above 127 are among them, which text handling would damage.
std::string pattern(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 197 + 3) & 0xFF);
  return data;
}

class SslUpdateTest : public RpcTest {
 protected:
  void SetUp() override {
    RpcTest::SetUp();
    service.setCustomAnswer(200, "{ }");  // the start-up answer names no pictures
  }

  // Runs the update and waits for its one result, which must come on the main thread.
  bool update() {
    // A test may call update() twice, and an old result left here would end the wait below at
    // once.
    results.clear();
    std::thread::id caller = std::this_thread::get_id();
    bool onMain = true;
    rpc.setCallback([&, caller](bool ok) {
      onMain = onMain && std::this_thread::get_id() == caller;
      results.push_back(ok);
    });
    rpc.checkSSLFile();
    // gtest's ASSERT macros return without a value and can't be used in a function returning bool,
    // so a timeout is only recorded here and the last line copes with empty results.
    EXPECT_TRUE(pumpUntil([this] { return !results.empty(); }));
    // Keeps pumping after the first result, so that a second callback would arrive and fail the
    // size check.
    pumpFor(0.2);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(results.size(), 1u);
    return !results.empty() && results.front();
  }

  std::string storedVersion() { return engine::KeyValueStore::getInstance().getStringForKey(kVersionKey, "0"); }
};

TEST_F(SslUpdateTest, TheSameVersionGoesStraightToTheStartUpRequest) {
  struct Case {
    const char* what;
    const char* stored;  // nullptr: a first run
    const char* served;
  };
  const std::vector<Case> cases = {
      {"both 3", "3", "3"},
      {"first run, served 0", nullptr, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshStart();
    // A null leaves the key unset. A first run is expected to count as version 0, so a served 0
    // brings no download.
    if (c.stored) engine::KeyValueStore::getInstance().setStringForKey(kVersionKey, c.stored);
    service.setSslVersion(c.served);

    EXPECT_TRUE(update());

    EXPECT_EQ(logged(), (std::vector<std::string>{kVersion, kInit}));
    EXPECT_EQ(storedVersion(), c.served);
  }
}

TEST_F(SslUpdateTest, ANewVersionIsDownloadedAndUnpackedBeforeTheStartUpRequest) {
  const std::string large = pattern(3 * 8192 + 17);
  engine::KeyValueStore::getInstance().setStringForKey(kVersionKey, "3");
  service.setSslVersion("4");
  // certs/ and certs/ca/ have no entries of their own, so unpacking root.pem has to create both
  // folders.
  service.setSslZip(demo::makeZip({
      {"ssl/", ""},
      {"ssl/demo.txt", "version 4\n"},
      {"certs/ca/root.pem", large},
  }));

  EXPECT_TRUE(update());

  EXPECT_EQ(logged(), (std::vector<std::string>{kVersion, kArchive, kInit}));
  EXPECT_EQ(storedVersion(), "4");
  const path w = scratch.writable();
  EXPECT_EQ(readFile(w / "ssl/demo.txt"), "version 4\n");
  EXPECT_EQ(readFile(w / "certs/ca/root.pem"), large);
  EXPECT_EQ(treeOf(scratch.root()), (std::set<std::string>{"writable", "writable/ssl", "writable/ssl/demo.txt",
                                                           "writable/certs", "writable/certs/ca",
                                                           "writable/certs/ca/root.pem"}));
}

TEST_F(SslUpdateTest, AFailedUpdateReportsFalseKeepsTheVersionAndIsTriedAgain) {
  // Serves a version and answers 404 for the archive.
  httplib::Server missing;
  missing.set_keep_alive_max_count(1);
  missing.Get("/ssl_version.html", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("9", "text/html");
  });
  const int missingPort = missing.bind_to_any_port("127.0.0.1");
  std::thread missingThread([&] { missing.listen_after_bind(); });

  // The entry declares 1024 bytes while its packed data unfolds to 64 << 20 = 67108864, so the
  // declared size can't serve as a bound on the output.
  rawzip::Entry lyingBomb{"bomb.bin", "", true, 1024};
  lyingBomb.packed = rawzip::deflatedZeros(64u << 20);
  struct Case {
    const char* what;
    std::string archive;
    bool archiveMissing;
  };
  // Where ok.txt comes before the faulty entry, it must not survive the failure either. big.bin
  // alone holds kMaxArchiveBytes bytes, so the zip headers around it take the archive past the
  // limit.
  const std::vector<Case> cases = {
      {"not a zip", "<html>this is no archive</html>", false},
      {"an entry leaving the folder", demo::makeZip({{"ok.txt", "x"}, {"../escaped.txt", "out"}}), false},
      {"an absolute entry", demo::makeZip({{(scratch.root() / "escaped.txt").string(), "out"}}), false},
      {"a bad checksum after a good entry", rawzip::make({{"ok.txt", "x"}, {"bad.txt", "data", true, -1, 1}}), false},
      {"an entry declaring one byte more than it holds", rawzip::make({{"short.txt", "0123456789", true, 11}}),
       false},
      {"64 MB of zeros declaring 1 KB", rawzip::make({lyingBomb}), false},
      {"a good archive over its ceiling",
       rawzip::make({{"big.bin", pattern(static_cast<size_t>(MyDownloader::kMaxArchiveBytes)), false}}), false},
      {"404", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshStart();
    service.setCustomAnswer(200, "{ }");
    engine::KeyValueStore::getInstance().setStringForKey(kVersionKey, "3");
    service.setSslVersion("9");
    service.setSslZip(c.archive);
    if (c.archiveMissing) CommonRPC::setContentHost("127.0.0.1:" + std::to_string(missingPort));

    EXPECT_FALSE(update());

    EXPECT_EQ(storedVersion(), "3");
    // Only the start-up request is looked for, because in the 404 case the version and archive
    // requests go to the other server and never reach this log.
    const std::vector<std::string> log = logged();
    EXPECT_TRUE(std::find(log.begin(), log.end(), kInit) == log.end());
    // The whole root is listed, not just writable, since ../escaped.txt would land one level above
    // the storage folder.
    std::set<std::string> tree = treeOf(scratch.root());
    EXPECT_EQ(tree, std::set<std::string>{"writable"}) << "the folder is left as it was";
    EXPECT_EQ(tree.count("writable/ssl.zip"), 0u);
    EXPECT_EQ(tree.count("writable/ssl.zip.part"), 0u);

    // The next update tries the same version again.
    CommonRPC::setContentHost("127.0.0.1:" + std::to_string(service.port()));
    service.setSslZip(demo::makeZip({{"ok.txt", "good"}}));
    service.clearRequests();
    EXPECT_TRUE(update());
    EXPECT_EQ(logged(), (std::vector<std::string>{kVersion, kArchive, kInit}));
    EXPECT_EQ(storedVersion(), "9");
    EXPECT_EQ(readFile(scratch.writable() / "ok.txt"), "good");
  }
  // listen_after_bind() returns only once the server is stopped, so joining first would wait for
  // ever. Destroying a thread not yet joined ends the process, so the loop above uses EXPECT,
  // which doesn't leave the test early.
  missing.stop();
  missingThread.join();
}

TEST_F(SslUpdateTest, AVersionAnswerOverItsCeilingReportsFalseAndDownloadsNothing) {
  service.setSslVersion(std::string(1 << 20, '9'));

  EXPECT_FALSE(update());

  EXPECT_EQ(logged(), std::vector<std::string>{kVersion});
  EXPECT_EQ(storedVersion(), "0");
}

TEST_F(SslUpdateTest, NoVersionAnswerReportsFalse) {
  CommonRPC::setContentHost("127.0.0.1:1");  // nothing listens there

  EXPECT_FALSE(update());

  EXPECT_TRUE(logged().empty());
  EXPECT_EQ(storedVersion(), "0");
}

TEST_F(SslUpdateTest, AStorageFolderThatCannotBeMadeReportsFalse) {
  service.setSslVersion("5");
  // The writable folder is gone and a file sits in its place.
  onlinetest::fs::remove_all(scratch.writable());
  std::ofstream(scratch.writable()) << "not a folder";

  EXPECT_FALSE(update());

  // The folder problem ends the update before the archive is asked for.
  EXPECT_EQ(logged(), std::vector<std::string>{kVersion});
  onlinetest::fs::remove(scratch.writable());
}

}  // namespace
