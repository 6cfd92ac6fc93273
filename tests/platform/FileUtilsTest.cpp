/*
 * Checks file lookup, reading, writing and folder handling against real files in a temporary
 * folder made for each test. The helpers writeRaw and readRaw go straight to the standard library,
 * so what the code under test wrote or found is judged independently of it. FileUtils is a single
 * shared instance, so the fixture saves its search paths and writable path before a test and puts
 * them back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

// mkdtemp replaces the X's in place and so needs a writable, null-terminated buffer. Failure comes
// back as an empty string, which SetUp turns into a failed test.
std::string makeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "fileutils-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  char* made = mkdtemp(buf.data());
  return made ? std::string(made) : std::string();
}

void writeRaw(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened also reads as an empty string.
std::string readRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = makeTempDir();
    ASSERT_FALSE(root.empty());
    first = root + "/first";
    second = root + "/second";
    savedSearch = files.getSearchPaths();
    savedWritable = files.getWritablePath();
  }
  // Runs even when a test stops at a failed ASSERT, so changed paths do not leak into the next
  // test.
  void TearDown() override {
    files.setSearchPaths(savedSearch);
    files.setWritablePath(savedWritable);
    fs::remove_all(root);
  }

  FileUtils& files = FileUtils::getInstance();
  std::string root, first, second;
  std::vector<std::string> savedSearch;
  std::string savedWritable;
};

TEST_F(FileUtilsTest, ARelativeSearchPathGivesFullPathsThatResolveToThemselves) {
  writeRaw(first + "/pic.png", "x");
  fs::path saved = fs::current_path();
  // The relative search path has to resolve against root, so the working folder moves there for
  // the lookup and goes back before the checks.
  fs::current_path(root);
  files.setSearchPaths({"first"});
  std::string full = files.fullPathForFilename("pic.png");
  std::vector<std::uint8_t> data = files.getDataFromFile(full);
  fs::current_path(saved);
  EXPECT_EQ(full, fs::path(first + "/pic.png").lexically_normal().string());
  EXPECT_EQ(data.size(), 1u);
}

TEST_F(FileUtilsTest, RelativeNamesAreFoundInSearchPathOrder) {
  writeRaw(first + "/both.txt", "first");
  writeRaw(second + "/both.txt", "second");
  writeRaw(second + "/only-second.txt", "x");
  writeRaw(second + "/sub/deep.txt", "x");
  // Given without a trailing slash on purpose.
  files.setSearchPaths({first, second + "/"});

  struct Case {
    std::string name;
    std::string expected;
  } cases[] = {
      {"both.txt", first + "/both.txt"},
      {"only-second.txt", second + "/only-second.txt"},
      {"sub/deep.txt", second + "/sub/deep.txt"},
      {"missing.txt", ""},
      {"sub", ""},  // a folder is not a file
      {"", ""},
      {second + "/both.txt", second + "/both.txt"},  // absolute: used as it is
      {root + "/nowhere.txt", ""},
  };
  // An empty expected path stands for not found, so one table drives both the lookup and the
  // existence check.
  for (const Case& c : cases) {
    EXPECT_EQ(files.fullPathForFilename(c.name), c.expected) << c.name;
    EXPECT_EQ(files.isFileExist(c.name), !c.expected.empty()) << c.name;
  }
  EXPECT_EQ(files.getStringFromFile("both.txt"), "first");

  // Reversing the list is enough to make the other copy win; a path found earlier must not be held
  // on to.
  files.setSearchPaths({second, first});
  EXPECT_EQ(files.getStringFromFile("both.txt"), "second");
  files.setSearchPaths({});
  files.addSearchPath(root + "/none");
  files.addSearchPath(first);
  // Paths are kept in the order added and with a trailing slash, even when the folder does not
  // exist.
  EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{root + "/none/", first + "/"}));
  EXPECT_EQ(files.getStringFromFile("both.txt"), "first");
  EXPECT_TRUE(files.isDirectoryExist(root + "/second/sub"));
  files.addSearchPath(second);
  // Found through second, which was added just above: folder names go through the search paths
  // too.
  EXPECT_TRUE(files.isDirectoryExist("sub"));
  EXPECT_FALSE(files.isDirectoryExist("both.txt"));
}

TEST_F(FileUtilsTest, WritablePathAlwaysEndsInSlashAndExists) {
  for (const std::string& given : {root + "/w1", root + "/w2/", root + "/w3/deeper"}) {
    files.setWritablePath(given);
    std::string path = files.getWritablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/') << given;
    // rfind with position 0 can match only at the start, so this asks whether the path begins with
    // what was given.
    EXPECT_EQ(path.rfind(given, 0), 0u) << given;
    EXPECT_TRUE(fs::is_directory(path)) << given;
  }
  files.setWritablePath("");  // ignored
  EXPECT_EQ(files.getWritablePath(), root + "/w3/deeper/");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndGivesEmptyOnFailure) {
  // The explicit length keeps the zero byte; a plain literal would stop after the a.
  std::string bytes("a\0b\xff\n", 5);
  bytes += std::string(200000, 'z');  // more than one buffer's worth
  writeRaw(first + "/data.bin", bytes);
  writeRaw(first + "/empty.bin", "");
  fs::create_directories(first + "/folder");
  files.setSearchPaths({first});

  std::vector<std::uint8_t> data = files.getDataFromFile("data.bin");
  // Compared whole, never printed whole.
  EXPECT_TRUE(std::string(data.begin(), data.end()) == bytes) << data.size() << " bytes";
  const std::string text = files.getStringFromFile("data.bin");
  EXPECT_TRUE(text == bytes) << text.size() << " bytes";
  EXPECT_EQ(files.getFileSize("data.bin"), static_cast<long long>(bytes.size()));

  // An empty file and a failed read look alike here; getFileSize tells them apart with 0 and -1.
  for (const char* name : {"missing.bin", "folder", "empty.bin", ""}) {
    EXPECT_TRUE(files.getDataFromFile(name).empty()) << name;
    EXPECT_TRUE(files.getStringFromFile(name).empty()) << name;
  }
  EXPECT_EQ(files.getFileSize("empty.bin"), 0);
  EXPECT_EQ(files.getFileSize("missing.bin"), -1);
}

TEST_F(FileUtilsTest, AFileOverItsCeilingReadsAsMissingWithOneLogLine) {
  writeRaw(first + "/ten.bin", std::string(10, 'x'));
  files.setSearchPaths({first});
  engine_test::LogCapture log;

  // The ceiling is inclusive: 10 bytes pass a limit of 10 and fail a limit of 9.
  EXPECT_EQ(files.getDataFromFile("ten.bin", 10).size(), 10u);
  EXPECT_EQ(files.getStringFromFile("ten.bin", 10), std::string(10, 'x'));
  EXPECT_TRUE(log.lines.empty());

  EXPECT_TRUE(files.getDataFromFile("ten.bin", 9).empty());
  EXPECT_TRUE(files.getStringFromFile("ten.bin", 9).empty());
  // One line for each of the two refused reads.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_TRUE(log.contains("ten.bin is 10 bytes, over its ceiling of 9"));
}

TEST_F(FileUtilsTest, WritesReplaceTheFileWholeAndLeaveNoTemporary) {
  const std::string target = root + "/out.txt";
  ASSERT_TRUE(files.writeStringToFile("old", target));
  ASSERT_TRUE(files.writeDataToFile(std::vector<std::uint8_t>{'n', 0, 'w'}, target));
  EXPECT_EQ(readRaw(target), std::string("n\0w", 3));
  // Empty text is a real write that leaves the file with no bytes.
  ASSERT_TRUE(files.writeStringToFile("", target));
  EXPECT_EQ(readRaw(target), "");
  EXPECT_FALSE(fs::exists(target + ".tmp"));
}

TEST_F(FileUtilsTest, FailedWritesReportFalseAndKeepWhatWasThere) {
  fs::create_directories(root + "/taken");
  writeRaw(root + "/taken/keep.txt", "kept");
  struct Case {
    const char* why;
    std::string path;
  } cases[] = {
      {"folder missing", root + "/no/such/folder/file.txt"},
      {"target is a folder", root + "/taken"},
      {"empty path", ""},
      {"path names a folder", root + "/"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(files.writeStringToFile("new", c.path)) << c.why;
    // An empty path would turn the check into one for .tmp in the working folder.
    if (!c.path.empty()) {
      EXPECT_FALSE(fs::exists(c.path + ".tmp")) << c.why;
    }
  }
  EXPECT_EQ(readRaw(root + "/taken/keep.txt"), "kept");
  // The failed write must not have created the missing parents of its target.
  EXPECT_FALSE(fs::exists(root + "/no"));
}

TEST_F(FileUtilsTest, DirectoriesAndFileMoves) {
  const std::string deep = root + "/a/b/c";
  EXPECT_TRUE(files.createDirectory(deep));
  EXPECT_TRUE(files.createDirectory(deep));  // already there
  EXPECT_TRUE(files.isDirectoryExist(deep));
  EXPECT_FALSE(files.createDirectory(""));

  writeRaw(deep + "/one.txt", "1");
  EXPECT_TRUE(files.renameFile(deep + "/one.txt", deep + "/two.txt"));
  EXPECT_FALSE(files.isFileExist(deep + "/one.txt"));
  EXPECT_EQ(files.getStringFromFile(deep + "/two.txt"), "1");
  // The source was moved away above, so there is nothing left to rename.
  EXPECT_FALSE(files.renameFile(deep + "/one.txt", deep + "/three.txt"));

  EXPECT_TRUE(files.removeFile(deep + "/two.txt"));
  EXPECT_FALSE(files.removeFile(deep + "/two.txt"));
  EXPECT_FALSE(files.isFileExist(deep + "/two.txt"));
}

}  // namespace
