#include "AppStateFixture.h"

#include "common/GameStrings.h"
#include "engine/base/Values.h"

namespace {

using GameStringsTest = AppStateTest;

std::map<std::string, std::string> entries(engine::Dictionary* table) {
  std::map<std::string, std::string> out;
  for (const std::string& key : table->allKeys()) out[key] = table->valueForKey(key);
  return out;
}

TEST_F(GameStringsTest, AwkwardTableReadsInPairs) {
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
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count(), 0u);
  }
  engine::Dictionary* missing = GameStrings::load("strings_game_xx.xml");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->count(), 0u);
  EXPECT_EQ(missing->valueForKey("finish"), "");
}

TEST_F(GameStringsTest, DemoTableHoldsTheMenuKeys) {
  const std::string table = std::string(DEMO_ASSETS_DIR) + "/strings_game_en.xml";
  if (!std::filesystem::exists(table)) GTEST_SKIP() << "demo assets not built";
  engine::FileUtils::getInstance().setSearchPaths({DEMO_ASSETS_DIR});
  engine::Dictionary* strings = GameStrings::load(GameStrings::fileName(Util::getInstance()->langSuffix));
  for (const char* key : {"finish", "no", "yes", "lang_change", "ask_exit"}) {
    EXPECT_FALSE(strings->valueForKey(key).empty()) << key;
  }
}

}  // namespace
