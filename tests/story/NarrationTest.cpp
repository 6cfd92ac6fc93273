// A page reading itself aloud: clips, name inserts, volume, and the switches.
#include <gtest/gtest.h>

#include "StoryTest.h"

namespace story_test {
namespace {

// Lets pages read themselves aloud on a recording audio device and compares when, how often and
// how loudly files were played. The fixture switches narration on before each test; the switch
// test then sets its own values. Times are taken relative to a start noted once the page is
// showing, so they follow the page's list of delays and clip lengths.
class NarrationTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    Util::getInstance()->isNarration = true;
  }
  // Finds the first play of a file. The result points at one static copy shared by every call, so
  // read it before calling again.
  const engine::RecordingAudioDevice::Play* playOf(const std::string& file) const {
    for (const auto& play : sounds()) {
      if (play.file == file) {
        static engine::RecordingAudioDevice::Play copy;
        copy = play;
        return &copy;
      }
    }
    return nullptr;
  }
};

TEST_F(NarrationTest, ClipsAndNameInsertsFollowEachOther) {
  openDemoStory();  // {1.5, -1} {0, 2} {0, 0} {0, 2} {0, 3}, clips of 1 s
  const double start = elapsed();
  advance(5.0f);
  // Each part waits for the one before: the delay of 1.5 s, plus a clip of 1 s, makes 2.5, and the
  // name insert takes 0.2 s more.
  EXPECT_NEAR(firstPlayed("story0_0_en/narr1_0.mp3") - start, 1.5, 0.05);
  EXPECT_NEAR(firstPlayed("name0_0.wav") - start, 2.5, 0.05);
  EXPECT_NEAR(firstPlayed("story0_0_en/narr1_1.mp3") - start, 2.7, 0.05);
  EXPECT_EQ(timesPlayed("story0_0_en/narr1_0.mp3"), 1);
  EXPECT_EQ(timesPlayed("name0_0.wav"), 1);
  EXPECT_FLOAT_EQ(playOf("story0_0_en/narr1_0.mp3")->volume, 1.0f);
}

TEST_F(NarrationTest, AStartingNameInsertThenItsClip) {
  StoryScene* one = openDemoStory();
  one->nextScene(2);  // {1, -1} {0, 1} {0, 2} {0, 3}: no clip 0
  tick();
  // Noted after the tick that turns the page, since page 2's delay counts from there.
  const double start = elapsed();
  advance(3.0f);
  EXPECT_NEAR(firstPlayed("name0_0.wav") - start, 1.0, 0.05);
  EXPECT_NEAR(firstPlayed("story0_0_en/narr2_1.mp3") - start, 1.2, 0.05);
}

TEST_F(NarrationTest, SwitchesAndVolume) {
  struct Case {
    bool narration, sound;
    int storySet;
    bool heard;
    float volume;
  };
  for (Case c : {Case{true, false, 0, true, 1.0f}, Case{true, true, 1, true, 0.5f}, Case{false, true, 0, false, 0}}) {
    SCOPED_TRACE(c.storySet);
    Util::getInstance()->isNarration = c.narration;
    Util::getInstance()->isBackSound = c.sound;
    Util::getInstance()->storySet = c.storySet;
    Util::getInstance()->currentMusic = 0;
    clearSounds();
    StoryScene* page = openDemoStory();
    advance(3.0f);
    EXPECT_EQ(played("story0_0_en/narr1_0.mp3"), c.heard);
    if (c.heard) {
      EXPECT_FLOAT_EQ(playOf("story0_0_en/narr1_0.mp3")->volume, c.volume);
      EXPECT_FLOAT_EQ(playOf("name0_0.wav")->volume, 1.0f);
    }
    page->destroy();
  }
}

TEST_F(NarrationTest, AClipStoppedByDestroyEndsTheChain) {
  StoryScene* one = openDemoStory();
  // The first clip began at 1.5 s and is still sounding. Being stopped must not count as
  // finishing, or the name insert would follow.
  advance(1.6f);
  ASSERT_TRUE(played("story0_0_en/narr1_0.mp3"));
  one->destroy();
  advance(3.0f);
  EXPECT_FALSE(played("name0_0.wav"));
  EXPECT_FALSE(played("story0_0_en/narr1_1.mp3"));
}

TEST_F(NarrationTest, APageWithoutAFileStartsNoNarration) {
  Util::getInstance()->storyIndex = 9;
  StoryScene* page = StoryScene::create(1);
  // Holds the page while it belongs to no scene yet.
  engine::RefPtr<StoryScene> kept = page;
  page->startScene();
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(page);
  runScene(scene);
  advance(2.0f);
  EXPECT_FALSE(played("name0_0.wav"));
}

}  // namespace
}  // namespace story_test
