// The ten job buttons and the way into a job.
#include <string>
#include <vector>

#include "app_menu/MenuTest.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

namespace {

using engine::Vec2;
using menutest::MenuTest;

struct JobButton {
  int tag;
  const char* frame;
  // Measured from the bottom of a window 614 high: 386 from the top is 614 - 386 = 228, and 512 is
  // 614 - 512 = 102.
  Vec2 position;
};

// Two rows of five, y from the window's top: 386 and 512.
const JobButton kJobButtons[] = {
    {0, "job_g_1.png", Vec2(122, 228)},   {1, "job_g_2.png", Vec2(316, 228)},   {2, "job_g_3-1.png", Vec2(511, 228)},
    {3, "job_g_4-1.png", Vec2(707, 228)}, {4, "job_g_5-1.png", Vec2(902, 228)}, {5, "job_g_6-1.png", Vec2(122, 102)},
    {6, "job_g_7-1.png", Vec2(316, 102)}, {7, "job_g_8-1.png", Vec2(511, 102)}, {8, "job_g_9-1.png", Vec2(707, 102)},
    {9, "job_g_10-1.png", Vec2(902, 102)},
};

class JobButtonsTest : public MenuTest {
 protected:
  // A job scene stand-in that counts how often it was asked for.
  void useStandInJobs() {
    // The function holds the fixture through `this`, so it may be called only while the test is
    // alive.
    MainScene::setGameSceneCreator([this](int game) {
      asked.push_back(game);
      engine::Scene* scene = engine::Scene::create();
      engine::Layer* layer = engine::Layer::create();
      // The number in the name lets a test find out which job's scene is actually on show.
      layer->setName("job " + std::to_string(game));
      scene->addChild(layer);
      return scene;
    });
  }

  engine::MenuItem* jobButton(MainScene* menu, int tag) { return item(menu->getJobMenu(), tag); }

  int titlesPlayed() const {
    int n = 0;
    // The leading slash matches a file called exactly title.mp3 in any job's folder, so titles of
    // different jobs are counted together.
    for (const std::string& f : soundFiles()) n += f.find("/title.mp3") != std::string::npos ? 1 : 0;
    return n;
  }

  std::vector<int> asked;
};

TEST_F(JobButtonsTest, TenButtonsInTwoRowsEachWithItsFrameAndJobNumber) {
  MainScene* menu = openAnsweredMenu("quiet");
  ASSERT_NE(menu, nullptr);
  engine::Menu* jobs = menu->getJobMenu();
  ASSERT_NE(jobs, nullptr);
  EXPECT_EQ(jobs->getParent(), menu->getContentLayer());
  EXPECT_EQ(jobs->getLocalZOrder(), 2);
  EXPECT_EQ(jobs->getPosition(), Vec2::ZERO);
  ASSERT_EQ(jobs->getChildrenCount(), 10u);
  for (const JobButton& b : kJobButtons) {
    SCOPED_TRACE(b.frame);
    auto* button = dynamic_cast<engine::MenuItemSprite*>(jobButton(menu, b.tag));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getPosition(), b.position);
    auto* look = dynamic_cast<engine::Sprite*>(button->getNormalImage());
    ASSERT_NE(look, nullptr);
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(b.frame);
    ASSERT_NE(frame, nullptr);
    // Compares the frame objects themselves, so the button has to use the one held by the cache,
    // not an equal copy.
    EXPECT_EQ(look->getSpriteFrame(), frame);
  }
  // Building them again replaces them.
  menu->makeMenu();
  EXPECT_EQ(menu->getJobMenu()->getChildrenCount(), 10u);
  // Ten buttons alone would not show that the old menu was removed; a single Menu under the
  // content layer does.
  EXPECT_EQ(findAll<engine::Menu>(menu->getContentLayer()).size(), 1u);
}

TEST_F(JobButtonsTest, ADoubleTapOnJobButtonsStartsOnlyTheFirstJob) {
  useStandInJobs();
  MainScene* menu = openAnsweredMenu("quiet");
  ASSERT_NE(menu, nullptr);
  // Leaves only the sounds of the taps below to be counted.
  clearSounds();
  tap(jobButton(menu, 7));
  tap(jobButton(menu, 7));
  tap(jobButton(menu, 2));
  // Still 7 after the tap on button 2: the first tap wins, and later ones change neither index.
  EXPECT_EQ(util()->gameIndex, 7);
  EXPECT_EQ(util()->storyIndex, 7);
  EXPECT_TRUE(played("game2_7_en/title.mp3"));
  EXPECT_EQ(titlesPlayed(), 1);
  // Every input of the menu is off: the header too.
  EXPECT_FALSE(menu->getJobMenu()->isEnabled());
  EXPECT_FALSE(menu->getHeaderMenu()->isEnabled());

  // 0.95 s is just short of the title's second, and the next 0.1 s carries the clock to 1.05 s,
  // past it.
  advance(0.95f);
  EXPECT_TRUE(asked.empty()) << "the title plays for 1 s first";
  advance(0.1f);
  EXPECT_EQ(asked, std::vector<int>{7});
  EXPECT_NE(dynamic_cast<engine::TransitionFade*>(runningScene()), nullptr);
  // The fade starts at about 1 s, so these 2.8 s end shortly before its 3 s are over, and the
  // following 0.3 s take it past the end.
  advance(2.8f);
  EXPECT_EQ(findByName("job 7"), nullptr) << "the fade takes 3 s";
  advance(0.3f);
  EXPECT_NE(findByName("job 7"), nullptr);
  // The scene was asked for once, before the fade, and not again when it finished.
  EXPECT_EQ(asked, std::vector<int>{7});
}

TEST_F(JobButtonsTest, WithSoundOffTheJobStartsAfterTheSameSecondSilently) {
  store().setBoolForKey("isBackSound", false);
  // The switch is stored first and the old instance dropped afterwards, so the settings are read
  // afresh with the sound off.
  Util::destroyInstance();
  LogoScene::initGameType();
  useStandInJobs();
  MainScene* menu = openAnsweredMenu("quiet");
  ASSERT_NE(menu, nullptr);
  tap(jobButton(menu, 0));
  // The same 1.05 s as with sound, so the delay does not depend on a title being played.
  advance(1.05f);
  EXPECT_EQ(asked, std::vector<int>{0});
  EXPECT_EQ(titlesPlayed(), 0);
}

TEST_F(JobButtonsTest, AJobWithoutASceneLeavesTheMenuWithItsButtonsOff) {
  MainScene::setGameSceneCreator([](int) -> engine::Scene* { return nullptr; });
  MainScene* menu = openAnsweredMenu("quiet");
  ASSERT_NE(menu, nullptr);
  engine::Scene* scene = runningScene();
  tap(jobButton(menu, 4));
  // Well past the second after which the job scene is asked for, so the null answer has been dealt
  // with.
  advance(1.5f);
  EXPECT_EQ(runningScene(), scene);
  // The tap turned the buttons off, and a job without a scene does not turn them on again.
  EXPECT_FALSE(menu->getJobMenu()->isEnabled());
}

}  // namespace
