#include "online/MyDownloader.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "OnlineTestSupport.h"
#include "tools/demo-service/DemoService.h"
#include "tools/demo-service/Zip.h"

using onlinetest::fs::path;
using onlinetest::pumpFor;
using onlinetest::pumpUntil;
using onlinetest::readFile;
using onlinetest::ScratchFolder;

namespace {

std::string pattern(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  return data;
}

// Every path under the folder, relative to it.
std::set<std::string> treeOf(const path& dir) {
  std::set<std::string> out;
  for (const auto& entry : onlinetest::fs::recursive_directory_iterator(dir)) {
    out.insert(onlinetest::fs::relative(entry.path(), dir).string());
  }
  return out;
}

struct Recorder : MyDownloaderDelegate {
  std::vector<int> progress;
  int successes = 0;
  std::vector<MyDownloader::ErrorCode> errors;
  bool offMainThread = false;
  std::thread::id mainThread = std::this_thread::get_id();

  void note() { offMainThread = offMainThread || std::this_thread::get_id() != mainThread; }
  void onError(MyDownloader::ErrorCode code) override {
    note();
    errors.push_back(code);
  }
  void onProgress(int percent) override {
    note();
    progress.push_back(percent);
  }
  void onSuccess() override {
    note();
    ++successes;
  }
  bool done() const { return successes + static_cast<int>(errors.size()) > 0; }
};

class MyDownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(service.start()); }

  // Writes the archive into the writable folder, as a finished download leaves it.
  void placeArchive(const std::string& bytes) {
    std::ofstream(scratch.writable() / "ssl.zip", std::ios::binary) << bytes;
  }

  ScratchFolder scratch;
  demo::DemoService service;
};

TEST_F(MyDownloaderTest, UnpacksFoldersNestedFilesAndLargeEntriesExactly) {
  const std::string large = pattern(20000);  // more than two reads of the copy buffer
  placeArchive(demo::makeZip({
      {"d/", ""},
      {"d/f.txt", "in a folder entry"},
      {"a/b/c.txt", "nested, no folder entries"},
      {"a/x.bin", large},
      {"top.txt", ""},
  }));
  MyDownloader downloader("http://127.0.0.1/ssl.zip", scratch.writablePath());

  EXPECT_TRUE(downloader.uncompress("ssl.zip"));

  const path w = scratch.writable();
  EXPECT_EQ(treeOf(w), (std::set<std::string>{"d", "d/f.txt", "a", "a/b", "a/b/c.txt", "a/x.bin", "top.txt"}));
  EXPECT_EQ(readFile(w / "d/f.txt"), "in a folder entry");
  EXPECT_EQ(readFile(w / "a/b/c.txt"), "nested, no folder entries");
  EXPECT_EQ(readFile(w / "a/x.bin"), large);
  EXPECT_EQ(readFile(w / "top.txt"), "");
  EXPECT_FALSE(onlinetest::fs::exists(w / "ssl.zip")) << "the archive is deleted after unpacking";

  // Folders get the usual permissions and the process mask is left as it was.
  mode_t mask = umask(022);
  umask(mask);
  struct stat info;
  ASSERT_EQ(stat((w / "d").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask);
  ASSERT_EQ(stat((w / "a/b").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask);
}

TEST_F(MyDownloaderTest, RefusesBrokenArchivesAndEntriesOutsideTheFolder) {
  struct Case {
    const char* what;
    std::string archive;
  };
  const std::string longName = demo::makeZip({{std::string(600, 'n'), "long"}});
  ASSERT_FALSE(longName.empty());
  const std::vector<Case> cases = {
      {"not a zip", "<html>not found</html>"},
      {"empty file", ""},
      {"parent entry", demo::makeZip({{"ok.txt", "fine"}, {"../escaped.txt", "out"}})},
      {"parent inside the name", demo::makeZip({{"a/../../escaped.txt", "out"}})},
      {"parent folder entry", demo::makeZip({{"../escaped/", ""}})},
      {"absolute entry", demo::makeZip({{(scratch.root() / "escaped.txt").string(), "out"}})},
      {"name too long to read whole", longName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    placeArchive(c.archive);
    MyDownloader downloader("http://127.0.0.1/ssl.zip", scratch.writablePath());

    EXPECT_FALSE(downloader.uncompress("ssl.zip"));

    EXPECT_EQ(treeOf(scratch.root()).count("escaped.txt"), 0u);
    EXPECT_EQ(treeOf(scratch.root()).count("escaped"), 0u);
    EXPECT_EQ(treeOf(scratch.root()).count("writable/ssl.zip"), 0u) << "a refused archive is deleted too";
  }
  EXPECT_EQ(treeOf(scratch.root()), (std::set<std::string>{"writable"}))
      << "not even the entries before the refused one are left";
}

TEST_F(MyDownloaderTest, DownloadsAndUnpacksOnAWorkerAndReportsOnTheMainThread) {
  service.setSslZip(demo::makeZip({{"certs/", ""}, {"certs/root.pem", "PEM"}}));
  Recorder recorder;
  MyDownloader downloader(service.baseUrl() + "/ssl.zip", scratch.writablePath());
  downloader.setDelegate(&recorder);

  downloader.download();
  ASSERT_TRUE(pumpUntil([&] { return recorder.done(); }));

  EXPECT_EQ(recorder.successes, 1);
  EXPECT_TRUE(recorder.errors.empty());
  EXPECT_FALSE(recorder.offMainThread);
  EXPECT_FALSE(recorder.progress.empty());
  EXPECT_EQ(recorder.progress.back(), 100);
  EXPECT_EQ(readFile(scratch.writable() / "certs/root.pem"), "PEM");
  pumpFor(0.2);
  EXPECT_EQ(recorder.successes, 1) << "one result only";
}

TEST_F(MyDownloaderTest, ReportsEachFailureOnceOnTheMainThread) {
  struct Case {
    const char* what;
    std::string url;
    std::string storage;  // relative to the scratch folder
    MyDownloader::ErrorCode expected;
  };
  // A file where the storage folder should be made.
  std::ofstream(scratch.root() / "plain-file") << "x";
  service.setSslZip("this is no zip archive");
  const std::vector<Case> cases = {
      {"404", service.baseUrl() + "/missing/ssl.zip", "writable", MyDownloader::ERROR_DOWNLOAD},
      {"not a zip", service.baseUrl() + "/ssl.zip", "writable", MyDownloader::ERROR_UNCOMPRESS},
      {"folder cannot be made", service.baseUrl() + "/ssl.zip", "plain-file/store", MyDownloader::ERROR_DOWNLOAD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder recorder;
    MyDownloader downloader(c.url, (scratch.root() / c.storage).string() + "/");
    downloader.setDelegate(&recorder);

    downloader.download();
    ASSERT_TRUE(pumpUntil([&] { return recorder.done(); }));
    pumpFor(0.2);

    EXPECT_EQ(recorder.successes, 0);
    EXPECT_EQ(recorder.errors, std::vector<MyDownloader::ErrorCode>{c.expected});
    EXPECT_FALSE(recorder.offMainThread);
    EXPECT_EQ(treeOf(scratch.root()), (std::set<std::string>{"writable", "plain-file"}));
  }
}

TEST_F(MyDownloaderTest, ProgressWithoutAKnownLengthIsNotReported) {
  httplib::Server server;
  server.set_keep_alive_max_count(1);  // so that stop() need not wait for an idle connection
  const int port = server.bind_to_any_port("127.0.0.1");
  const std::string archive = demo::makeZip({{"f.txt", pattern(50000)}});
  // Chunked: the answer carries no length.
  server.Get("/ssl.zip", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/zip", [&](size_t offset, httplib::DataSink& sink) {
      size_t n = std::min<size_t>(4096, archive.size() - offset);
      sink.write(archive.data() + offset, n);
      if (offset + n == archive.size()) sink.done();
      return true;
    });
  });
  std::thread thread([&] { server.listen_after_bind(); });
  Recorder recorder;
  MyDownloader downloader("http://127.0.0.1:" + std::to_string(port) + "/ssl.zip", scratch.writablePath());
  downloader.setDelegate(&recorder);

  downloader.download();
  bool done = pumpUntil([&] { return recorder.done(); });
  server.stop();
  thread.join();

  ASSERT_TRUE(done);
  EXPECT_EQ(recorder.successes, 1);
  EXPECT_TRUE(recorder.progress.empty());
  EXPECT_EQ(readFile(scratch.writable() / "f.txt"), pattern(50000));
}

TEST_F(MyDownloaderTest, PauseDuringTheDownloadSilencesIt) {
  service.setSslZip(demo::makeZip({{"f.txt", "x"}}));
  Recorder recorder;
  MyDownloader downloader(service.baseUrl() + "/ssl.zip", scratch.writablePath());
  downloader.setDelegate(&recorder);

  downloader.download();
  EXPECT_TRUE(downloader.pause());
  pumpFor(0.5);

  EXPECT_FALSE(recorder.done());
  EXPECT_TRUE(recorder.progress.empty());
}

}  // namespace
