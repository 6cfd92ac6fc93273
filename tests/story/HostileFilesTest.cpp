// Page and auto-play files made to hurt the game: huge and lowest numbers, huge arrays,
// long texts. Each is read and built within a bound of memory, in a time that grows no
// faster than the file, and what it asks for is held to its ceiling while the page still
// builds.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "StoryTest.h"
#include "engine/scene/ParticleSystemPresets.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "story/StoryAutoScript.h"
#include "story/StoryPage.h"
#include "support/Bounded.h"

namespace story_test {
namespace {

// n copies of item, comma-separated.
std::string repeated(const std::string& item, size_t n) {
  std::string out;
  // One extra character a copy for the comma: a million copies of "7" reserve 2,000,000 bytes, so
  // the text is not moved while it grows.
  out.reserve((item.size() + 1) * n);
  for (size_t i = 0; i < n; ++i) {
    // The comma goes before every copy but the first, which keeps the list valid JSON; n = 0 gives
    // an empty text.
    if (i) out += ',';
    out += item;
  }
  return out;
}

// Fails when the step grows the heap by 64 MB or hangs, or when its time grows faster than
// its input: `smaller` is the same step on an input kShrink times smaller.
void withinBounds(const std::function<void()>& step, const std::function<void()>& smaller = nullptr) {
  // The step is measured here and handed over again for the growth check below, so a step passed
  // in must bear being run more than once.
  const bounded::Cost cost = bounded::measure(step);
  EXPECT_LT(cost.seconds, bounded::kFenceSeconds);
  EXPECT_LT(cost.peakBytes, 64 * bounded::kMB);
  // Without a smaller step there is nothing to compare with, and the fixed limits above are the
  // whole check.
  if (smaller) {
    EXPECT_LT(bounded::growth(smaller, step), bounded::kMostGrowth);
  }
}

TEST(StoryReaderHostileTest, ArraysAndObjectsAreReadUpToTheirCeilings) {
  const int kMax = StoryPage::kMaxEntries;
  struct Case {
    const char* what;
    std::string json;
    std::function<void(const StoryPage::Value&)> check;
  };
  // The table, or the same table with every size shrunk.
  auto casesOf = [kMax](size_t shrink) {
    std::string members;
    // Writes 30,000 members at full size, each ending in a comma; the closing "k0" added below
    // completes the object and is also the duplicate name.
    for (size_t i = 0; i < 3 * kMax / shrink; ++i) members += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    return std::vector<Case>{
        {"a million items", "{\"a\": [" + repeated("7", 1000000 / shrink) + "], \"after\": 1}",
         [kMax](const StoryPage::Value& root) {
           // The array is cut at the ceiling, not refused: the first kMax items of the million
           // stay.
           EXPECT_EQ(StoryPage::getArray(root, "a")->Size(), rapidjson::SizeType(kMax));
           EXPECT_EQ(StoryPage::getInt(root, "after"), 1);  // the members after it still count
         }},
        {"an object of thirty thousand members", "{" + members + "\"k0\": -1}",
         [kMax](const StoryPage::Value& root) {
           EXPECT_EQ(root.MemberCount(), rapidjson::SizeType(kMax));
           EXPECT_EQ(StoryPage::getInt(root, "k0"), 0);  // still the first of two
           // With a ceiling of 10,000 the kept names run from k0 to k9999, so these two lines
           // check both sides of the edge.
           EXPECT_EQ(StoryPage::getInt(root, "k9999"), 9999);
           EXPECT_FALSE(StoryPage::has(root, "k10000"));
         }},
        {"a million values in short arrays", "{\"total\": 3, \"a\": [" + repeated("[" + repeated("0", 1000) + "]", 1000 / shrink) + "]}",
         [](const StoryPage::Value& root) {
           EXPECT_EQ(StoryPage::getInt(root, "total"), 3);
           // Each inner array has 1000 items, well under the ceiling for one array, so what bites
           // here is the ceiling on values in the whole file. An inner array counts as a value
           // itself, hence the 1 added to its size.
           size_t values = 0;
           for (const auto& inner : StoryPage::getArray(root, "a")->GetArray()) values += 1 + inner.Size();
           EXPECT_LE(values, StoryPage::kMaxValues);
           // The lower bound catches a reader that meets the ceiling by dropping nearly
           // everything.
           EXPECT_GT(values, StoryPage::kMaxValues / 2);
         }},
        {"huge and lowest numbers",
         R"({"a": 1e300, "b": -1e300, "c": -2147483648, "d": 9223372036854775807, "e": 18446744073709551615})",
         [](const StoryPage::Value& root) {
           // Numbers outside the int range stop at its nearer end instead of wrapping: 1e300 and
           // 9223372036854775807 both read as INT_MAX, -1e300 as INT_MIN.
           EXPECT_EQ(StoryPage::getInt(root, "a"), INT_MAX);
           EXPECT_EQ(StoryPage::getInt(root, "b"), INT_MIN);
           EXPECT_EQ(StoryPage::getInt(root, "c"), INT_MIN);
           EXPECT_EQ(StoryPage::getInt(root, "d"), INT_MAX);
           EXPECT_EQ(StoryPage::getInt(root, "e"), INT_MAX);
           // Taking one from INT_MIN would overflow, so the lowest int has to stay where it is.
           EXPECT_EQ(StoryPage::zeroBased(StoryPage::getInt(root, "c")), INT_MIN);
           // The same two members read with a range: 1e300 ends at the upper bound 999,
           // -2147483648 at the lower bound 0.
           EXPECT_EQ(StoryPage::getIntWithin(root, "a", 0, 999), 999);
           EXPECT_EQ(StoryPage::getIntWithin(root, "c", 0, 999), 0);
         }},
        {"a text of 8 MB", "{\"t\": \"" + std::string((8 << 20) / shrink, 'x') + "\"}",
         [](const StoryPage::Value& root) { EXPECT_EQ(StoryPage::getText(root, "t").size(), size_t(8 << 20)); }},
    };
  };
  // Both tables come from the same lambda, so entry i of one is the shrunk form of entry i of the
  // other.
  const std::vector<Case> cases = casesOf(1), smaller = casesOf(bounded::kShrink);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    withinBounds(
        [&] {
          auto page = StoryPage::parse(c.json);
          // ASSERT_NE returns from this lambda, not from the test, so a file that fails to parse
          // skips its check and the loop goes on.
          ASSERT_NE(page, nullptr);
          c.check(page->root());
        },
        [&] { StoryPage::parse(smaller[i].json); });
  }
  // Past the ceiling the file must still be valid JSON.
  EXPECT_EQ(StoryPage::parse("{\"a\": [" + repeated("1", 2 * kMax) + ", oops]}"), nullptr);
}

class StoryHostileTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    for (const char* name : {"back2.png", "mibble", "apple.png"}) copyDemoFiles(name);
  }
  // Snow falls in two layers, told apart by parent: the far one hangs directly in backContainer,
  // the near one elsewhere. Gives null when the wanted layer does not exist, so callers test for
  // that before reading it.
  engine::ParticleSnow* snow(StoryScene* page, bool far) const {
    for (engine::ParticleSnow* s : findAll<engine::ParticleSnow>(page)) {
      if ((s->getParent() == page->backContainer) == far) return s;
    }
    return nullptr;
  }
  // Counts the entry now playing on track 0 plus those chained behind it; an idle track gives 0.
  static int queued(engine::SkeletonAnimation* node) {
    int n = 0;
    for (engine::TrackEntry* e = node->getCurrent(0); e; e = e->getNext()) ++n;
    return n;
  }
};

TEST_F(StoryHostileTest, PageNumbersAreHeldToTheirCeilingsAndThePageBuilds) {
  struct Case {
    const char* what;
    std::string members;  // of the root, after "back" and a character "mibble"
    std::string character;
    const char* logLine;  // "" when nothing is held
    std::function<void(StoryScene*)> check;
  };
  // The table, or the same table with every size shrunk.
  auto casesOf = [this](size_t shrink) {
    // A text of 1,048,576 characters at full size.
    const std::string tall((1 << 20) / shrink, 'x');
    return std::vector<Case>{
        {"two billion snow flakes", R"("weather": 2, "weatherVar": 2000000000)", "", "weatherVar 2000000000 is held to 2000",
         [this](StoryScene* page) {
           ASSERT_NE(snow(page, true), nullptr);
           // The far layer gets the held number and the near layer half of it: 2000 and 1000.
           EXPECT_EQ(snow(page, true)->getTotalParticles(), 2000);
           EXPECT_EQ(snow(page, false)->getTotalParticles(), 1000);
         }},
        {"snow of the lowest int", R"("weather": 3, "weatherVar": -2147483648)", "", "is held to 0",
         [this](StoryScene* page) { EXPECT_EQ(snow(page, true)->getTotalParticles(), 0); }},
        {"rain of the lowest int", R"("weather": 1, "weatherVar": -2147483648)", "", "",
         [](StoryScene* page) { EXPECT_NEAR(page->rainInterval, 2147484.648, 1); }},
        {"rain past a drop a millisecond", R"("weather": 1, "weatherVar": 2147483647)", "", "is held to 999",
         [](StoryScene* page) { EXPECT_FLOAT_EQ(page->rainInterval, 0.001f); }},
        {"the highest page count", R"("total": 2147483647)", "", "total 2147483647 is held to 999",
         [](StoryScene* page) {
           EXPECT_EQ(page->total, 999);
           // The strip must follow the held total, or it would offer two billion cells.
           EXPECT_EQ(page->numberOfCellsInTableView(page->pageStrip), 999);
         }},
        {"the lowest page count", R"("total": -2147483648)", "", "is held to 0",
         [](StoryScene* page) { EXPECT_EQ(page->total, 0); }},
        {"a million repeats of the first animation", "", R"("firstVar": 1000000)", "firstVar 1000000 is held to 100",
         [](StoryScene* page) { EXPECT_EQ(queued(page->tapChars.at(0).get()), 100); }},
        {"targets and reactors at the lowest int", "",
         R"("a_runX": 10, "a_runAfter": "idle", "a_target": [-2147483648, "happy", 0, 0],
            "drag": {"charData": [-2147483648], "action": "happy", "dragAction": "idle"})",
         "", [](StoryScene* page) {
           engine::Dictionary* record = StoryScene::charRecord(page->tapChars.at(0).get());
           auto* run = static_cast<engine::Dictionary*>(record->objectForKey("a_run"));
           auto* target = static_cast<engine::Dictionary*>(StoryScene::arrayOf(run, "a_target")->getObjectAtIndex(0));
           // The lowest int has to come through as it is, both as a run's target and in the
           // charData list; wrapping would turn it into a large positive index.
           EXPECT_EQ(StoryScene::intOf(target, "target"), INT_MIN);
           auto* reacting = StoryScene::arrayOf(page->dragRecords.at(0).get(), "charData");
           EXPECT_EQ(static_cast<engine::Integer*>(reacting->getObjectAtIndex(0))->getValue(), INT_MIN);
         }},
        {"million-entry arrays", "",
         "\"a_runX\": 10, \"a_runAfter\": \"idle\", \"a_target\": [" + repeated("2, \"happy\", 0, 0", 250000 / shrink) +
             "], \"drag\": {\"charData\": [" + repeated("1", 1000000 / shrink) + "], \"removeData\": [" + repeated("-1", 1000000 / shrink) +
             "], \"action\": \"happy\", \"dragAction\": \"idle\"}",
         "the rest is not read", [](StoryScene* page) {
           engine::Dictionary* record = StoryScene::charRecord(page->tapChars.at(0).get());
           auto* run = static_cast<engine::Dictionary*>(record->objectForKey("a_run"));
           // Targets are written in groups of four numbers and texts. The flat array is cut at
           // kMaxEntries first, so 10,000 kept entries make 2,500 targets, while the two lists
           // below keep one record an entry.
           EXPECT_EQ(StoryScene::arrayOf(run, "a_target")->count(), size_t(StoryPage::kMaxEntries / 4));
           EXPECT_EQ(StoryScene::arrayOf(page->dragRecords.at(0).get(), "charData")->count(), size_t(StoryPage::kMaxEntries));
           EXPECT_EQ(StoryScene::arrayOf(page->dragRecords.at(0).get(), "removeData")->count(), size_t(StoryPage::kMaxEntries));
         }},
        {"long texts", "\"effect\": \"" + tall + "\"", "\"effect\": \"" + tall + "\"", "",
         [tall](StoryScene* page) {
           // Compared with == inside EXPECT_TRUE, so a failure does not print two texts of a
           // megabyte.
           EXPECT_TRUE(page->loopEffect == tall);
           EXPECT_TRUE(StoryScene::textOf(StoryScene::charRecord(page->tapChars.at(0).get()), "effect") == tall);
         }},
    };
  };
  // Joins a case's text into a small valid page, adding a comma only where there is something to
  // join. The reader keeps the first of two equal names, so a member written into the base ahead
  // of the case's own would hide it.
  auto fileOf = [](const Case& c) {
    return R"({"narrTime": [0], "back": "back2.png", )" + c.members + (c.members.empty() ? "" : ", ") +
           R"("char": {"0": {"name": "mibble", "x": 512, "y": 300, "z": 2, "first": "idle", "second": "happy")" +
           (c.character.empty() ? "" : ", ") + c.character + "}}}";
  };
  const std::vector<Case> cases = casesOf(1), smaller = casesOf(bounded::kShrink);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string json = fileOf(c), smallerJson = fileOf(smaller[i]);
    StoryScene* page = nullptr;
    // The built page is kept for the checks after the measuring. Where shrinking changed nothing
    // the two files have equal length, and an empty function is passed so that the growth check is
    // skipped.
    withinBounds([&] { page = ownPage(json); },
                 smallerJson.size() == json.size() ? std::function<void()>() : [&] { ownPage(smallerJson); });
    ASSERT_TRUE(page->isBuilt());
    ASSERT_NE(page->backContainer, nullptr);
    ASSERT_EQ(page->tapChars.size(), 1u);
    if (*c.logLine) {
      EXPECT_TRUE(logged(c.logLine));
    }
    c.check(page);
  }
}

TEST_F(StoryHostileTest, AutoPlayFilesAreHeldToTheirCeilings) {
  Util::getInstance()->isAutoPlay = true;
  // With the tutorial marked as seen, the script is not put off by the delay of a first visit.
  engine::KeyValueStore::getInstance().setBoolForKey("isStoryTutorial", true);
  const std::string pageFile = R"({"total": 2, "narrTime": [0], "back": "back2.png",
    "sprite": {"0": {"name": "apple.png", "x": 100, "y": 300, "z": 5, "drag": {"target": -1, "action": "happy"}}}})";
  const size_t kMax = StoryPage::kMaxAutoGroups;
  struct Case {
    const char* what;
    std::string json;
    // Groups expected to be left after reading. A group with absurd numbers still counts as one;
    // only the number of groups is cut.
    size_t taps, drags;
    std::string smaller = "";  // the same file with fewer entries
  };
  auto tapsAndDrags = [](size_t n) {
    return "{\"touch\": [" + repeated("0.5, 512, 100", n) + "], \"drag\": [" + repeated("1, 0.1, 1, 2, 3, 4", n) + "]}";
  };
  const Case cases[] = {
      {"a hundred thousand taps and drags", tapsAndDrags(100000), kMax, kMax, tapsAndDrags(100000 / bounded::kShrink)},
      {"huge numbers", R"({"touch": [1e300, -1e300, 1e300], "drag": [1e300, 1e300, -1e300, 1e300, 1e300, -1e300],
                           "next": 1e300})", 1, 1},
      {"lowest ints", R"({"touch": [-2147483648, -2147483648, -2147483648],
                          "drag": [-2147483648, 2147483647, -2147483648, 0, 2147483647, 0]})", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The page takes its script from this file, while the parser below is given the same text
    // directly.
    writeOwnFile("story1_auto.json", c.json);
    StoryAutoScript script;
    withinBounds([&] { script = StoryAutoScript::parse(c.json); },
                 c.smaller.empty() ? std::function<void()>() : [&] { StoryAutoScript::parse(c.smaller); });
    EXPECT_EQ(script.taps.size(), c.taps);
    EXPECT_EQ(script.drags.size(), c.drags);

    // The page holds one action a group and stays responsive while they run.
    StoryScene* page = ownPage(pageFile);
    withinBounds([&] {
      page->startScene();
      engine::Scene* scene = engine::Scene::create();
      scene->addChild(page);
      runScene(scene);
      // Looked at before time moves on, with the groups still waiting. The 2 leaves room for
      // actions that do not come from the script: one tap and one drag allow four.
      EXPECT_LE(page->getNumberOfRunningActions(), c.taps + c.drags + 2);
      advance(1.0f);
    });
    page->destroy();
  }
}

TEST_F(StoryHostileTest, AFileOverItsCeilingIsNotRead) {
  // Sparse, so the test costs no disk: only its size is looked at.
  writeOwnFile("story1_data.json", "{}");
  const std::string path = writableDir() + "story0_5_en/story1_data.json";
  // One byte over the ceiling, 67,108,865, is the smallest size that must be refused.
  ASSERT_EQ(::truncate(path.c_str(), StoryPage::kMaxFileBytes + 1), 0);
  Util::getInstance()->storyIndex = kOwnStory;
  engine::RefPtr<StoryScene> page;
  withinBounds([&] { page = StoryScene::create(1); });
  // A refused file still gives a built page, just one without content.
  EXPECT_TRUE(page->isBuilt());
  EXPECT_FALSE(page->hasContent);
  EXPECT_TRUE(logged("more than 67108864; not read"));
}

// The counterpart of the cases above: ordinary values must pass through unchanged, and no page of
// the demo may log that something was held or cut.
TEST_F(StoryHostileTest, TheDemoStoryIsReadAsItStands) {
  StoryScene* one = demoPage(1);
  EXPECT_EQ(one->total, 3);
  // The rain figures in these tests follow (1000 - weatherVar) / 1000 seconds: 900 gives 0.1, the
  // ceiling 999 gives 0.001, and the lowest int about 2,147,484.6. At 1000 the interval would be
  // zero.
  EXPECT_FLOAT_EQ(one->rainInterval, 0.1f);  // weatherVar 900
  StoryScene* two = demoPage(2);
  ASSERT_NE(snow(two, true), nullptr);
  EXPECT_EQ(snow(two, true)->getTotalParticles(), 60);
  EXPECT_EQ(snow(two, false)->getTotalParticles(), 30);
  demoPage(3);
  for (const std::string& line : logLines()) EXPECT_EQ(line.find("is held to"), std::string::npos) << line;
  EXPECT_FALSE(logged("the rest is not read"));
}

}  // namespace
}  // namespace story_test
