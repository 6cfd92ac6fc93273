/*
 * Checks a persistent key-value store: typed values, conversions, its file format, and what it
 * does when the file is damaged, oversized or cannot be written. Setters change memory, flush
 * writes the file, and a purge followed by choosing the file again plays the part of an app
 * restart. The store is one shared instance, so the fixture purges it before and after each test
 * and gives it a file in a fresh folder. Log lines are collected as evidence: none for normal use,
 * one for a refused value or a damaged file.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using engine::KeyValueStore;

namespace {

// Makes a folder no other run shares: mkdtemp fills in the X's inside the writable buffer. An
// empty result means it failed.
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

// A sound store file, count and CRC right, of one text value "v" filling it to `size` bytes.
std::string storeFileOf(std::size_t size) {
  // The fixed parts are head with 20 bytes, one newline and a closing line of 15, so size - 36
  // bytes are left for x. A size below 36 would wrap the unsigned subtraction.
  const std::string head = "jobs-settings 1\ns v ";
  const std::size_t closing = std::strlen("end 1 00000000\n");
  std::string text = head + std::string(size - head.size() - 1 - closing, 'x') + "\n";
  char end[32];
  // %08lX pads the checksum to eight digits, which keeps the closing line at the 15 bytes counted
  // above. The CRC covers the text before this line.
  std::snprintf(end, sizeof end, "end 1 %08lX\n",
                crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
  return text + end;
}

// Compares bytes because == is wrong for this job: NAN never equals itself, and 0.0 equals -0.0.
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
    // The purge drops what an earlier test left in memory. It also forgets the chosen file, so
    // setStoreFile has to come after it.
    store.purgeForTests();
    store.setStoreFile(file);
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
  }
  void TearDown() override {
    // The sink captured this fixture, so it goes before the fixture does.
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
  // Names that could upset a line-based text file: separators, line breaks, percent signs, a zero
  // byte, and a key that looks like a closing line.
  const std::vector<std::string> keys = {
      "isBackSound", "", " ", "two words", "100%", "%41", "k=v", "line\nbreak\r\n", "tab\there",
      "한글 키", "ümlaut", std::string("nul\0inside", 10), std::string(5000, 'k'), "end 0 00000000",
  };
  // The prefixes give each name three separate keys, one for each type tried.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& k = keys[i];
    store.setBoolForKey("b:" + k, i % 2 == 0);
    // The product stays well inside int: the last index, 13, gives -13000039.
    store.setIntegerForKey("i:" + k, static_cast<int>(i) * -1000003);
    store.setStringForKey("s:" + k, "value of " + k + "\n%20=");
  }
  store.setIntegerForKey("int min", INT32_MIN);
  store.setStringForKey("empty text", "");
  ASSERT_TRUE(store.flush());
  reopen();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& k = keys[i];
    // Each default differs from the value expected, so a lost key cannot pass by falling back to
    // it.
    EXPECT_EQ(store.getBoolForKey("b:" + k, i % 2 != 0), i % 2 == 0) << k;
    EXPECT_EQ(store.getIntegerForKey("i:" + k, 7), static_cast<int>(i) * -1000003) << k;
    EXPECT_EQ(store.getStringForKey("s:" + k, "?"), "value of " + k + "\n%20=") << k;
  }
  EXPECT_EQ(store.getIntegerForKey("int min", 0), INT32_MIN);
  // Stored empty text counts as a value and beats the default.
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
    // 42 is in neither table, so a missing value shows up as a mismatch.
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
  // 0.0f == -0.0f holds, so a store that compared by value would see no change here and leave the
  // file as it was.
  store.setFloatForKey("z", -0.0f);
  ASSERT_TRUE(store.flush());
  reopen();
  EXPECT_TRUE(std::signbit(store.getFloatForKey("z", 1.0f)));
}

TEST_F(KeyValueStoreTest, ValuesReachTheFileOnlyOnFlush) {
  store.setBoolForKey("isCheckPrivacy", true);
  // No flush came before this, so the purge drops the change.
  reopen();
  EXPECT_FALSE(store.getBoolForKey("isCheckPrivacy", false));

  store.setBoolForKey("isCheckPrivacy", true);
  store.setIntegerForKey("gone", 5);
  ASSERT_TRUE(store.flush());
  store.deleteValueForKey("gone");
  EXPECT_EQ(store.getIntegerForKey("gone", -1), -1);
  // A deletion is a change like a set and needs its own flush to reach the file.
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
  // The fraction is cut off, not rounded: 2.75 gives 2.
  EXPECT_EQ(store.getIntegerForKey("float", 0), 2);
  EXPECT_EQ(store.getIntegerForKey("bool", 0), 1);
  EXPECT_EQ(store.getIntegerForKey("number text", 0), -7);
  EXPECT_EQ(store.getFloatForKey("number text", 0), -7.0f);
  // Text that is no number gives the caller's default rather than 0.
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
  // Half of a sound file lacks the closing line, so it could not pass for a complete store even if
  // it were read.
  std::string partial = good.substr(0, good.size() / 2);
  writeRaw(file + ".tmp", partial);
  reopen();
  // The leftover temporary is neither taken over nor merged: the file keeps its bytes and version
  // 3 stands, while the unflushed 4 is gone.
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
  // Same length and same line layout, so only the checksum can give the change away.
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
    // Cleared so that the copy checked below has to come from this round.
    fs::remove(file + ".corrupt");
    logLines.clear();
    reopen();
    EXPECT_FALSE(store.getBoolForKey("isCheckPrivacy", false)) << c.why;
    EXPECT_EQ(store.getIntegerForKey("popup_index", -1), -1) << c.why;
    // The damaged file is moved, not copied: gone here, and byte for byte the same under .corrupt.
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
  // The folder does not exist yet and flush does not create it.
  EXPECT_FALSE(store.flush());
  EXPECT_FALSE(logLines.empty());
  // Memory still holds the change, and it stays due for writing: the flush after the folder
  // appears writes it without another set.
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
  // Undoes the fixture's setStoreFile, so the store looks for its file in the writable folder
  // again.
  store.purgeForTests();
  files.setWritablePath(dir + "/one");
  EXPECT_EQ(store.getStoreFile(), dir + "/one/" + KeyValueStore::kFileName);
  store.setIntegerForKey("is_korean", 0);
  ASSERT_TRUE(store.flush());

  files.setWritablePath(dir + "/two");
  // The default comes back, as nothing was stored in this folder; the 0 belongs to the first one.
  EXPECT_EQ(store.getIntegerForKey("is_korean", 1), 1);
  store.setIntegerForKey("is_korean", 2);
  // Moving away writes what was set for the folder left behind.
  files.setWritablePath(dir + "/one");
  EXPECT_EQ(store.getIntegerForKey("is_korean", 1), 0);
  files.setWritablePath(dir + "/two");
  EXPECT_EQ(store.getIntegerForKey("is_korean", 1), 2);
  // The fixture puts back only the store, so the writable path is restored here before the folder
  // is deleted.
  files.setWritablePath(savedWritable);
  store.purgeForTests();
}

TEST_F(KeyValueStoreTest, AFileOverTheCeilingIsKeptAsideAndTheStoreStartsEmpty) {
  const std::string atCeiling = storeFileOf(KeyValueStore::kMaxFileBytes);
  ASSERT_EQ(atCeiling.size(), KeyValueStore::kMaxFileBytes);
  writeRaw(file, atCeiling);
  EXPECT_EQ(store.getStringForKey("v", "").size(), atCeiling.size() - 36) << "a file at the ceiling reads";
  EXPECT_TRUE(logLines.empty());

  // One byte over, and then 40 MiB, both otherwise sound, so that size alone is the reason for
  // refusal.
  for (std::size_t size : {KeyValueStore::kMaxFileBytes + 1, std::size_t{40} << 20}) {
    SCOPED_TRACE(size);
    writeRaw(file, storeFileOf(size));
    fs::remove(file + ".corrupt");
    logLines.clear();
    reopen();
    EXPECT_EQ(store.getStringForKey("v", "empty"), "empty");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file + ".corrupt"), size);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("over its ceiling"), std::string::npos) << logLines[0];

    store.setIntegerForKey("popup_index", 1);
    ASSERT_TRUE(store.flush());
    reopen();
    EXPECT_EQ(store.getIntegerForKey("popup_index", -1), 1);
  }
}

TEST_F(KeyValueStoreTest, AValueOverItsCeilingIsRefused) {
  const std::size_t ceiling = KeyValueStore::kMaxEntryBytes;
  struct Case {
    const char* what;
    std::string key, value;
    bool kept;
  } cases[] = {
      {"a text well within", "current_ssl_version", std::string(ceiling - 64, 'x'), true},
      {"a text over", "current_ssl_version", std::string(ceiling, 'x'), false},
      {"a text whose bytes are written escaped", "current_ssl_version", std::string(ceiling / 2, ' '), false},
      {"a key over", std::string(ceiling, 'k') + ".png", "", false},
  };
  // Half a ceiling of spaces is refused because the limit counts written bytes: at even two bytes
  // for each space they fill the ceiling, with the key still to come.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logLines.clear();
    store.setStringForKey(c.key, c.value);
    EXPECT_EQ(store.getStringForKey(c.key, "unset"), c.kept ? c.value : "unset");
    EXPECT_EQ(logLines.size(), c.kept ? 0u : 1u);
    // Cases share a key, so a kept value has to go before the next case expects to read "unset".
    store.deleteValueForKey(c.key);
  }
  // A refused change keeps the value there was.
  store.setStringForKey("current_ssl_version", "3");
  store.setStringForKey("current_ssl_version", std::string(ceiling, 'x'));
  EXPECT_EQ(store.getStringForKey("current_ssl_version", ""), "3");
}

TEST_F(KeyValueStoreTest, ASetThatWouldTakeTheFilePastItsCeilingIsRefused) {
  const std::string value(KeyValueStore::kMaxEntryBytes - 100, 'x');
  std::size_t taken = 0;
  // The bound of 100 ends the loop should no set ever be refused.
  while (taken < 100) {
    logLines.clear();
    const std::string key = "v" + std::to_string(taken);
    store.setStringForKey(key, value);
    // A refused set leaves the key missing. At the break, taken is both the number of entries that
    // fit and the index of the refused one.
    if (store.getStringForKey(key, "") != value) break;
    ++taken;
  }
  // Each entry is written a little below its own ceiling, so as many fit as whole entry ceilings
  // go into the file's; the slack they leave is too small for one more.
  EXPECT_EQ(taken, KeyValueStore::kMaxFileBytes / KeyValueStore::kMaxEntryBytes);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("past"), std::string::npos) << logLines[0];
  ASSERT_TRUE(store.flush());
  EXPECT_LE(fs::file_size(file), KeyValueStore::kMaxFileBytes);

  // Full: a change that does not grow the file still goes in, and room made is taken again.
  logLines.clear();
  store.setStringForKey("v0", std::string(value.size(), 'y'));
  EXPECT_EQ(store.getStringForKey("v0", ""), std::string(value.size(), 'y'));
  // Deleting v1 frees room at once, without a flush, for the entry that was refused above.
  store.deleteValueForKey("v1");
  store.setStringForKey("v" + std::to_string(taken), value);
  EXPECT_EQ(store.getStringForKey("v" + std::to_string(taken), ""), value);
  EXPECT_TRUE(logLines.empty());
  ASSERT_TRUE(store.flush());
  EXPECT_LE(fs::file_size(file), KeyValueStore::kMaxFileBytes);
  reopen();
  EXPECT_EQ(store.getStringForKey("v" + std::to_string(taken), ""), value);
  EXPECT_TRUE(logLines.empty());
}

// Years of use: the game's own keys, a flag for each of hundreds of fetched pictures and a
// snooze for each of hundreds of events, all well inside the ceiling.
TEST_F(KeyValueStoreTest, TheGamesOwnKeysStayFarBelowTheCeiling) {
  for (const char* key : {"isBackSound", "isNarration", "isAutoPlay", "isGameAutoPlay", "isCheckPrivacy",
                          "isStoryTutorial", "isFirst", "visible_0"}) {
    store.setBoolForKey(key, true);
  }
  for (const char* key : {"is_korean", "popup_index", "grade_0", "weight_0", "weight", "story0_0_en", "game0_0_en",
                          "dur0_0", "dur1_0", "dur0_-1", "dur1_-1"}) {
    store.setIntegerForKey(key, -1);
  }
  store.setFloatForKey("interval_popup_time", 1612345638912.0f);
  store.setFloatForKey("popup_setting_time", 1612345638912.0f);
  store.setStringForKey("current_ssl_version", "20260101");
  store.setStringForKey("service_host", "service.example.org:443");
  store.setStringForKey("name_0", "Kapo");
  store.setStringForKey("body_0", "a_0");
  // 500 rounds of two entries make 1000; with the 25 keys above, 1025 entries have to fit in a
  // sixteenth of the ceiling.
  for (int i = 0; i < 500; ++i) {
    store.setBoolForKey("event_picture_" + std::to_string(i) + ".png", true);
    store.setFloatForKey("event_" + std::to_string(i) + "_1612345638912.000000", 1612345638912.0f);
  }
  ASSERT_TRUE(store.flush());
  EXPECT_LT(fs::file_size(file), KeyValueStore::kMaxFileBytes / 16);
  reopen();
  EXPECT_TRUE(store.getBoolForKey("event_picture_499.png", false));
  EXPECT_EQ(store.getStringForKey("name_0", ""), "Kapo");
  EXPECT_TRUE(logLines.empty());
}

}  // namespace
