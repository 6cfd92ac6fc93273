/*
 * Checks that the string table turns XML text into a key-to-text dictionary, and that text it
 * cannot use still yields a dictionary, only an empty one. Most tests either place a file in the
 * asset folder and load it by name, or hand the text straight to the parser with its length.
 * Oversized tables are also judged by their log lines and by the memory used while parsing. The
 * last test reads the demo's real table and is skipped when that has not been built.
 */
#include "AppStateFixture.h"

#include "common/GameStrings.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Values.h"
#include "resources/HeapWatch.h"

namespace {

using GameStringsTest = AppStateTest;

// Copies the table into a std::map, so that one comparison catches a missing key, an extra key and
// a wrong text alike.
std::map<std::string, std::string> entries(engine::Dictionary* table) {
  std::map<std::string, std::string> out;
  for (const std::string& key : table->allKeys()) out[key] = table->valueForKey(key);
  return out;
}

TEST_F(GameStringsTest, AwkwardTableReadsInPairs) {
  // Copied under the name that fileName("_en") gives, because load below asks for exactly that
  // file.
  std::filesystem::copy_file(TEST_FIXTURES_DIR "/app_state/strings_awkward.xml",
                             assets() + "strings_game_en.xml");
  engine::Dictionary* table = GameStrings::load(GameStrings::fileName("_en"));
  const std::map<std::string, std::string> expected = {
      {"yes", "Yes again"},  // a key given twice keeps the later value
      {"finish", "Leave <now> & rest?"},
      {"no", "No"},  // the value element's name plays no part
      {"empty", ""},
      {"lang_change", "Change the language?"},
      {"trailing", ""},  // no element after it
  };
  EXPECT_EQ(entries(table), expected);
}

TEST_F(GameStringsTest, BadTablesGiveAnEmptyDictionary) {
  const std::string cases[] = {
      "",
      "<plist><dict><key>a</key><string>A</string></dict></plist>",  // no "dict" at the top
      "<other><key>a</key><string>A</string></other>",
      "<dict><key>a</key><string>A</string>",  // cut off
      "\xff\xfe garbage",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    engine::Dictionary* table = GameStrings::parse(text.data(), text.size());
    // Callers use the result without a null check, so unusable text must give a real dictionary
    // with no entries, and looking up a key in it gives "".
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count(), 0u);
  }
  engine::Dictionary* missing = GameStrings::load("strings_game_xx.xml");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->count(), 0u);
  EXPECT_EQ(missing->valueForKey("finish"), "");
}

// Tables of more keys or tags than any real one: the first keys are kept up to the
// ceiling, with one log line, and a text of more tags than its keys could need is refused
// before the parser makes a node for each.
TEST_F(GameStringsTest, HostileTablesKeepTheirFirstKeysOrAreRefusedUnparsed) {
  // Two keys, for example, give
  // <dict><key>k0</key><string>v</string><key>k1</key><string>v</string></dict>. The numbering
  // lets the test tell which keys were kept.
  auto keys = [](int count) {
    std::string s = "<dict>";
    for (int i = 0; i < count; ++i) s += "<key>k" + std::to_string(i) + "</key><string>v</string>";
    return s + "</dict>";
  };
  std::string nested;
  // Nothing is closed here, so only opening tags count: one more than kMaxTags, which is enough
  // for the refusal.
  for (size_t i = 0; i < GameStrings::kMaxTags + 1; ++i) nested += "<a>";
  struct Case {
    const char* what;
    std::string text;
    size_t kept;
    const char* logLine;
  } cases[] = {
      {"as many keys as the ceiling", keys(GameStrings::kMaxKeys), GameStrings::kMaxKeys, nullptr},
      {"a thousand keys more", keys(GameStrings::kMaxKeys + 1000), GameStrings::kMaxKeys, "more than 4096 keys"},
      {"unclosed nested elements, one tag too many", nested, 0, "more than 32768 tags"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lines logged earlier stay in the list, so each case is judged by the difference.
    const size_t before = logLines().size();
    const heap_watch::Watch heap;
    engine::Dictionary* table = GameStrings::parse(c.text.data(), c.text.size());
    const long long growth = heap.peakGrowth();
    EXPECT_EQ(table->count(), c.kept);
    if (c.kept > 0) {
      // With 4096 keys kept, k4095 must be among them. That shows the surplus was cut from the end
      // and not from the front.
      EXPECT_EQ(table->valueForKey("k" + std::to_string(c.kept - 1)), "v");
    }
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size() - before, c.logLine ? 1u : 0u);
    if (c.logLine) {
      EXPECT_NE(lines.back().find(c.logLine), std::string::npos) << lines.back();
    }
    // Only the refused text is held to this limit. Its 32769 tags of three bytes make 98307 bytes,
    // so growth must stay below 196614 + 1048576 = 1245190 bytes.
    if (heap_watch::available() && c.kept == 0) {
      EXPECT_LT(growth, 2 * static_cast<long long>(c.text.size()) + (1 << 20));
    }
    // Empties the pool between cases so that one case's table does not linger into the next; the
    // table must not be used after this.
    engine::AutoreleasePool::getInstance().clear();
  }
}

TEST_F(GameStringsTest, DemoTableHoldsTheMenuKeys) {
  const std::string table = std::string(DEMO_ASSETS_DIR) + "/strings_game_en.xml";
  if (!std::filesystem::exists(table)) GTEST_SKIP() << "demo assets not built";
  // Points the search at the demo's own folder, so the table found is the built one and not a file
  // written by the fixture.
  engine::FileUtils::getInstance().setSearchPaths({DEMO_ASSETS_DIR});
  engine::Dictionary* strings = GameStrings::load(GameStrings::fileName(Util::getInstance()->langSuffix));
  for (const char* key : {"finish", "no", "yes", "lang_change", "ask_exit"}) {
    EXPECT_FALSE(strings->valueForKey(key).empty()) << key;
  }
}

}  // namespace
