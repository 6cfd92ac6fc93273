/*
 * Drives sparkle nodes and two kinds of button through simulated frames and compares the results
 * with fixed numbers. The sparkle tests build a node, let time pass with tick and advance, then
 * read position, scale, opacity and parent from the sprites the node still lists. The button tests
 * put an item in a menu, press and release at its centre, and check both the pressed picture and
 * the callback. Effects and shuffles depend on state shared by the whole process, so tests that
 * rely on either set it first.
 */
#include <cmath>
#include <set>
#include <string>

#include "common/BlingBling.h"
#include "common/EffectSound.h"
#include "common/GameRandom.h"
#include "common/MyMenuItem.h"
#include "common/ScaleMenuItem.h"
#include "app_scenes/AppScenesTest.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Size;
using engine::Sprite;
using engine::Vec2;

// The literals below follow from this size: the centre is (100, 50), and grid steps of 10 and 5
// both divide their side into 20 parts.
const Size kArea(200, 100);

class WidgetsTest : public AppScenesTest {
 protected:
  // The base set-up comes first; the scene started here is the one that place and menuWith attach
  // their nodes to.
  void SetUp() override {
    AppScenesTest::SetUp();
    runScene(engine::Scene::create());
  }

  // Attaches the node to the running scene, so that tick and advance reach its actions. The offset
  // does not disturb the position checks, since sparkle positions are relative to the node.
  BlingBling* place(BlingBling* node) {
    node->setPosition(300, 200);
    runningScene()->addChild(node);
    return node;
  }

  // True when value is a whole number of steps from 0 up to limit. The tolerance applies to the
  // quotient, not the value: with step 10, 30 gives 3 and passes, while 37 gives 3.7, which is 0.3
  // from the nearest whole number, and fails.
  static bool onGrid(float value, int step, float limit) {
    float k = value / static_cast<float>(step);
    return value >= 0 && value <= limit && std::fabs(k - std::round(k)) < 1e-4f && std::round(k) <= 20;
  }

  static bool isOneOf(float value, std::initializer_list<float> options) {
    for (float o : options)
      if (std::fabs(value - o) < 1e-4f) return true;
    return false;
  }

  // Judges by the first sparkle alone. An empty list gives an empty string, so a caller has to
  // rule that case out before expecting "loaded".
  static const char* pictureOf(const BlingBling* node) {
    return node->getSparkles().empty() ? "" : node->getSparkles()[0]->getTexture() ? "loaded" : "missing";
  }
};

TEST_F(WidgetsTest, AnEffectPlaysOnlyWhileTheSoundIsOn) {
  Util* util = Util::getInstance();
  // The flag lives in the shared Util. The muted half has to run first, because once the effect
  // has played, the check that it was not played could no longer hold.
  util->isBackSound = false;
  EXPECT_EQ(sound::playEffect("sound/ui_base_1.mp3"), -1);
  EXPECT_FALSE(played("sound/ui_base_1.mp3"));
  util->isBackSound = true;
  EXPECT_GE(sound::playEffect("sound/ui_base_1.mp3", true), 0);
  EXPECT_TRUE(played("sound/ui_base_1.mp3"));
}

TEST_F(WidgetsTest, SparkleCountsFollowTheAreaAndTheKind) {
  struct Case {
    const char* form;
    int kind;
    size_t count;
  };
  // The two ways of building differ: kind 1 gives 24 sprites through setImg but 15 through create,
  // and kind 3 gives none through setImg but 15 through create. Unlisted kinds still yield a node,
  // only without sprites.
  const Case cases[] = {
      {"setImg", 1, 24}, {"setImg", 2, 12}, {"setImg", 3, 0},  {"setImg", 0, 0},
      {"create", 1, 15}, {"create", 3, 15}, {"create", 2, 12}, {"create", 0, 0}, {"create", 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.form << " kind " << c.kind);
    BlingBling* node = nullptr;
    if (std::string(c.form) == "setImg") {
      node = BlingBling::create(kArea);
      node->setIdx(c.kind);
      node->setImg();
    } else {
      node = BlingBling::create(kArea, c.kind, 1.0f, 0.0f, false);
    }
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getContentSize(), kArea);
    EXPECT_EQ(node->getSparkles().size(), c.count);
    EXPECT_EQ(node->getChildrenCount(), c.count);
    if (c.count > 0) {
      EXPECT_STREQ(pictureOf(node), "loaded");
    }
  }
  BlingBling* magenta = BlingBling::create(kArea, 3, 1.0f, 0.0f, false);
  for (const auto& s : magenta->getSparkles()) EXPECT_EQ(s->getColor(), engine::Color3B::MAGENTA);
}

TEST_F(WidgetsTest, TwinklesLandOnTheGridAtTheirScaleAndFadeInOneAfterAnother) {
  BlingBling* node = place(BlingBling::create(kArea));
  node->setIdx(1);
  // A scale set beforehand does not survive: it is back to 1 once blingAction has returned.
  node->setScale(2);
  node->setImg();
  node->blingAction();
  EXPECT_EQ(node->getScale(), 1.0f);
  const auto& sparkles = node->getSparkles();
  ASSERT_EQ(sparkles.size(), 24u);
  for (const auto& s : sparkles) {
    EXPECT_TRUE(onGrid(s->getPositionX(), 10, 200)) << s->getPositionX();
    EXPECT_TRUE(onGrid(s->getPositionY(), 5, 100)) << s->getPositionY();
    EXPECT_TRUE(isOneOf(s->getScale(), {0.3f, 0.5f, 0.7f, 0.9f, 1.1f})) << s->getScale();
    EXPECT_EQ(s->getOpacity(), 0);
    EXPECT_EQ(s->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
  }
  tick();  // sprite 0 is fully shown at once and starts to fade out in the same frame
  EXPECT_GE(sparkles[0]->getOpacity(), 245);
  // Sprite i takes i * 0.05 s to fade in, so sprite 10 needs 0.5 s and is still almost invisible
  // after one frame.
  EXPECT_LT(sparkles[10]->getOpacity(), 20);
  advance(0.25f);  // halfway through sprite 10's half second
  EXPECT_NEAR(sparkles[10]->getOpacity(), 128, 12);
  // The last sprite, number 23, needs 23 * 0.05 = 1.15 s to appear; the extra 0.5 s leaves room
  // for its fade-out.
  advance(23 * 0.05f + 0.5f);
  // Finished sprites leave the node tree but stay in the node's list, which is why they can still
  // be read here.
  for (const auto& s : sparkles) EXPECT_EQ(s->getParent(), nullptr);
  EXPECT_EQ(node->getSparkles().size(), 24u);
}

TEST_F(WidgetsTest, BlingsFlyFromTheCentreInEveryDirectionOnce) {
  // Puts the shared shuffle back to its start, so that the same order can be drawn again at the
  // end of the test.
  GameRandom::restartShuffles();
  BlingBling* node = place(BlingBling::create(kArea));
  node->setIdx(2);
  node->setImg();
  node->blingAction();
  const auto& sparkles = node->getSparkles();
  ASSERT_EQ(sparkles.size(), 12u);
  for (const auto& s : sparkles) {
    EXPECT_EQ(s->getPosition(), Vec2(100, 50));
    EXPECT_TRUE(isOneOf(s->getScale(), {0.4f, 0.5f, 0.6f})) << s->getScale();
  }
  advance(2.0f);

  const Vec2 directions[8] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {0.7071f, 0.7071f}, {0.7071f, -0.7071f},
                              {-0.7071f, 0.7071f}, {-0.7071f, -0.7071f}};
  std::vector<int> pick;
  for (const auto& s : sparkles) {
    EXPECT_EQ(s->getParent(), nullptr);
    // The absolute value accepts a half turn either way.
    EXPECT_NEAR(std::fabs(s->getRotation()), 180, 0.01f);
    Vec2 moved = s->getPosition() - Vec2(100, 50);
    int found = -1;
    for (int k = 0; k < 8; ++k) {
      // Dividing by the area's width and height turns the flight into a unit direction: a move of
      // (-200, 0) becomes (-1, 0), entry 0. Each axis may be off by 0.1. Neighbouring directions
      // differ by about 0.29 on an axis, so two entries cannot both match.
      if (std::fabs(moved.x / 200 - directions[k].x) <= 0.1001f && std::fabs(moved.y / 100 - directions[k].y) <= 0.1001f)
        found = k;
    }
    EXPECT_GE(found, 0) << moved.x << ", " << moved.y;
    pick.push_back(found);
  }
  // Eight different picks among the first eight sprites mean each direction is used once; sprites
  // 8 to 11 then repeat the picks of 0 to 3.
  EXPECT_EQ(std::set<int>(pick.begin(), pick.begin() + 8).size(), 8u);
  for (size_t i = 8; i < pick.size(); ++i) EXPECT_EQ(pick[i], pick[i - 8]);

  // In the order of the game's one shuffle, from its first use.
  int order[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  GameRandom::restartShuffles();
  GameRandom::shuffle(order);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pick[i], order[i]) << "direction " << i;
}

TEST_F(WidgetsTest, OneStepFormWaitsForItsDelay) {
  // No blingAction call follows: with true as the last argument the animation starts by itself,
  // after the 0.5 s delay.
  BlingBling* twinkles = place(BlingBling::create(kArea, 1, 1.0f, 0.5f, true));
  BlingBling* blings = place(BlingBling::create(kArea, 2, 1.0f, 0.5f, true));
  for (const auto& s : twinkles->getSparkles()) {
    EXPECT_TRUE(onGrid(s->getPositionX(), 10, 200));
    EXPECT_TRUE(isOneOf(s->getScale(), {0.3f, 0.4f, 0.5f, 0.6f, 0.7f})) << s->getScale();
  }
  // The kinds wait differently: blings are switched invisible, while twinkles are held at opacity
  // 0.
  for (const auto& s : blings->getSparkles()) EXPECT_FALSE(s->isVisible());
  advance(0.45f);
  for (const auto& s : twinkles->getSparkles()) EXPECT_EQ(s->getOpacity(), 0);
  for (const auto& s : blings->getSparkles()) EXPECT_FALSE(s->isVisible());
  advance(0.1f);  // just past the delay: sprite 0 shows at once, then fades out over 0.3 s
  // At 0.55 s the fade-out is about 0.05 s old, which leaves roughly 255 * (1 - 0.05 / 0.3) = 212;
  // the bound of 180 allows for frame steps.
  EXPECT_GT(twinkles->getSparkles()[0]->getOpacity(), 180);
  advance(0.2f);  // past the longest wait of 0.2 s and before the shortest flight ends
  for (const auto& s : blings->getSparkles()) EXPECT_TRUE(s->isVisible());
  advance(2.0f);
  for (const auto& s : blings->getSparkles()) {
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->getParent(), nullptr);
  }
}

TEST_F(WidgetsTest, BlingColourTintsEverySparkle) {
  BlingBling* node = BlingBling::create(kArea);
  node->setImg();
  node->setBlingColor(engine::Color3B(10, 20, 30));
  for (const auto& s : node->getSparkles()) EXPECT_EQ(s->getColor(), engine::Color3B(10, 20, 30));
}

class PressedLookTest : public WidgetsTest {
 protected:
  // Holds the finger on the button: its pressed look is the same picture, 10 % larger about its centre.
  void expectGrowsAboutItsCentre(engine::MenuItemSprite* item, const Size& picture) {
    // A failed assertion leaves only this helper, so the calling test still goes on to its own
    // sender check.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), picture);
    Vec2 centre = centerOf(item);
    touchDown(centre.x, centre.y);
    engine::Node* pressed = item->getSelectedImage();
    ASSERT_NE(pressed, nullptr);
    EXPECT_TRUE(isShown(pressed));
    EXPECT_FALSE(isShown(item->getNormalImage()));
    EXPECT_FLOAT_EQ(pressed->getScale(), 1.1f);
    engine::Rect box = pressed->getBoundingBox();
    EXPECT_NEAR(box.size.width, picture.width * 1.1f, 0.01f);
    // The box is in the item's own coordinates. A picture 170 wide grows to 187 and spans -8.5 to
    // 178.5, so its middle stays at 85.
    EXPECT_NEAR(box.getMidX(), picture.width / 2, 0.01f);
    EXPECT_NEAR(box.getMidY(), picture.height / 2, 0.01f);
    // Releasing on the same spot completes the tap and fires the callback, whose sender the
    // callers compare afterwards.
    touchUp(centre.x, centre.y);
    EXPECT_TRUE(isShown(item->getNormalImage()));
  }

  // With the menu at the origin, the item's position is also its place in the scene. The argument
  // list of Menu::create has to end with nullptr.
  engine::Menu* menuWith(engine::MenuItem* item) {
    item->setPosition(400, 300);
    engine::Menu* menu = engine::Menu::create(item, nullptr);
    menu->setPosition(Vec2::ZERO);
    runningScene()->addChild(menu);
    tick();
    return menu;
  }
};

TEST_F(PressedLookTest, FrameButtonGrowsWhilePressedAndCallsBackWithItself) {
  // The button is created by frame name, so the sheet holding that frame has to be in the cache
  // first.
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("data_main.plist");
  engine::Ref* sender = nullptr;
  MyMenuItem* item = MyMenuItem::create("job_g_1.png", [&](engine::Ref* s) { sender = s; });
  menuWith(item);
  expectGrowsAboutItsCentre(item, Size(170, 110));
  EXPECT_EQ(sender, item);
}

TEST_F(PressedLookTest, PictureButtonGrowsWhilePressedAndCallsBackWithItself) {
  engine::Ref* sender = nullptr;
  ScaleMenuItem* item = ScaleMenuItem::create("image/main/button_setup.png", [&](engine::Ref* s) { sender = s; });
  menuWith(item);
  expectGrowsAboutItsCentre(item, Size(90, 90));
  EXPECT_EQ(sender, item);
}

TEST_F(PressedLookTest, ButtonsWithoutTheirPictureShowNothingAndTakeNoTaps) {
  int calls = 0;
  // Both items get a copy of this lambda, but the copies refer to the same counter.
  auto count = [&](engine::Ref*) { ++calls; };
  ScaleMenuItem* picture = ScaleMenuItem::create("image/main/no_such_button.png", count);
  MyMenuItem* frame = MyMenuItem::create("no_such_frame.png", count);
  EXPECT_TRUE(logged("____ ScaleMenuItem, IMAGE IS NOT CONSIST :: image/main/no_such_button.png"));
  for (engine::MenuItemSprite* item : {static_cast<engine::MenuItemSprite*>(picture),
                                       static_cast<engine::MenuItemSprite*>(frame)}) {
    // A missing picture still yields an item, one with no normal image and zero size, so callers
    // cannot detect the failure by a null result.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getNormalImage(), nullptr);
    EXPECT_EQ(item->getContentSize(), Size::ZERO);
  }
  picture->setPosition(400, 300);
  frame->setPosition(400, 300);
  // Both items sit on the same point, so a single tap tries them together.
  engine::Menu* menu = engine::Menu::create(picture, frame, nullptr);
  menu->setPosition(Vec2::ZERO);
  runningScene()->addChild(menu);
  tick();
  tap(400, 300);
  EXPECT_EQ(calls, 0);
}

}  // namespace
