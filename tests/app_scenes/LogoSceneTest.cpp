/*
 * Runs the splash from its first frame to the scene that follows, and checks the settings and the
 * menu configuration laid down on the way. Stored values are written first, then the scene is run,
 * and the game's clock is moved in steps that stop just before and just after each expected
 * moment. What happened is read from the scene tree, the list of sounds and the global mainScene
 * pointer. The tests that begin with AppDelegate go through the whole launch instead, which brings
 * in the screen size, pausing and resuming.
 */
#include <string>

#include "app/AppDelegate.h"
#include "common/HostBridge.h"
#include "app/LogoScene.h"
#include "app/MainScene.h"
#include "app/SceneFactory.h"
#include "app_scenes/AppScenesTest.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/scene/Sprite.h"

namespace {

class LogoSceneTest : public AppScenesTest {
 protected:
  bool logoShown() const { return !findAll<LogoScene>().empty(); }
  bool menuShown() const { return !findAll<MainScene>().empty(); }

  static bool endsWith(const std::string& file, const std::string& name) {
    // The length test must come first: with a longer name the unsigned subtraction would wrap and
    // compare would throw.
    return file.size() >= name.size() && file.compare(file.size() - name.size(), name.size(), name) == 0;
  }
  static bool holds(const std::vector<std::string>& files, const std::string& name) {
    for (const std::string& f : files)
      if (endsWith(f, name)) return true;
    return false;
  }
};

// What an earlier run stored: -1 for nothing at all.
struct Start {
  const char* name;
  int consent;
  int sound;
  // True only for a stored consent of 1; a refusal and a missing answer both lead elsewhere.
  bool menuFollows;
  // A missing sound setting counts as on, so only a stored 0 silences the title.
  bool titleSounds;
};

class LogoStartTest : public LogoSceneTest, public ::testing::WithParamInterface<Start> {};

TEST_P(LogoStartTest, SplashLastsTwoAndAHalfSecondsThenTheStoredConsentPicksTheScene) {
  const Start& start = GetParam();
  // For -1 the key is left out altogether, because a first run differs from a stored false.
  if (start.consent >= 0) storeBool("isCheckPrivacy", start.consent == 1);
  if (start.sound >= 0) storeBool("isBackSound", start.sound == 1);

  runScene(LogoScene::createScene());
  // Silent at 0.95 s, sounding by 1.05 s: the title starts one second in.
  advance(0.95f);
  EXPECT_FALSE(played("title.mp3"));
  advance(0.1f);
  EXPECT_EQ(played("title.mp3"), start.titleSounds);

  advance(1.35f);  // 2.4 s
  EXPECT_TRUE(logoShown());
  EXPECT_EQ(mainScene, nullptr);

  advance(0.15f);  // 2.55 s: left at 2.5, shown a frame later
  EXPECT_FALSE(logoShown());
  EXPECT_EQ(menuShown(), start.menuFollows);
  EXPECT_EQ(mainScene != nullptr, start.menuFollows);
  EXPECT_NE(runningScene(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Starts, LogoStartTest,
                         ::testing::Values(Start{"FirstRun", -1, -1, false, true},
                                           Start{"ConsentRefused", 0, 1, false, true},
                                           Start{"ConsentGiven", 1, 1, true, true},
                                           Start{"ConsentGivenSoundOff", 1, 0, true, false},
                                           Start{"FirstRunSoundOff", -1, 0, false, false}),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

TEST_F(LogoSceneTest, SplashPictureFadesInOverTheFirstSecond) {
  runScene(LogoScene::createScene());
  auto pictures = findAll<engine::Sprite>();
  ASSERT_EQ(pictures.size(), 1u);
  engine::Sprite* picture = pictures[0];
  EXPECT_EQ(picture->getPosition(), engine::Vec2::ZERO);
  EXPECT_EQ(picture->getAnchorPoint(), engine::Vec2::ZERO);
  EXPECT_LE(picture->getOpacity(), 5);
  advance(0.5f);
  // Half of 255 is 127.5. One frame at 60 a second is worth 255 / 60 = 4.25, so the margin of 5
  // forgives a frame either way.
  EXPECT_NEAR(picture->getOpacity(), 128, 5);
  advance(0.5f);
  EXPECT_EQ(picture->getOpacity(), 255);
}

TEST_F(LogoSceneTest, EveryStartRunsWithTheEnglishTexts) {
  // An earlier setting that the start has to overwrite, in memory and on disk.
  store().setIntegerForKey("is_korean", 1);
  store().flush();
  runScene(LogoScene::createScene());
  EXPECT_EQ(Util::getLanguage(), "english");
  store().purgeForTests();  // read back what is on disk
  // The default of -1 tells a key that is missing from a stored 0.
  EXPECT_EQ(store().getIntegerForKey("is_korean", -1), 0);
}

TEST_F(LogoSceneTest, MenuConfigurationIsFilledOnceWhateverTheCalls) {
  // Called twice on purpose: a second call that appended would leave eight positions and eight
  // names in the lists compared below.
  LogoScene::initGameType();
  LogoScene::initGameType();
  const Util* util = Util::getInstance();
  const GAME_INFO& info = util->gameInfo;
  EXPECT_EQ(info.gameCount, 10);
  EXPECT_EQ(info.backImage, "job_back.jpg");
  EXPECT_EQ(info.backOverlay, "");
  // 614 - 177 = 437 turns a distance from the top of the 614-point screen into a height from its
  // bottom.
  EXPECT_EQ(info.mainSpinePos, engine::Vec2(140, 614 - 177));
  const std::vector<engine::Vec2> positions = {{216, 614 - 94}, {732, 614 - 112}, {1298, 614 - 98}, {1755, 614 - 119}};
  EXPECT_EQ(info.jobSpinePos, positions);
  EXPECT_EQ(info.jobSpines, (std::vector<std::string>{"job_a", "job_b", "job_c", "job_d"}));
  EXPECT_EQ(info.mainSpine, "job_e");
  EXPECT_EQ(info.titleImage, "job_f.png");
  EXPECT_EQ(info.buttonPrefix, "job_g_");
  EXPECT_EQ(info.spineSoundPrefix, "sound/spine_");
  EXPECT_EQ(info.menuKind, 2);
  EXPECT_EQ(info.atlasName, "data_main");
  EXPECT_EQ(util->gameSubject, 2);
  EXPECT_EQ(util->heroIdx, 0);
}

TEST_F(LogoSceneTest, LaunchSetsTheScreenAndShowsTheSplash) {
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  tick(0);
  EXPECT_EQ(director()->getWinSize(), engine::Size(1024, 614));
  EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
  EXPECT_TRUE(logoShown());
}

TEST_F(LogoSceneTest, BackgroundDuringTheSplashHoldsEverythingWhereItStood) {
  storeBool("isCheckPrivacy", true);
  AppDelegate app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  tick(0);
  // Gives the music channel something to hold, so that both channels are checked.
  engine::SimpleAudioEngine::getInstance().playBackgroundMusic("back.mp3", true);
  advance(1.5f);
  ASSERT_TRUE(played("title.mp3"));  // 1 s long: still sounding
  auto* device = engine::RecordingAudioDevice::fromCurrent();
  ASSERT_NE(device, nullptr);

  app.applicationDidEnterBackground();
  EXPECT_TRUE(director()->isPaused());
  EXPECT_FALSE(director()->isAnimating());
  EXPECT_TRUE(holds(device->paused(engine::AudioChannel::Effect), "title.mp3"));
  EXPECT_TRUE(holds(device->paused(engine::AudioChannel::Music), "back.mp3"));
  // Far more than the one second the splash has left, so a clock that still ran would have brought
  // the menu.
  advance(10.0f);
  EXPECT_TRUE(logoShown());

  app.applicationWillEnterForeground();
  EXPECT_TRUE(holds(device->playing(engine::AudioChannel::Effect), "title.mp3"));
  EXPECT_TRUE(holds(device->playing(engine::AudioChannel::Music), "back.mp3"));
  // 1.5 + 0.85 = 2.35 s without the time in the background; the next 0.3 s passes the 2.5 s mark.
  advance(0.85f);  // about 2.35 s of splash
  EXPECT_TRUE(logoShown());
  advance(0.3f);
  EXPECT_TRUE(menuShown());
  int titles = 0;
  // A bare ending would also match a name such as subtitle.mp3, so the slash is asked for. One
  // play in all shows that the title was resumed and not started again.
  for (const std::string& file : soundFiles()) titles += file == "title.mp3" || endsWith(file, "/title.mp3") ? 1 : 0;
  EXPECT_EQ(titles, 1);
}

TEST_F(LogoSceneTest, JobNumbersOutsideTheTableHaveNoSceneAndTheMenuStays) {
  // Valid numbers run from 0 to kGameCount - 1, so kGameCount is the first one past the end.
  for (int game : {-1, kGameCount, 1000}) EXPECT_EQ(createGameScene(game), nullptr) << game;
  engine::Scene* consent = createPrivacyScene();
  ASSERT_NE(consent, nullptr);
  EXPECT_FALSE(consent->getChildren().empty());
}

}  // namespace
