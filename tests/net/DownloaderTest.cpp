/*
 * Runs the file downloader against an HTTP server inside the test process and checks what reaches
 * the callbacks and what is left on disk. The server's handlers run on other threads, while the
 * downloader's callbacks are expected on the test thread, where pumpUntil runs the shared
 * main-thread queue. A test hooks a Record to the callbacks, creates a task, pumps until the
 * record is done, then compares the record and the folder's contents. The folder is new for each
 * test, so a listing of it shows at once whether a temporary file was left behind.
 */
#include "engine/net/Downloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "engine/platform/MainThreadQueue.h"

using engine::DownloadTask;
using engine::Downloader;
using engine::MainThreadQueue;
using nettest::pumpUntil;
namespace fs = std::filesystem;

namespace {

// Arguments of one progress call: the bytes new since the previous call, the sum so far, and the
// full size, or -1 when the server did not declare it.
struct ProgressEvent {
  int64_t bytes, total, expected;
};

// Collects what the callbacks report, so that a test can check it after pumping. Successes and
// errors are counted instead of flagged, which lets a repeated ending show up.
struct Record {
  std::vector<ProgressEvent> progress;
  int successes = 0;
  int errors = 0;
  int errorCode = 0;
  int internalCode = 0;
  std::string errorText;
  std::string identifier;
  bool progressAfterEnd = false;
  bool offMainThread = false;
  bool done() const { return successes + errors > 0; }
};

// A file that cannot be opened reads as an empty string, so a missing download fails the
// comparison with the expected bytes.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lists temporary files as well as finished ones. The iterator promises no order, so comparing the
// result with a fixed list works for at most one name.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

std::string pattern(size_t size) {
  std::string data(size, '\0');
  // Gives 7, 138, 13 and so on. As 131 is odd, all 256 byte values appear before the sequence
  // repeats, so a lost or doubled piece of 10000 bytes shifts the rest and shows in a comparison.
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + 7) & 0xFF);
  return data;
}

class DownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queue is one object shared by all tests in the process, and calls left by an earlier
    // test would otherwise run in this one.
    MainThreadQueue::getInstance().clear();
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char dirTemplate[] = "/tmp/net-download-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    dir_ = dirTemplate;

    auto& s = server_.server();
    s.Get("/big.bin", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(big_, "application/octet-stream");
    });
    s.Get("/missing.bin", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    // Promises the whole file, sends a part, then closes the connection.
    s.Get("/dropped.bin", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(big_.size(), "application/octet-stream", [this](size_t, size_t, httplib::DataSink& sink) {
        sink.write(big_.data(), 4096);
        return false;
      });
    });
    // No Content-Length: the size is unknown until the end.
    s.Get("/chunked.bin", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
        if (offset >= big_.size()) {
          sink.done();
          return true;
        }
        // The 300000 bytes go out as 30 pieces of 10000. The call after them arrives with offset
        // 300000 and ends the body.
        size_t n = std::min<size_t>(10000, big_.size() - offset);
        sink.write(big_.data() + offset, n);
        return true;
      });
    });
    // Sends a first piece, then stalls until the server is torn down.
    s.Get("/stall.bin", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
        // The second call comes with offset 1000 and blocks, so the client has received data but
        // sees no end to it.
        if (offset == 0) {
          sink.write(big_.data(), 1000);
          return true;
        }
        server_.hold();
        return false;
      });
    });
  }
  void TearDown() override {
    // The downloader goes first, so that it can neither queue another call after the queue is
    // cleared nor write into the folder while it is removed.
    downloader_.reset();
    MainThreadQueue::getInstance().clear();
    std::error_code ec;
    // With the error code passed in, a failed removal does not throw out of the teardown.
    fs::remove_all(dir_, ec);
  }

  // Points the three callbacks at the record, which is held by reference and must outlive any
  // pumping. Calling it again replaces the callbacks, as the ceiling test does for each of its
  // cases. It has to be called on the test thread, because the calling thread's id is what the
  // callbacks compare with.
  void watch(Record& record) {
    auto mainThread = std::this_thread::get_id();
    downloader_->onTaskProgress = [&record, mainThread](const DownloadTask&, int64_t bytes, int64_t total,
                                                        int64_t expected) {
      // Checked before the event is stored, so a progress call that follows a success or an error
      // leaves a mark.
      if (record.done()) record.progressAfterEnd = true;
      if (std::this_thread::get_id() != mainThread) record.offMainThread = true;
      record.progress.push_back({bytes, total, expected});
    };
    downloader_->onFileTaskSuccess = [&record, mainThread](const DownloadTask& task) {
      if (std::this_thread::get_id() != mainThread) record.offMainThread = true;
      record.identifier = task.identifier;
      ++record.successes;
    };
    downloader_->onTaskError = [&record, mainThread](const DownloadTask& task, int code, int internal,
                                                     const std::string& text) {
      if (std::this_thread::get_id() != mainThread) record.offMainThread = true;
      record.identifier = task.identifier;
      ++record.errors;
      record.errorCode = code;
      record.internalCode = internal;
      record.errorText = text;
    };
  }

  // Declared before the server, so it is destroyed after it: handlers that still read these bytes
  // have ended by then, because the server joins its thread first.
  const std::string big_ = pattern(300000);
  fs::path dir_;
  nettest::LoopbackServer server_;
  std::unique_ptr<Downloader> downloader_ = std::make_unique<Downloader>();
};

TEST_F(DownloaderTest, ReportsProgressThenSuccessWithTheFileInPlace) {
  Record record;
  watch(record);
  fs::path target = dir_ / "big.bin";
  auto task = downloader_->createDownloadFileTask(server_.url("/big.bin"), target.string(), "archive");
  EXPECT_EQ(task->storagePath, target.string());
  EXPECT_EQ(task->identifier, "archive");

  ASSERT_TRUE(pumpUntil([&] { return record.done(); }));
  EXPECT_EQ(record.successes, 1);
  EXPECT_EQ(record.errors, 0);
  EXPECT_EQ(record.identifier, "archive");
  EXPECT_FALSE(record.offMainThread);
  ASSERT_FALSE(record.progress.empty());
  int64_t sum = 0;
  // The totals must be the running sum of the pieces: pieces of 100000 and 200000 would have to
  // report totals of 100000 and 300000.
  for (const auto& p : record.progress) {
    sum += p.bytes;
    EXPECT_EQ(p.total, sum);
    EXPECT_EQ(p.expected, static_cast<int64_t>(big_.size()));
  }
  EXPECT_EQ(sum, static_cast<int64_t>(big_.size()));
  EXPECT_EQ(readFile(target), big_);
  // The target being the sole entry also proves that the temporary file is gone.
  EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"big.bin"});

  // The condition is never true, so this pumps for the full 0.1 seconds and gives late calls a
  // chance to arrive.
  pumpUntil([] { return false; }, 0.1);
  EXPECT_FALSE(record.progressAfterEnd);
  EXPECT_EQ(record.successes, 1);
}

TEST_F(DownloaderTest, UnknownLengthReportsProgressWithoutTotalAndSucceeds) {
  Record record;
  watch(record);
  fs::path target = dir_ / "chunked.bin";
  downloader_->createDownloadFileTask(server_.url("/chunked.bin"), target.string());
  ASSERT_TRUE(pumpUntil([&] { return record.done(); }));
  EXPECT_EQ(record.successes, 1);
  ASSERT_FALSE(record.progress.empty());
  for (const auto& p : record.progress) EXPECT_EQ(p.expected, -1);
  EXPECT_EQ(record.progress.back().total, static_cast<int64_t>(big_.size()));
  EXPECT_EQ(readFile(target), big_);
  EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"chunked.bin"});
}

// One way for a download to fail, with the codes that onTaskError must report.
struct FailureCase {
  const char* name;
  const char* path;  // nullptr: a port where nothing listens
  int errorCode;
  int internalCode;  // 0: any
};

// Lets GoogleTest print a case by its name in its messages.
std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

class DownloaderFailureTest : public DownloaderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloaderFailureTest, LeavesTheOldFileAndNoTemporary) {
  const FailureCase& c = GetParam();
  fs::path target = dir_ / "file.bin";
  {
    std::ofstream old(target, std::ios::binary);
    old << "previous version";
  }
  Record record;
  watch(record);
  std::string url = c.path ? server_.url(c.path) : nettest::refusedUrl();
  downloader_->createDownloadFileTask(url, target.string(), "id");
  ASSERT_TRUE(pumpUntil([&] { return record.done(); }));
  EXPECT_EQ(record.successes, 0);
  EXPECT_EQ(record.errors, 1);
  EXPECT_EQ(record.errorCode, c.errorCode);
  // For a bad HTTP status the internal code is the status itself, here 404. The network cases use
  // 0 and leave it unchecked.
  if (c.internalCode != 0) {
    EXPECT_EQ(record.internalCode, c.internalCode);
  }
  EXPECT_FALSE(record.errorText.empty());
  EXPECT_EQ(record.identifier, "id");
  EXPECT_EQ(readFile(target), "previous version");
  EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"file.bin"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloaderFailureTest,
    ::testing::Values(FailureCase{"not_found", "/missing.bin", Downloader::ERROR_HTTP_STATUS, 404},
                      FailureCase{"dropped", "/dropped.bin", Downloader::ERROR_NETWORK, 0},
                      FailureCase{"refused", nullptr, Downloader::ERROR_NETWORK, 0}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(DownloaderTest, AFileOverItsCeilingStopsAndLeavesTheOldFileAndNoTemporary) {
  // The route is added before any request is sent. Its handler ends when write() fails, which
  // happens once the client has closed the connection.
  server_.server().Get("/endless.bin", [this](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
      return sink.write(big_.data(), big_.size());
    });
  });
  struct Case {
    const char* path;
    int64_t ceiling;
    bool stored;
  } cases[] = {
      {"/big.bin", 300000, true},        // exactly at the ceiling
      {"/big.bin", 299999, false},       // its declared length is over
      {"/chunked.bin", 299999, false},   // no length: counted as it comes
      {"/endless.bin", 1 << 20, false},  // would never end
      {"/missing.bin", 4, false},        // an error page counts too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.path << " " << c.ceiling);
    fs::path target = dir_ / "file.bin";
    // The unnamed stream truncates the file and closes it at the end of the statement, so a case
    // that follows a stored download starts from the old content again.
    std::ofstream(target, std::ios::binary) << "previous version";
    // Each case has its own record. The callbacks still refer to the previous one until watch()
    // replaces them, so nothing may pump in between.
    Record record;
    watch(record);
    downloader_->createDownloadFileTask(server_.url(c.path), target.string(), "id", c.ceiling);
    ASSERT_TRUE(pumpUntil([&] { return record.done(); }));
    EXPECT_EQ(record.successes, c.stored ? 1 : 0);
    EXPECT_EQ(readFile(target), c.stored ? big_ : "previous version");
    if (!c.stored) {
      // The size takes precedence over the status: the 404 page is 8 bytes long against a ceiling
      // of 4, and the error is ERROR_TOO_LARGE instead of ERROR_HTTP_STATUS.
      EXPECT_EQ(record.errorCode, Downloader::ERROR_TOO_LARGE);
      EXPECT_NE(record.errorText.find("over " + std::to_string(c.ceiling) + " bytes"), std::string::npos);
    }
    EXPECT_EQ(filesIn(dir_), std::vector<std::string>{"file.bin"});
  }
}

TEST_F(DownloaderTest, NotFoundReportsNoProgressForTheErrorPage) {
  Record record;
  watch(record);
  downloader_->createDownloadFileTask(server_.url("/missing.bin"), (dir_ / "x.bin").string());
  ASSERT_TRUE(pumpUntil([&] { return record.done(); }));
  EXPECT_EQ(record.errors, 1);
  // The error page has a body of 8 bytes, but they are not part of the wanted file and so must not
  // appear as progress.
  EXPECT_TRUE(record.progress.empty());
  EXPECT_TRUE(filesIn(dir_).empty());
}

TEST_F(DownloaderTest, FolderThatDoesNotExistIsAFileError) {
  Record record;
  watch(record);
  downloader_->createDownloadFileTask(server_.url("/big.bin"), (dir_ / "nowhere" / "big.bin").string());
  ASSERT_TRUE(pumpUntil([&] { return record.done(); }));
  EXPECT_EQ(record.errors, 1);
  EXPECT_EQ(record.errorCode, Downloader::ERROR_FILE);
  // The downloader must not create the missing folder either, or it would be listed here.
  EXPECT_TRUE(filesIn(dir_).empty());
}

TEST_F(DownloaderTest, DestroyingCancelsTheTaskSilentlyAndRemovesTheTemporary) {
  Record record;
  watch(record);
  downloader_->createDownloadFileTask(server_.url("/stall.bin"), (dir_ / "stall.bin").string());
  // Waiting for the first progress guarantees that the transfer has begun and that there is a
  // partial file to remove.
  ASSERT_TRUE(pumpUntil([&] { return !record.progress.empty(); }));
  EXPECT_FALSE(filesIn(dir_).empty()) << "the partial download sits under a temporary name";
  EXPECT_FALSE(fs::exists(dir_ / "stall.bin"));

  downloader_.reset();
  // Runs whatever was queued before the reset. The record must stay as it was: one progress event,
  // no success and no error.
  MainThreadQueue::getInstance().runPending();
  EXPECT_FALSE(MainThreadQueue::getInstance().waitForPending(0.2));
  EXPECT_EQ(record.progress.size(), 1u);
  EXPECT_FALSE(record.done());
  EXPECT_TRUE(filesIn(dir_).empty());
}

TEST_F(DownloaderTest, CallbackMayDestroyTheDownloader) {
  Record record;
  bool destroyed = false;
  // Destroys the downloader from inside its own progress callback. No further progress and no
  // success may follow, even though the transfer was under way.
  downloader_->onTaskProgress = [&](const DownloadTask&, int64_t, int64_t, int64_t) {
    // The zeros carry no meaning, since only the number of events is checked.
    record.progress.push_back({0, 0, 0});
    downloader_.reset();
    destroyed = true;
  };
  downloader_->onFileTaskSuccess = [&](const DownloadTask&) { ++record.successes; };
  downloader_->createDownloadFileTask(server_.url("/big.bin"), (dir_ / "big.bin").string());
  ASSERT_TRUE(pumpUntil([&] { return destroyed; }));
  pumpUntil([] { return false; }, 0.2);
  EXPECT_EQ(record.progress.size(), 1u);
  EXPECT_EQ(record.successes, 0);
}

}  // namespace
