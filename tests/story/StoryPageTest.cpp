// The page file's reading rules, on small files.
#include <gtest/gtest.h>

#include <string>

#include "story/StoryPage.h"

namespace {

// Makes entries with the keys 0 to count - 1, leaving out skip; the default of -1 leaves out none.
// The flag, not the index, decides on the comma, so skipping 0 would still give valid JSON.
std::string listOf(int count, int skip = -1) {
  std::string json = R"({"char": {)";
  bool first = true;
  for (int i = 0; i < count; ++i) {
    if (i == skip) continue;
    json += (first ? "" : ",") + std::string("\"") + std::to_string(i) + R"(": {"name": "n)" + std::to_string(i) + "\"}";
    first = false;
  }
  return json + "}}";
}

// Entries are looked up by key, counting from "0", and the first missing key ends the list: with
// 0, 1 and 3 present, 3 is never reached. A "char" that is no object gives an empty list.
TEST(StoryPageTest, ListObjectsStopAtTheFirstGapAndAtAHundred) {
  struct Case {
    std::string json;
    size_t entries;
  };
  const Case cases[] = {
      {listOf(4, 2), 2},                                         // keys 0, 1, 3
      {listOf(121), 100},                                        // keys to "120"
      {R"({"char": {"1": {"name": "a"}}})", 0},                  // no "0"
      {R"({"char": {"1": {"name": "b"}, "0": {"name": "a"}}})", 2},  // member order does not matter
      {R"({"char": []})", 0},
  };
  for (const Case& c : cases) {
    auto page = StoryPage::parse(c.json);
    ASSERT_NE(page, nullptr) << c.json;
    auto entries = StoryPage::getList(page->root(), "char");
    EXPECT_EQ(entries.size(), c.entries) << c.json;
  }
  auto page = StoryPage::parse(listOf(4, 2));
  auto entries = StoryPage::getList(page->root(), "char");
  EXPECT_EQ(StoryPage::getText(*entries[1], "name"), "n1");
}

// The default also stands in for a value of the wrong type, as for the text read as a count. Reals
// lose their fraction toward zero, and one too large for an int ends at the largest int.
TEST(StoryPageTest, TypedGettersTakeTheirDefaults) {
  auto page = StoryPage::parse(R"({"i": 7, "r": 2.9, "neg": -2.9, "big": 1e12, "t": "x", "e": "",
                                   "i": 8, "arr": [1, 2.5, "s"], "obj": {}})");
  ASSERT_NE(page, nullptr);
  const auto& root = page->root();
  EXPECT_EQ(StoryPage::getInt(root, "i"), 7);  // the first of two counts
  EXPECT_EQ(StoryPage::getInt(root, "r"), 2);  // a real is cut
  EXPECT_EQ(StoryPage::getInt(root, "neg"), -2);
  EXPECT_EQ(StoryPage::getInt(root, "big"), 2147483647);
  EXPECT_EQ(StoryPage::getInt(root, "absent"), 0);
  EXPECT_EQ(StoryPage::getInt(root, "t", 4), 4);
  EXPECT_FLOAT_EQ(StoryPage::getNumber(root, "r"), 2.9f);
  EXPECT_FLOAT_EQ(StoryPage::getNumber(root, "absent", 0.5f), 0.5f);

  // Absent and empty texts differ.
  std::string text = "kept";
  EXPECT_FALSE(StoryPage::getText(root, "absent", text));
  EXPECT_EQ(text, "kept");
  EXPECT_TRUE(StoryPage::getText(root, "e", text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(StoryPage::getText(root, "i"), "");

  const auto* arr = StoryPage::getArray(root, "arr");
  ASSERT_NE(arr, nullptr);
  EXPECT_EQ(StoryPage::intAt(*arr, 1), 2);
  // An index past the end gives the default too, so callers need not check the length first.
  EXPECT_EQ(StoryPage::intAt(*arr, 9, -1), -1);
  EXPECT_EQ(StoryPage::textAt(*arr, 2), "s");
  EXPECT_EQ(StoryPage::textAt(*arr, 0), "");
  EXPECT_EQ(StoryPage::getArray(root, "obj"), nullptr);
  EXPECT_NE(StoryPage::getObject(root, "obj"), nullptr);
}

// The root has to be an object: an array or a text is refused even though it is valid JSON, and so
// is anything that follows the closing brace.
TEST(StoryPageTest, InvalidFilesGiveNoPage) {
  for (const char* bad : {"", "{", "[1, 2]", "\"text\"", "{\"a\": 1} trailing", "{\"a\": nul}"}) {
    EXPECT_EQ(StoryPage::parse(bad), nullptr) << bad;
  }
  // Deep nesting is read without running the stack out.
  std::string deep = "{\"a\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
  EXPECT_NE(StoryPage::parse(deep), nullptr);
}

// A point loses one more than an edge: 614 - 100 - 1 = 513 against 614 - 100 = 514. A drop
// rectangle is given by its upper left corner, but its origin is the lower one: 614 - 200 - 220 =
// 194.
TEST(StoryPageTest, PageCoordinatesGrowDown) {
  EXPECT_EQ(StoryPage::scenePoint(10, 100, 614), engine::Vec2(10, 513));
  EXPECT_FLOAT_EQ(StoryPage::sceneEdge(100, 614), 514);
  EXPECT_FLOAT_EQ(StoryPage::sceneEdge(300, 614), 314);
  engine::Rect drop = StoryPage::dropRect(250, 200, 120, 220);
  EXPECT_EQ(drop.origin, engine::Vec2(250, 194));
  EXPECT_EQ(drop.size, engine::Size(120, 220));
}

}  // namespace
