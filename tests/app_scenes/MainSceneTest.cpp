/*
 * Builds the main menu without a network and checks its scrolling background, its characters, its
 * sounds and its loading overlay. There are nine skeletons: the main character at index 0, then
 * the four job characters twice, 1 to 4 on the first background picture and 5 to 8 on the second,
 * so twins lie four apart. As the background moves, the place of a tap is worked out from the
 * skeleton's box in the current frame and cut to the screen. Track 0 carries the idle loop and
 * track 1 the reaction to a tap; with the skeleton's tag they give the two states the tests tell
 * apart.
 */
#include <algorithm>
#include <string>

#include "common/HostBridge.h"
#include "app/LogoScene.h"
#include "app/MainScene.h"
#include "app_scenes/AppScenesTest.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ParallaxNode.h"
#include "engine/scene/Sprite.h"
#include "host/TestHost.h"

namespace {

using engine::Rect;
using engine::SkeletonAnimation;
using engine::Vec2;

class MainSceneTest : public AppScenesTest {
 protected:
  void SetUp() override {
    AppScenesTest::SetUp();
    // Offline, so no answer of the service lands on the background these tests look at.
    host.answer("isWifiConnectedJNI", false);
    host.answer("isNetWorkConnectedJNI", false);
    host.install();
    LogoScene::initGameType();
  }

  MainScene* openMenu() {
    runScene(MainScene::createScene());
    auto menus = findAll<MainScene>();
    if (menus.size() != 1) return nullptr;
    // Offline the menu puts up its network error; it is removed so that it does not stand between
    // the taps and the characters.
    menus[0]->removeChildByTag(MainScene::kNetworkErrorTag);
    return menus[0];
  }

  host::TestHost host;

  // The pointer is borrowed from the menu and must not be used once the menu is gone. An index
  // past the end throws.
  static SkeletonAnimation* skeleton(MainScene* menu, size_t index) { return menu->getSkeletons().at(index).get(); }

  // A skeleton's box in world points, as the tap handler sees it this frame.
  static Rect worldBox(SkeletonAnimation* s) {
    // Brings the pose up to date without moving time, so the box belongs to this frame.
    s->update(0);
    Rect box = s->getBoundingBox();
    Vec2 a = s->getParent()->convertToWorldSpace(box.origin);
    Vec2 b = s->getParent()->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
    // The two corners may change sides on the way to world space, hence min and abs: corners at x
    // 300 and 200 give a box from 200, 100 wide.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  }

  // The middle of the part of the box a finger can reach on the screen.
  static Vec2 onScreen(const Rect& box) {
    // A box from x = -40 to 100 is cut to 0 to 100, and the tap lands at 50. For a box wholly off
    // the screen the expectations fail, but a point is still returned.
    float x0 = std::max(box.getMinX(), 0.0f), x1 = std::min(box.getMaxX(), 1024.0f);
    float y0 = std::max(box.getMinY(), 0.0f), y1 = std::min(box.getMaxY(), 614.0f);
    EXPECT_LT(x0, x1) << "the box is off the screen";
    EXPECT_LT(y0, y1) << "the box is off the screen";
    return Vec2((x0 + x1) / 2, (y0 + y1) / 2);
  }

  void tapSkeleton(MainScene* menu, size_t index) { tap(onScreen(worldBox(skeleton(menu, index)))); }

  // Reacting to a tap: tag 1, something on track 1 and nothing left on track 0. A state halfway
  // between this and idling satisfies neither helper.
  static bool busy(SkeletonAnimation* s) {
    engine::TrackEntry* tap = s->getCurrent(1);
    return s->getTag() == 1 && tap != nullptr && s->getCurrent(0) == nullptr;
  }

  static bool idling(SkeletonAnimation* s) {
    engine::TrackEntry* idle = s->getCurrent(0);
    return s->getTag() == 0 && idle != nullptr && idle->getLoop() && s->getCurrent(1) == nullptr;
  }

  engine::ParallaxNode* background() const {
    auto found = findAll<engine::ParallaxNode>();
    return found.size() == 1 ? found[0] : nullptr;
  }

  int spineSounds() const {
    int n = 0;
    // Counts since the last clearSounds, wherever the name stands in the path.
    for (const std::string& f : soundFiles()) n += f.find("sound/spine_") != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(MainSceneTest, MenuBuildsTheBackgroundCharactersAndTitle) {
  MainScene* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(mainScene, menu);
  EXPECT_EQ(Util::getInstance()->playerName, "Kapo");
  // One main character and two copies of the four job characters: 1 + 2 * 4.
  ASSERT_EQ(menu->getSkeletons().size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(skeleton(menu, i)->isLoaded());
    EXPECT_TRUE(idling(skeleton(menu, i)));
  }
  // The main character hangs on the menu itself, so it keeps its place while the job characters
  // move with the background.
  EXPECT_EQ(skeleton(menu, 0)->getParent(), menu);
  EXPECT_EQ(skeleton(menu, 0)->getPosition(), Vec2(140, 614 - 177));
  // Both copies carry the four job characters at the same places.
  EXPECT_EQ(skeleton(menu, 1)->getPosition(), Vec2(216, 614 - 94));
  EXPECT_EQ(skeleton(menu, 8)->getPosition(), Vec2(1755, 614 - 119));
  EXPECT_NE(skeleton(menu, 1)->getParent(), skeleton(menu, 5)->getParent());
  EXPECT_EQ(skeleton(menu, 1)->getParent()->getParent(), background());
  bool title = false;
  // The title is known only by its place, 614 - 428 = 186 points up; other sprites may be present.
  for (engine::Sprite* s : findAll<engine::Sprite>()) title |= s->getPosition() == Vec2(512, 614 - 428);
  EXPECT_TRUE(title);
}

TEST_F(MainSceneTest, EachVisitAddsAFaceRecordAndLeavingClearsTheLiveMenu) {
  openMenu();
  ASSERT_EQ(Util::getInstance()->idxVector.size(), 1u);
  EXPECT_EQ(Util::getInstance()->idxVector[0]->id, -1);
  // The tick lets the old menu leave before the pointer is checked.
  runScene(engine::Scene::create());
  tick();
  EXPECT_EQ(mainScene, nullptr);
  openMenu();
  // This menu is built while the previous one is still on screen. The old one, leaving later, must
  // not clear the pointer that by then belongs to the new one.
  openMenu();
  EXPECT_EQ(Util::getInstance()->idxVector.size(), 3u);
  EXPECT_NE(mainScene, nullptr);
}

struct ScrollCase {
  float seconds;
  float x;
};

TEST_F(MainSceneTest, BackgroundScrollsOnePictureWidthEveryTenSecondsWithoutAGap) {
  openMenu();
  engine::ParallaxNode* bg = background();
  ASSERT_NE(bg, nullptr);
  auto copies = findAll<engine::Sprite>(bg);
  ASSERT_GE(copies.size(), 2u);
  // The speed is 2048 / 10 = 204.8 points a second. At 9.5 s that gives -1945.6; at 10.5 s the
  // background has jumped back and gone on for half a second, -102.4, and 20.5 s gives the same
  // one round later.
  const ScrollCase cases[] = {{0, 0}, {2.5f, -512}, {5, -1024}, {9.5f, -1945.6f}, {10.5f, -102.4f}, {15, -1024}, {20.5f, -102.4f}};
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.seconds);
    // The cases hold times since the start, not steps, so they must stay in rising order.
    advance(c.seconds - static_cast<float>(elapsed()));
    EXPECT_NEAR(bg->getPositionX(), c.x, 1.0f);
    EXPECT_EQ(bg->getPositionY(), 0);
    // The second copy starts where the first ends, so the screen is always covered.
    Vec2 first = copies[0]->convertToWorldSpace(Vec2::ZERO);
    Vec2 second = copies[1]->convertToWorldSpace(Vec2::ZERO);
    EXPECT_NEAR(second.x - first.x, 2048, 0.01f);
    EXPECT_LE(first.x, 0.0f);
    // At -1945.6 the second picture begins at 102.4 and reaches 2150.4, well past the right edge
    // at 1024.
    EXPECT_GE(second.x + 2048, 1024.0f);
  }
}

struct SoundCase {
  const char* name;
  bool soundOn;
  float musicVolume;
};

class MenuSoundTest : public MainSceneTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(MenuSoundTest, MusicLoopsWhateverTheSwitchAndTapsSoundOnlyWhenOn) {
  storeBool("isBackSound", GetParam().soundOn);
  Util::destroyInstance();  // a new start reads the switch
  // The menu's configuration went with the old Util that SetUp had filled, so it has to be filled
  // again.
  LogoScene::initGameType();
  MainScene* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  bool music = false;
  for (const auto& play : sounds()) {
    if (play.channel != engine::AudioChannel::Music) continue;
    music = true;
    EXPECT_NE(play.file.find("back.mp3"), std::string::npos);
    EXPECT_TRUE(play.loop);
  }
  EXPECT_TRUE(music);
  // With the switch off the music still plays and loops, at volume 0.
  EXPECT_FLOAT_EQ(engine::SimpleAudioEngine::getInstance().getBackgroundMusicVolume(), GetParam().musicVolume);

  tapSkeleton(menu, 1);
  EXPECT_TRUE(busy(skeleton(menu, 1)));
  // The switch affects only the sound; the character reacts either way, as the line above checks.
  EXPECT_EQ(played("sound/spine_1.mp3"), GetParam().soundOn);
}

INSTANTIATE_TEST_SUITE_P(Switch, MenuSoundTest,
                         ::testing::Values(SoundCase{"On", true, 0.7f}, SoundCase{"Off", false, 0.0f}),
                         [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

struct TapCase {
  size_t tapped;
  // The background moves left at 204.8 points a second. Character 4 starts at x = 1755 and after
  // 6.1 s stands near 506, the middle of the screen. Character 5 starts at 216 + 2048 and after
  // 9.5 s stands near 318.
  float atSeconds;  // when that character is on the screen
  // Tapping either twin gives the same pair: a tap on 5 moves 1 and 5.
  size_t first;     // the pair that reacts
  size_t twin;
  const char* sound;
};

class SkeletonTapTest : public MainSceneTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(SkeletonTapTest, TapAnimatesTheCharacterAndItsTwinWithItsSound) {
  const TapCase& c = GetParam();
  MainScene* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  advance(c.atSeconds);
  tapSkeleton(menu, c.tapped);
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    bool reacts = i == c.first || i == c.twin;
    EXPECT_EQ(busy(skeleton(menu, i)), reacts);
  }
  EXPECT_TRUE(played(c.sound));
  // Two characters move, but the sound is played once.
  EXPECT_EQ(spineSounds(), 1);
}

// The second copy's job_c and job_d never come on the screen before the background jumps back.
INSTANTIATE_TEST_SUITE_P(Characters, SkeletonTapTest,
                         ::testing::Values(TapCase{1, 0.0f, 1, 5, "sound/spine_1.mp3"},
                                           TapCase{2, 1.1f, 2, 6, "sound/spine_2.mp3"},
                                           TapCase{3, 3.9f, 3, 7, "sound/spine_3.mp3"},
                                           TapCase{4, 6.1f, 4, 8, "sound/spine_4.mp3"},
                                           TapCase{5, 9.5f, 1, 5, "sound/spine_1.mp3"},
                                           TapCase{6, 9.5f, 2, 6, "sound/spine_2.mp3"}));

TEST_F(MainSceneTest, BusyCharacterIgnoresTapsUntilItsTapAnimationEnds) {
  MainScene* menu = openMenu();
  tapSkeleton(menu, 1);
  // Kept to compare with later: the same entry with its time run on means that the second tap did
  // not restart the reaction.
  engine::TrackEntry* reaction = skeleton(menu, 1)->getCurrent(1);
  ASSERT_NE(reaction, nullptr);
  advance(0.5f);
  clearSounds();
  tapSkeleton(menu, 1);
  EXPECT_EQ(skeleton(menu, 1)->getCurrent(1), reaction);
  EXPECT_GE(reaction->getTrackTime(), 0.45f);
  EXPECT_EQ(spineSounds(), 0);

  // 0.5 + 0.6 = 1.1 s since the first tap, just past the end of the reaction.
  advance(0.6f);  // "2" plays 1 s
  EXPECT_TRUE(idling(skeleton(menu, 1)));
  EXPECT_TRUE(idling(skeleton(menu, 5)));
  tapSkeleton(menu, 1);
  EXPECT_TRUE(busy(skeleton(menu, 1)));
  EXPECT_TRUE(played("sound/spine_1.mp3"));
}

TEST_F(MainSceneTest, MainCharacterNeverReacts) {
  MainScene* menu = openMenu();
  Rect mainBox = worldBox(skeleton(menu, 0));
  // A point of the main character that no job character covers.
  Vec2 point;
  bool found = false;
  // Tries points 4 apart, starting 2 inside the box, until one lies outside all eight job
  // characters. The clock stands still between this search and the tap, so the point stays free.
  for (float y = std::max(mainBox.getMinY(), 0.0f) + 2; !found && y < std::min(mainBox.getMaxY(), 614.0f); y += 4) {
    for (float x = std::max(mainBox.getMinX(), 0.0f) + 2; !found && x < mainBox.getMaxX(); x += 4) {
      bool covered = false;
      for (size_t i = 1; i < 9; ++i) covered |= worldBox(skeleton(menu, i)).containsPoint(Vec2(x, y));
      if (!covered) {
        point = Vec2(x, y);
        found = true;
      }
    }
  }
  ASSERT_TRUE(found);
  tap(point);
  for (size_t i = 0; i < 9; ++i) EXPECT_TRUE(idling(skeleton(menu, i))) << i;
  EXPECT_EQ(spineSounds(), 0);
}

TEST_F(MainSceneTest, TouchesOffIgnoresTheCharactersUntilTurnedOnAgain) {
  MainScene* menu = openMenu();
  // Shuts out the characters' taps; nativeFinishHide below is what lets them in again.
  menu->setAllTouchEnabled(false);
  tapSkeleton(menu, 1);
  EXPECT_TRUE(idling(skeleton(menu, 1)));
  menu->nativeFinishHide();
  tapSkeleton(menu, 1);
  EXPECT_TRUE(busy(skeleton(menu, 1)));
}

TEST_F(MainSceneTest, LoadingOverlaySwallowsEveryTapUntilHidden) {
  MainScene* menu = openMenu();
  int pressed = 0;
  // A button of the test's own, to show that the overlay holds back ordinary menu items as well as
  // the characters.
  auto* button = engine::MenuItem::create([&pressed](engine::Ref*) { ++pressed; });
  button->setContentSize(engine::Size(100, 100));
  button->setPosition(900, 100);
  engine::Menu* header = engine::Menu::create(button, nullptr);
  header->setPosition(Vec2::ZERO);
  menu->addChild(header, 3);

  menu->showLoading();
  engine::Node* overlay = menu->getChildByTag(MainScene::kLoadingTag);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->getLocalZOrder(), MainScene::kLoadingZ);
  auto spinners = findAll<engine::Sprite>(overlay);
  ASSERT_EQ(spinners.size(), 1u);
  EXPECT_EQ(spinners[0]->getPosition(), Vec2(512, 307));
  // Kept to see that the spinner moves on to another picture.
  engine::SpriteFrame* frame = spinners[0]->getSpriteFrame();
  advance(0.25f);
  EXPECT_NE(spinners[0]->getSpriteFrame(), frame);

  tap(950, 150);
  tapSkeleton(menu, 1);
  EXPECT_EQ(pressed, 0);
  EXPECT_TRUE(idling(skeleton(menu, 1)));

  menu->hideLoading();
  // A second call with no overlay left must do no harm.
  menu->hideLoading();
  EXPECT_EQ(menu->getChildByTag(MainScene::kLoadingTag), nullptr);
  // The same two taps as before now get through, so it was the overlay that stopped them.
  tap(950, 150);
  tapSkeleton(menu, 1);
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(busy(skeleton(menu, 1)));
}

}  // namespace
