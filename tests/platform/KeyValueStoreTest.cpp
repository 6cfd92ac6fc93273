#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::KeyValueStore;

namespace {

std::string makeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "kvstore-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  char* made = mkdtemp(buf.data());
  return made ? std::string(made) : std::string();
}

std::string readRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeRaw(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

template <typename T>
bool sameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = makeTempDir();
    ASSERT_FALSE(dir.empty());
    file = dir + "/settings.store";
    store.purgeForTests();
    store.setStoreFile(file);
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
  }
  void TearDown() override {
    engine::setLogSink(nullptr);
    store.purgeForTests();
    fs::remove_all(dir);
  }
  // As a new start of the app would: forget memory, read the file again.
  void reopen() {
    store.purgeForTests();
    store.setStoreFile(file);
  }

  KeyValueStore& store = KeyValueStore::getInstance();
  std::string dir, file;
  std::vector<std::string> logLines;
};

TEST_F(KeyValueStoreTest, EmptyStoreGivesTheDefaults) {
  EXPECT_TRUE(store.getBoolForKey("isBackSound", true));
  EXPECT_FALSE(store.getBoolForKey("isCheckPrivacy", false));
  EXPECT_EQ(store.getIntegerForKey("popup_index", -1), -1);
  EXPECT_EQ(store.getFloatForKey("popup_setting_time", -1.0f), -1.0f);
  EXPECT_EQ(store.getDoubleForKey("d", 2.5), 2.5);
  EXPECT_EQ(store.getStringForKey("current_ssl_version", "0"), "0");
  EXPECT_EQ(store.getIntegerForKey("no default"), 0);
  EXPECT_TRUE(store.flush());
  EXPECT_FALSE(fs::exists(file)) << "nothing to write, nothing written";
  EXPECT_TRUE(logLines.empty());
}

TEST_F(KeyValueStoreTest, EveryTypeAndAnyKeySurvivesARestart) {
  const std::vector<std::string> keys = {
      "isBackSound", "", " ", "two words", "100%", "%41", "k=v", "line\nbreak\r\n", "tab\there",
      "한글 키", "ümlaut", std::string("nul\0inside", 10), std::string(5000, 'k'), "end 0 00000000",
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& k = keys[i];
    store.setBoolForKey("b:" + k, i % 2 == 0);
    store.setIntegerForKey("i:" + k, static_cast<int>(i) * -1000003);
    store.setStringForKey("s:" + k, "value of " + k + "\n%20=");
  }
  store.setIntegerForKey("int min", INT32_MIN);
  store.setStringForKey("empty text", "");
  ASSERT_TRUE(store.flush());
  reopen();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& k = keys[i];
    EXPECT_EQ(store.getBoolForKey("b:" + k, i % 2 != 0), i % 2 == 0) << k;
    EXPECT_EQ(store.getIntegerForKey("i:" + k, 7), static_cast<int>(i) * -1000003) << k;
    EXPECT_EQ(store.getStringForKey("s:" + k, "?"), "value of " + k + "\n%20=") << k;
  }
  EXPECT_EQ(store.getIntegerForKey("int min", 0), INT32_MIN);
  EXPECT_EQ(store.getStringForKey("empty text", "default"), "");
  EXPECT_TRUE(logLines.empty());
}

TEST_F(KeyValueStoreTest, FloatsAndDoublesComeBackBitForBit) {
  const float floats[] = {1612345638912.0f, 0.1f, -0.0f, 0.0f, FLT_TRUE_MIN, FLT_MIN / 3, FLT_MAX,
                          -FLT_MAX, INFINITY, -INFINITY, NAN, 86400000.0f, 1.0f / 3.0f};
  const double doubles[] = {0.1, -0.0, DBL_TRUE_MIN, DBL_MIN / 7, DBL_MAX, 1612345638912.123, -INFINITY,
                            NAN, 1.0 / 3.0};
  for (std::size_t i = 0; i < std::size(floats); ++i) store.setFloatForKey("f" + std::to_string(i), floats[i]);
  for (std::size_t i = 0; i < std::size(doubles); ++i) store.setDoubleForKey("d" + std::to_string(i), doubles[i]);
  ASSERT_TRUE(store.flush());
  reopen();
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    float got = store.getFloatForKey("f" + std::to_string(i), 42.0f);
    EXPECT_TRUE(sameBits(got, floats[i])) << i << ": " << got << " vs " << floats[i];
  }
  for (std::size_t i = 0; i < std::size(doubles); ++i) {
    double got = store.getDoubleForKey("d" + std::to_string(i), 42.0);
    EXPECT_TRUE(sameBits(got, doubles[i])) << i << ": " << got << " vs " << doubles[i];
  }
}

TEST_F(KeyValueStoreTest, OverwritingWithNegativeZeroIsAChange) {
  store.setFloatForKey("z", 0.0f);
  ASSERT_TRUE(store.flush());
  store.setFloatForKey("z", -0.0f);
  ASSERT_TRUE(store.flush());
  reopen();
  EXPECT_TRUE(std::signbit(store.getFloatForKey("z", 1.0f)));
}

TEST_F(KeyValueStoreTest, ValuesReachTheFileOnlyOnFlush) {
  store.setBoolForKey("isCheckPrivacy", true);
  reopen();
  EXPECT_FALSE(store.getBoolForKey("isCheckPrivacy", false));

  store.setBoolForKey("isCheckPrivacy", true);
  store.setIntegerForKey("gone", 5);
  ASSERT_TRUE(store.flush());
  store.deleteValueForKey("gone");
  EXPECT_EQ(store.getIntegerForKey("gone", -1), -1);
  ASSERT_TRUE(store.flush());
  reopen();
  EXPECT_TRUE(store.getBoolForKey("isCheckPrivacy", false));
  EXPECT_EQ(store.getIntegerForKey("gone", -1), -1);
}

TEST_F(KeyValueStoreTest, ReadingWithAnotherTypeConvertsOrGivesTheDefault) {
  store.setIntegerForKey("int", 12);
  store.setFloatForKey("float", 2.75f);
  store.setBoolForKey("bool", true);
  store.setStringForKey("number text", "-7");
  store.setStringForKey("word", "seven");
  store.setDoubleForKey("huge", 1e300);

  EXPECT_EQ(store.getFloatForKey("int", 0), 12.0f);
  EXPECT_EQ(store.getDoubleForKey("int", 0), 12.0);
  EXPECT_TRUE(store.getBoolForKey("int", false));
  EXPECT_EQ(store.getStringForKey("int", ""), "12");
  EXPECT_EQ(store.getIntegerForKey("float", 0), 2);
  EXPECT_EQ(store.getIntegerForKey("bool", 0), 1);
  EXPECT_EQ(store.getIntegerForKey("number text", 0), -7);
  EXPECT_EQ(store.getFloatForKey("number text", 0), -7.0f);
  EXPECT_EQ(store.getIntegerForKey("word", 99), 99);
  EXPECT_FALSE(store.getBoolForKey("word", false));
  EXPECT_EQ(store.getIntegerForKey("huge", 99), 99) << "out of int range";
  EXPECT_EQ(store.getStringForKey("float", ""), "2.75");
}

TEST_F(KeyValueStoreTest, ACrashBetweenWriteAndRenameLosesNothing) {
  store.setStringForKey("current_ssl_version", "3");
  store.setFloatForKey("interval_popup_time", 1612345638912.0f);
  ASSERT_TRUE(store.flush());
  const std::string good = readRaw(file);

  // What a flush that died before its rename leaves behind: a cut-off temporary.
  store.setStringForKey("current_ssl_version", "4");
  std::string partial = good.substr(0, good.size() / 2);
  writeRaw(file + ".tmp", partial);
  reopen();
  EXPECT_EQ(readRaw(file), good);
  EXPECT_EQ(store.getStringForKey("current_ssl_version", ""), "3");
  EXPECT_EQ(store.getFloatForKey("interval_popup_time", 0), 1612345638912.0f);

  store.setStringForKey("current_ssl_version", "5");
  ASSERT_TRUE(store.flush());
  EXPECT_FALSE(fs::exists(file + ".tmp"));
  reopen();
  EXPECT_EQ(store.getStringForKey("current_ssl_version", ""), "5");
  EXPECT_TRUE(logLines.empty());
}

TEST_F(KeyValueStoreTest, ADamagedStoreIsKeptAsideAndTheStoreStartsEmpty) {
  store.setBoolForKey("isCheckPrivacy", true);
  store.setIntegerForKey("popup_index", 3);
  store.setStringForKey("name_0", "Kapo");
  ASSERT_TRUE(store.flush());
  const std::string good = readRaw(file);
  std::string flipped = good;
  flipped[good.find("Kapo")] = 'X';
  std::string noCrc = good.substr(0, good.rfind("end "));

  struct Case {
    const char* why;
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"cut in the last line", good.substr(0, good.size() - 3)},
      {"cut mid-way", good.substr(0, good.size() / 2)},
      {"no closing line", noCrc},
      {"one byte changed", flipped},
      {"not a store", "<?xml version=\"1.0\"?><map/>"},
      {"binary junk", std::string("\0\xff\x01\n\n", 5)},
      {"extra line after the end", good + "b x 1\n"},
  };
  for (const Case& c : cases) {
    writeRaw(file, c.content);
    fs::remove(file + ".corrupt");
    logLines.clear();
    reopen();
    EXPECT_FALSE(store.getBoolForKey("isCheckPrivacy", false)) << c.why;
    EXPECT_EQ(store.getIntegerForKey("popup_index", -1), -1) << c.why;
    EXPECT_FALSE(fs::exists(file)) << c.why;
    EXPECT_EQ(readRaw(file + ".corrupt"), c.content) << c.why;
    ASSERT_EQ(logLines.size(), 1u) << c.why;
    EXPECT_NE(logLines[0].find(".corrupt"), std::string::npos) << logLines[0];

    // The store works on: the next flush writes a sound file.
    store.setIntegerForKey("popup_index", 1);
    ASSERT_TRUE(store.flush()) << c.why;
    reopen();
    EXPECT_EQ(store.getIntegerForKey("popup_index", -1), 1) << c.why;
  }
}

TEST_F(KeyValueStoreTest, AFailedFlushKeepsTheChangesForTheNextOne) {
  const std::string later = dir + "/later";
  store.purgeForTests();
  store.setStoreFile(later + "/settings.store");
  store.setStringForKey("current_ssl_version", "9");
  EXPECT_FALSE(store.flush());
  EXPECT_FALSE(logLines.empty());
  EXPECT_EQ(store.getStringForKey("current_ssl_version", ""), "9");
  fs::create_directories(later);
  EXPECT_TRUE(store.flush());
  store.purgeForTests();
  store.setStoreFile(later + "/settings.store");
  EXPECT_EQ(store.getStringForKey("current_ssl_version", ""), "9");
}

TEST_F(KeyValueStoreTest, WithoutAChosenFileTheStoreFollowsTheWritableFolder) {
  FileUtils& files = FileUtils::getInstance();
  const std::string savedWritable = files.getWritablePath();
  store.purgeForTests();
  files.setWritablePath(dir + "/one");
  EXPECT_EQ(store.getStoreFile(), dir + "/one/" + KeyValueStore::kFileName);
  store.setIntegerForKey("is_korean", 0);
  ASSERT_TRUE(store.flush());

  files.setWritablePath(dir + "/two");
  EXPECT_EQ(store.getIntegerForKey("is_korean", 1), 1);
  store.setIntegerForKey("is_korean", 2);
  // Moving away writes what was set for the folder left behind.
  files.setWritablePath(dir + "/one");
  EXPECT_EQ(store.getIntegerForKey("is_korean", 1), 0);
  files.setWritablePath(dir + "/two");
  EXPECT_EQ(store.getIntegerForKey("is_korean", 1), 2);
  files.setWritablePath(savedWritable);
  store.purgeForTests();
}

}  // namespace
