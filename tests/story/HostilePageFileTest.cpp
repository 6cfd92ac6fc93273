// Page files made to hurt: read within bounds of time and memory that follow their size.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "story/StoryPage.h"
#include "support/Bounded.h"

TEST(HostilePageFileTest, ReadsWithinBounds) {
  std::string manyNumbers = "[7";
  for (int i = 0; i < 1000000; ++i) manyNumbers += ",1";
  manyNumbers += "]";
  const std::string longText(8 * bounded::kMB, 'x');
  using Root = const StoryPage::Value&;
  struct Case {
    const char* what;
    std::string json;
    std::function<void(Root)> check;  // null: the file does not parse
  } cases[] = {
      {"nesting: a megabyte of [", std::string(bounded::kMB, '['), nullptr},
      {"nesting: a deep closed array for a number",
       R"({"total":)" + std::string(bounded::kMB, '[') + std::string(bounded::kMB, ']') + "}",
       [](Root r) { EXPECT_EQ(StoryPage::getInt(r, "total", 3), 3); }},
      {"huge numbers: past an int either way", R"({"total":1e300,"firstVar":-1e300,"weatherVar":4294967296})",
       [](Root r) {
         EXPECT_EQ(StoryPage::getInt(r, "total"), INT_MAX);
         EXPECT_EQ(StoryPage::getInt(r, "firstVar"), INT_MIN);
         EXPECT_EQ(StoryPage::getInt(r, "weatherVar"), INT_MAX);
       }},
      {"huge numbers: past a double", R"({"total":1e999})", nullptr},
      {"huge arrays: a million numbers", R"({"a":)" + manyNumbers + "}",
       [](Root r) {
         // The reader keeps the first entries of an array up to its ceiling.
         const StoryPage::Value* a = StoryPage::getArray(r, "a");
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->Size(), StoryPage::kMaxEntries);
         EXPECT_EQ(StoryPage::intAt(*a, 0), 7);
         EXPECT_EQ(StoryPage::intAt(*a, StoryPage::kMaxEntries - 1), 1);
       }},
      {"long texts: an 8 MB text", R"({"effect":")" + longText + "\"}",
       [&](Root r) { EXPECT_TRUE(StoryPage::getText(r, "effect") == longText); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<StoryPage> page;
    const bounded::Cost cost = bounded::measure([&] { page = StoryPage::parse(c.json); });
    ASSERT_EQ(page != nullptr, c.check != nullptr);
    if (page) c.check(page->root());
    const long long size = static_cast<long long>(c.json.size());
    EXPECT_LT(cost.seconds, bounded::kSeconds);
    EXPECT_LT(cost.peakBytes, 32 * bounded::kMB + 16 * size) << "file of " << size << " bytes";
  }
}
