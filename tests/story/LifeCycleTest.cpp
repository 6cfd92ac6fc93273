// A story played page by page: turns, the strip, the way home, the first visit.
#include <gtest/gtest.h>

#include "StoryTest.h"
#include "app/AppDelegate.h"
#include "app/MainScene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace story_test {
namespace {

class LifeCycleTest : public StoryTest {
 protected:
  // Waits out the page turn.
  void turn() {
    tick();
    advance(1.1f);
  }
  bool showsMenu() const { return !findAll<MainScene>().empty(); }
};

TEST_F(LifeCycleTest, AForwardTurnShowsThePreparedPageAndPreparesTheNext) {
  // Held, so a page built anew cannot land in its freed memory and look like the same one.
  engine::RefPtr<StoryScene> one(openDemoStory());
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->page, 1);
  engine::RefPtr<StoryScene> two = one->nextPage;
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->page, 2);
  one->nextScene(2);
  one->nextScene(3);  // a second request before the turn is ignored
  EXPECT_TRUE(one->pageChanging);
  turn();
  EXPECT_EQ(shown(), two.get());
  ASSERT_NE(two->nextPage, nullptr);
  EXPECT_EQ(two->nextPage->page, 3);

  // Back: the prepared page 3 is dropped, pages 1 and 2 are built anew.
  engine::RefPtr<StoryScene> three = two->nextPage;
  two->nextScene(1);
  turn();
  StoryScene* again = shown();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->page, 1);
  EXPECT_NE(again, one.get());
  EXPECT_TRUE(three->tapChars.empty());  // destroyed
  ASSERT_NE(again->nextPage, nullptr);
  EXPECT_NE(again->nextPage.get(), two.get());

  // A jump by the strip to the last page, which holds no next page.
  again->nextScene(3);
  turn();
  ASSERT_EQ(shown()->page, 3);
  EXPECT_EQ(shown()->nextPage, nullptr);
}

TEST_F(LifeCycleTest, PastTheLastPageGoesHome) {
  Util::getInstance()->isBackSound = true;
  StoryScene* one = openDemoStory();
  one->nextScene(3);
  turn();
  StoryScene* three = shown();
  clearSounds();
  three->nextScene(4);
  EXPECT_TRUE(three->leaving);
  EXPECT_TRUE(played("sound/ui_base_2.mp3"));
  advance(3.2f);
  EXPECT_EQ(shown(), nullptr);
  EXPECT_TRUE(showsMenu());
}

// Opened by the runner in place of the logo, the story has the player the menu would
// have set up: the name in its inserts, the hero's face record; the menu reached on the
// way home adds its own record after it, as every visit of the menu does.
TEST_F(LifeCycleTest, TheRunnersEntrySetsUpThePlayerAsTheMenuWould) {
  Util* util = Util::getInstance();
  util->playerName.clear();
  engine::KeyValueStore::getInstance().setBoolForKey("isStoryTutorial", true);
  AppDelegate::openStory(0);
  tick(0);
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->narrationLabel->getString(), "Once upon a time, Kapo went out in the rain.");
  EXPECT_EQ(shown()->nextPage->narrationLabel->getString(), "Kapo is looking at the snow.");
  ASSERT_EQ(util->idxVector.size(), 1u);
  EXPECT_EQ(util->idxVector[0]->id, -1);
  pressBack();
  advance(3.2f);
  EXPECT_EQ(util->idxVector.size(), 2u);
  EXPECT_EQ(util->playerName, "Kapo");
}

TEST_F(LifeCycleTest, TheSameMusicIsNotRestarted) {
  StoryScene* one = openDemoStory();
  EXPECT_EQ(timesPlayed("music/1.mp3"), 1);
  one->nextScene(2);  // music 1 again
  turn();
  EXPECT_EQ(timesPlayed("music/1.mp3"), 1);
  shown()->nextScene(3);  // music 2
  turn();
  EXPECT_EQ(timesPlayed("music/2.mp3"), 1);
}

TEST_F(LifeCycleTest, PageSoundsNeedSoundButCountWithout) {
  Util::getInstance()->isBackSound = false;
  StoryScene* off = openDemoStory();
  EXPECT_EQ(off->ambientSoundCount, 2);
  EXPECT_EQ(off->ambientSounds[0], -1);
  EXPECT_FALSE(played("story0_0_en/wind.mp3"));
}

TEST_F(LifeCycleTest, TheFirstVisitShowsTheTutorialOnceAndDelaysTheNarration) {
  Util::getInstance()->isNarration = true;
  StoryScene* one = openDemoStory(true);
  const double start = elapsed();
  EXPECT_TRUE(engine::KeyValueStore::getInstance().getBoolForKey("isStoryTutorial", false));
  engine::RefPtr<engine::Node> fairy;
  for (auto* sprite : findAll<engine::Sprite>()) {
    if (sprite->getLocalZOrder() == 0 && sprite->getParent() && sprite->getParent()->getLocalZOrder() == 111) fairy = sprite;
  }
  ASSERT_NE(fairy, nullptr);
  // A tap on the character under the tutorial does nothing.
  advance(1.0f);
  engine::SkeletonAnimation* mibble = one->tapChars.at(0).get();
  tap(300, 300);
  EXPECT_EQ(mibble->getTag(), StoryScene::CHAR_IDLE);
  advance(5.6f);
  EXPECT_NEAR(firstPlayed("story0_0_en/narr1_0.mp3") - start, 6.5, 0.05);
  advance(0.5f);
  EXPECT_FALSE(isShown(fairy.get()));

  one->nextScene(2);
  turn();
  for (auto* sprite : findAll<engine::Sprite>()) {
    EXPECT_FALSE(sprite->getParent() && sprite->getParent()->getLocalZOrder() == 111);
  }
}

TEST_F(LifeCycleTest, TheBackKeyGoesHomeOnce) {
  Util::getInstance()->isBackSound = true;
  openDemoStory();
  clearSounds();
  pressBack();
  pressBack();
  EXPECT_EQ(timesPlayed("sound/ui_base_2.mp3"), 1);
  advance(3.2f);
  EXPECT_EQ(shown(), nullptr);
  EXPECT_TRUE(showsMenu());
}

TEST_F(LifeCycleTest, TheBackKeyWaitsForAPendingTurn) {
  Util::getInstance()->isBackSound = true;
  StoryScene* one = openDemoStory();
  one->nextScene(2);
  clearSounds();
  pressBack();
  EXPECT_FALSE(one->leaving);
  turn();
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->page, 2);
  EXPECT_FALSE(shown()->tapChars.empty());
}

TEST_F(LifeCycleTest, DestroyGivesBackEveryRecordOnce) {
  StoryScene* one = openDemoStory();
  std::vector<engine::RefPtr<engine::Dictionary>> records;
  for (const auto& node : one->tapChars) records.emplace_back(StoryScene::charRecord(node.get()));
  for (const auto& record : records) EXPECT_EQ(record->getReferenceCount(), 2u);  // the node's and ours
  std::vector<engine::RefPtr<engine::SkeletonAnimation>> cast = one->tapChars;
  one->destroy();
  one->destroy();
  for (const auto& record : records) EXPECT_EQ(record->getReferenceCount(), 1u);
  for (const auto& node : cast) EXPECT_EQ(node->getUserData(), nullptr);
  EXPECT_TRUE(one->dragRecords.empty());
  EXPECT_TRUE(host.countOf("stopMusicJni") >= 1);
}

TEST_F(LifeCycleTest, TheOptionsBarOpensAndItsStripTurnsPages) {
  StoryScene* one = openDemoStory();
  tap(974, 564);  // the option button
  advance(0.3f);
  EXPECT_TRUE(one->optionsOpen);
  EXPECT_EQ(one->optionsBar->getPosition(), engine::Vec2(0, 0));
  // The strip: page 1's cell does nothing, page 3's turns to it.
  const float offset = one->pageStrip->getContentOffset().x;
  tap(100 + offset + 64, 614 - 50);
  tick();
  EXPECT_FALSE(one->pageChanging);
  tap(100 + offset + 128 * 2 + 64, 614 - 50);
  EXPECT_TRUE(one->pageChanging);
  turn();
  EXPECT_EQ(shown()->page, 3);
}

TEST_F(LifeCycleTest, PreloadAsksForTheNextPagesPictures) {
  StoryScene* one = openDemoStory();
  // Page 2 is already built: its picture leaves the cache so the warm-up must load it again.
  engine::TextureCache* textures = engine::TextureCache::getInstance();
  textures->removeTextureForKey("story0_0_en/back2.png");
  ASSERT_EQ(textures->getTextureForKey("story0_0_en/back2.png"), nullptr);
  one->preLoadNextScene();
  advance(0.5f);
  EXPECT_NE(textures->getTextureForKey("story0_0_en/back2.png"), nullptr);
}

}  // namespace
}  // namespace story_test
