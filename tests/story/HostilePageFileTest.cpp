// Page files made to hurt: read within bounds of memory that follow their size, in a time
// that grows no faster than it.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "story/StoryPage.h"
#include "support/Bounded.h"

TEST(HostilePageFileTest, ReadsWithinBounds) {
  using Root = const StoryPage::Value&;
  struct Case {
    const char* what;
    std::string json;
    std::function<void(Root)> check;  // null: the file does not parse
  };
  // The table, or the same table with every size shrunk.
  auto casesOf = [](size_t shrink) {
    const std::string manyNumbers = bounded::longArray("7", "1", 1000000 / shrink);
    const std::string longText(8 * bounded::kMB / shrink, 'x');
    const size_t mega = bounded::kMB / shrink;
    return std::vector<Case>{
        {"nesting: a megabyte of [", std::string(mega, '['), nullptr},
        {"nesting: a deep closed array for a number",
         R"({"total":)" + std::string(mega, '[') + std::string(mega, ']') + "}",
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
         [longText](Root r) { EXPECT_TRUE(StoryPage::getText(r, "effect") == longText); }},
    };
  };
  const std::vector<Case> cases = casesOf(1), smaller = casesOf(bounded::kShrink);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    std::unique_ptr<StoryPage> page;
    const bounded::Cost cost = bounded::measure([&] { page = StoryPage::parse(c.json); });
    ASSERT_EQ(page != nullptr, c.check != nullptr);
    if (page) c.check(page->root());
    const long long size = static_cast<long long>(c.json.size());
    EXPECT_LT(cost.seconds, bounded::kFenceSeconds);
    EXPECT_LT(cost.peakBytes, 32 * bounded::kMB + 16 * size) << "file of " << size << " bytes";
    EXPECT_LT(bounded::growth([&] { StoryPage::parse(smaller[i].json); }, [&] { StoryPage::parse(c.json); }),
              bounded::kMostGrowth);
  }
}
