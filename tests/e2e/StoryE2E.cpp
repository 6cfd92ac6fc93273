// The demo story in the built jobsgame, headless: opened with --story 0, turned page by
// page with swipes and past the last page home, then played by its auto-play file, with
// a screenshot of each page.
#include <gtest/gtest.h>

#include <string>

#include "RunnerProcess.h"

namespace {

// No service is needed until the way home, and the menu then finds no network.
const char* const kNoService = "127.0.0.1:9";

class StoryE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.create("jobsgame-story"));
    ASSERT_TRUE(e2e::storeConsent(folder.writable()));
    ASSERT_TRUE(e2e::storeBool(folder.writable(), "isStoryTutorial", true));
  }
  void TearDown() override { folder.keepIf(HasFailure(), "STORY_E2E_KEEP"); }

  static bool differ(const engine::Image& a, const engine::Image& b) {
    for (auto p : {std::make_pair(600, 480), std::make_pair(512, 300), std::make_pair(900, 420)}) {
      if (!e2e::nearColour(e2e::designPixel(a, p.first, p.second), e2e::designPixel(b, p.first, p.second), 24)) return true;
    }
    return false;
  }

  e2e::RunFolder folder;
};

TEST_F(StoryE2E, SwipedThroughEveryPageAndHome) {
  // A swipe: 200 points to the left in 0.1 s.
  auto swipeAt = [](double t) {
    return std::to_string(t) + " down 800 300\n" + std::to_string(t + 0.05) + " move 700 300\n" +
           std::to_string(t + 0.1) + " move 600 300\n" + std::to_string(t + 0.12) + " up 600 300\n";
  };
  std::string input = "3 shot page1\n" + swipeAt(4) + "6.5 shot page2\n" + swipeAt(7) + "9.5 shot page3\n" +
                      swipeAt(10) + "14.5 shot home\n";
  e2e::RunResult result = e2e::runHeadless(folder, kNoService, 15, input, 300, {"--offline", "--story", "0"});
  ASSERT_EQ(result.status, 0) << result.output;
  const engine::Image one = folder.loadShot("page1"), two = folder.loadShot("page2"), three = folder.loadShot("page3");
  const engine::Image home = folder.loadShot("home");
  EXPECT_TRUE(differ(one, two));
  EXPECT_TRUE(differ(two, three));
  EXPECT_TRUE(differ(three, home));
  EXPECT_NE(result.output.find("nextScene 444"), std::string::npos);
}

TEST_F(StoryE2E, AutoPlayTurnsThePageByItself) {
  ASSERT_TRUE(e2e::storeBool(folder.writable(), "isAutoPlay", true));
  e2e::RunResult result =
      e2e::runHeadless(folder, kNoService, 15, "3 shot page1\n14.5 shot page2\n", 300, {"--offline", "--story", "0"});
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(differ(folder.loadShot("page1"), folder.loadShot("page2")));
  EXPECT_NE(result.output.find("start narr"), std::string::npos);
}

}  // namespace
