// Pages that play themselves from their auto-play file.
#include <gtest/gtest.h>

#include <string>

#include "StoryTest.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "story/StoryAutoScript.h"

namespace story_test {
namespace {

using engine::Vec2;

// Feeds the auto-play reader and whole pages a small script text, then steps the clock and looks
// at what the page did. The parser test needs no page. The others go through play(), which stores
// the script before it builds, starts and shows a page, so the script is in place whichever step
// reads it. Time moves through advance(), and checks sit just before and just after a scripted
// moment.
TEST(StoryAutoScriptTest, Groups) {
  StoryAutoScript script = StoryAutoScript::parse(R"({"touch": [1, 2, 3, 4, 5], "drag": [2, 0.5, 100, 300, 400, 300],
                                                      "next": 12})");
  ASSERT_EQ(script.taps.size(), 1u);  // the trailing part group is skipped
  EXPECT_FLOAT_EQ(script.taps[0].y, 3);
  ASSERT_EQ(script.drags.size(), 1u);
  EXPECT_FLOAT_EQ(script.drags[0].x2, 400);
  EXPECT_TRUE(script.hasNext);
  EXPECT_FLOAT_EQ(script.next, 12);
  // The last text is valid JSON with one wrong item, and it too gives an empty script.
  for (const char* bad : {"", "{", "[1]", R"({"touch": [1, "x", 3]})"}) {
    StoryAutoScript none = StoryAutoScript::parse(bad);
    EXPECT_TRUE(none.taps.empty() && none.drags.empty() && !none.hasNext) << bad;
  }
}

class AutoPlayTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    for (const char* name : {"back2.png", "mibble", "apple.png"}) copyDemoFiles(name);
    // The page built in play() has a total of 2, so its next page needs a file as well.
    writeOwnFile("story2_data.json", R"({"total": 2, "narrTime": [0], "back": "back2.png"})");
  }
  StoryScene* play(const std::string& autoFile, bool firstVisit = false) {
    // The stored flag means the tutorial has been seen, hence the negation.
    engine::KeyValueStore::getInstance().setBoolForKey("isStoryTutorial", !firstVisit);
    writeOwnFile("story1_auto.json", autoFile);
    StoryScene* page = ownPage(R"({"total": 2, "narrTime": [0], "back": "back2.png",
      "char": {"0": {"name": "mibble", "x": 512, "y": 100, "z": 2, "first": "idle", "firstVar": -1, "second": "happy"},
               "1": {"name": "mibble", "x": 400, "y": 400, "z": 2, "first": "idle", "firstVar": -1, "second": "happy"}},
      "sprite": {"0": {"name": "apple.png", "x": 100, "y": 300, "z": 5,
                       "drag": {"target": 1, "charData": [2], "action": "happy"}}}})");
    page->startScene();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(page);
    runScene(scene);
    return page;
  }
};

TEST_F(AutoPlayTest, ATapArrivesOnTime) {
  Util::getInstance()->isAutoPlay = true;
  for (bool firstVisit : {false, true}) {
    SCOPED_TRACE(firstVisit);
    StoryScene* page = play(R"({"touch": [1.0, 512, 100]})", firstVisit);
    engine::SkeletonAnimation* mibble = page->tapChars.at(0).get();
    // A first visit shifts the script by five seconds, so a tap written for 1.0 is due at 6.0.
    const float due = firstVisit ? 6.0f : 1.0f;
    advance(due - 0.05f);
    EXPECT_EQ(mibble->getTag(), 0);
    advance(0.1f);
    EXPECT_EQ(mibble->getTag(), 1);  // (512, 514) is on mibble, who stands at 513
    page->destroy();
  }
}

TEST_F(AutoPlayTest, ADragOf31Steps) {
  Util::getInstance()->isAutoPlay = true;
  StoryScene* page = play(R"({"drag": [2, 0.5, 100, 300, 400, 300]})");
  engine::Node* apple = page->dragNodes.at(0).get();
  const Vec2 home = apple->getPosition();
  // The drag starts at 2 s and lasts 0.5 s: 2.1 s falls inside it, and the further 0.6 s reaches
  // 2.7 s, past its end.
  advance(2.1f);
  EXPECT_FLOAT_EQ(apple->getScale(), 1.2f);  // grabbed
  advance(0.6f);
  // Dropped on the character at 400, one step beyond its last place.
  EXPECT_TRUE(page->dragNodes.empty());
  // The way is 400 - 100 = 300 long; 30 of 31 steps cover about 290.3 of it.
  EXPECT_NEAR(apple->getPosition().x, home.x + 300.0f * 30 / 31, 0.5f);
  EXPECT_FLOAT_EQ(apple->getScale(), 1.0f);
}

TEST_F(AutoPlayTest, NextTurnsThePageWithAutoPlayOff) {
  StoryScene* page = play(R"({"touch": [0.5, 512, 100], "next": 1})");
  // Past the tap's time of 0.5 s but short of the turn at 1 s, so both can be told apart.
  advance(0.9f);
  EXPECT_FALSE(page->pageChanging);
  EXPECT_EQ(page->tapChars.at(0)->getTag(), 0);  // no tap replayed
  advance(0.2f);
  EXPECT_TRUE(page->pageChanging);
}

TEST_F(AutoPlayTest, ShortDragsAndBadFilesAreSkipped) {
  Util::getInstance()->isAutoPlay = true;
  // A drag of 0.01 s is too short to be played, so the apple is neither grabbed nor dropped.
  StoryScene* page = play(R"({"drag": [0, 0.01, 100, 300, 400, 300]})");
  advance(1.0f);
  EXPECT_FALSE(page->dragNodes.empty());
  EXPECT_FLOAT_EQ(page->dragNodes.at(0)->getScale(), 1.0f);
  page->destroy();
  StoryScene* bad = play("{oops");
  advance(1.0f);
  EXPECT_FALSE(bad->pageChanging);
}

}  // namespace
}  // namespace story_test
