// The frame's small services: angles, hits, collisions, the state timer, the gauge, the
// looping effects, fading, the face and the shared random draws.
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/platform/Clock.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "frame/FrameTest.h"
#include "common/GameRandom.h"
#include "framework/JobKit.h"

namespace {

using engine::Vec2;

// Angles run like compass bearings with y pointing up: right is 90, down 180, left 270. Straight
// up comes out as 360 and not 0, which matters to code that compares or divides the result.
TEST(FrameMathTest, AngleIsMeasuredClockwiseFromStraightUp) {
  struct Case {
    Vec2 to;
    float angle;
  } cases[] = {
      {{0, 10}, 360}, {{10, 0}, 90}, {{0, -10}, 180}, {{-10, 0}, 270}, {{10, 10}, 45}, {{-10, 10}, 315}, {{-10, -10}, 225},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.to.x) + ", " + std::to_string(c.to.y));
    EXPECT_NEAR(GameScene::getAngleOffset(Vec2(0, 0), c.to), c.angle, 1e-3);
    // Moving both points by the same amount must not change the angle: only the difference between
    // them counts.
    EXPECT_NEAR(GameScene::getAngleOffset(Vec2(50, 50), Vec2(50, 50) + c.to), c.angle, 1e-3);
  }
}

// The limit itself is a hit: points 10 apart with an offset of 10 collide, at 10.5 they do not.
// Both axes have to pass, so (5, 5) and (5, 7) miss with offsets 10 and 1 although their x is
// equal. With zero offsets only equal points collide.
TEST(FrameMathTest, CollisionIsWithinTheOffsetOnBothAxes) {
  struct Case {
    Vec2 a, b;
    float rx, ry;
    bool hit;
  } cases[] = {
      {{0, 0}, {10, 10}, 10, 10, true},  {{0, 0}, {10.5f, 0}, 10, 10, false}, {{0, 0}, {0, -10.5f}, 10, 10, false},
      {{5, 5}, {-5, 5}, 10, 1, true},    {{5, 5}, {5, 7}, 10, 1, false},      {{0, 0}, {0, 0}, 0, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GameScene::isCollidedAsPositionWithOffset(c.a, c.b, c.rx, c.ry), c.hit);
    // The short form uses its one offset for both axes, so only the cases with equal offsets can
    // be put to it.
    if (c.rx == c.ry) {
      EXPECT_EQ(GameScene::isCollidedAsPositionWithOffset(c.a, c.b, c.rx), c.hit);
    }
  }
}

// For the services that need an open job; the static calculations above run as plain tests without
// a scene.
class UtilitiesTest : public FrameTest {};

// The box is 50 x 40 at scale 2, so 100 x 80 around (100, 100): x from 50 to 150 and y from 60 to
// 140, edges included. The offset is taken off the touch before the test: with 10, a touch at y
// 150 counts as 140 and hits, and one at 69 counts as 59 and misses.
TEST_F(UtilitiesTest, ASpriteIsTouchedInsideItsScaledBoxShiftedByTheTouchOffset) {
  TestJob* j = openJob();
  engine::Sprite* sprite = engine::Sprite::create();
  sprite->setContentSize(engine::Size(50, 40));
  sprite->setPosition(100, 100);
  sprite->setScale(2);
  struct Case {
    Vec2 touch;
    float offsetY;
    bool touched;
  } cases[] = {
      {{50, 100}, 0, true},  {{150, 100}, 0, true},  {{49, 100}, 0, false}, {{151, 100}, 0, false},
      {{100, 60}, 0, true},  {{100, 140}, 0, true},  {{100, 59}, 0, false}, {{100, 141}, 0, false},
      {{100, 150}, 10, true}, {{100, 69}, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.touch.x) + ", " + std::to_string(c.touch.y));
    // Set anew for each case, because the offset stays in the job from one case to the next.
    frameOf(j).touchOffset() = Vec2(0, c.offsetY);
    engine::RefPtr<engine::Touch> touch(engine::Touch::create(0, c.touch));
    EXPECT_EQ(frameOf(j).isSpriteTouched(sprite, touch.get()), c.touched);
  }
  // A missing sprite is simply not touched, so callers may ask before it is built.
  EXPECT_FALSE(frameOf(j).isSpriteTouched(nullptr, nullptr));
}

TEST_F(UtilitiesTest, ABackdropWithoutItsPictureStillSpansTheWindow) {
  // A picture that cannot be found leaves no size to go by, so the backdrop gets the window's,
  // 1024 x 614. A sprite that has its picture keeps its own size, as the sign below does.
  engine::Sprite* missing = jobkit::backdrop(engine::Sprite::create("game2_0_en/no_such_back.jpg"));
  EXPECT_EQ(missing->getContentSize().width, 1024);
  EXPECT_EQ(missing->getContentSize().height, 614);
  engine::Sprite* sign = engine::Sprite::create("image/toast/button.png");
  const engine::Size own = sign->getContentSize();
  // Without a real size the sign would only repeat the missing-picture case.
  ASSERT_GT(own.width, 0);
  jobkit::backdrop(sign);
  EXPECT_EQ(sign->getContentSize().width, own.width);
  EXPECT_EQ(sign->getContentSize().height, own.height);
}

// The time adds up over the calls: 2.5, then 5.0, which is under six. The third call would make
// 7.5, so the timer reports done and goes back to zero; the extra 1.5 s is dropped. Once done,
// further calls no longer add time.
TEST_F(UtilitiesTest, TheStateTimerIsDoneAtSixSeconds) {
  TestJob* j = openJob();
  frameOf(j).progressGameStateDone(2.5f);
  EXPECT_FLOAT_EQ(frameOf(j).stateTime(), 2.5f);
  frameOf(j).progressGameStateDone(2.5f);
  EXPECT_FLOAT_EQ(frameOf(j).stateTime(), 5.0f);
  EXPECT_FALSE(frameOf(j).stateDone());
  frameOf(j).progressGameStateDone(2.5f);
  EXPECT_FLOAT_EQ(frameOf(j).stateTime(), 0.0f);
  EXPECT_TRUE(frameOf(j).stateDone());
  frameOf(j).progressGameStateDone(2.5f);
  EXPECT_FLOAT_EQ(frameOf(j).stateTime(), 0.0f);
}

// Goes through the gauge's life in the order a job uses it: build, attach, show, fill, clear away.
// The later steps look for the bar and the done mark on screen, so the layer has to be attached
// and shown first.
TEST_F(UtilitiesTest, TheGaugeFillsShowsItsDoneMarkAndGoesAway) {
  TestJob* j = openJob();
  frameOf(j).initGageInterfaceLayer("edit_box.png", "item_slot.png", "home.png", "cancel.png", Vec2(500, 300));
  // Built unattached: the frame keeps it alive until the job places it.
  advance(0.1f);
  ASSERT_TRUE(frameOf(j).gaugeLayer());
  EXPECT_FALSE(frameOf(j).gaugeLayer()->isVisible());
  j->addChild(frameOf(j).gaugeLayer().get(), 20);
  frameOf(j).showGageInterfaceLayer();
  EXPECT_TRUE(isShown(frameOf(j).gaugeBar()));

  // Progress is given as a share from 0 to 1 and shown as a percentage, so 0.5 reads 50.
  frameOf(j).progressGageInterfaceLayer(0.5f);
  EXPECT_FLOAT_EQ(frameOf(j).gaugeBar()->getPercentage(), 50);
  // Nearly full is not done: the mark waits for 1.0 itself.
  frameOf(j).progressGageInterfaceLayer(0.999f);
  EXPECT_FALSE(isShown(frameOf(j).gaugeDone()));
  frameOf(j).progressGageInterfaceLayer(1.0f);
  EXPECT_TRUE(isShown(frameOf(j).gaugeDone()));
  EXPECT_EQ(frameOf(j).gaugeDone()->getNumberOfRunningActions(), 2u);  // the "Shine" turn and pulse

  frameOf(j).clearAwayGageInterfaceLayer();
  // The layer slides one window width to the right, to x 1024, and fades out on the way. It is
  // still held by the frame afterwards.
  advance(5.1f);
  EXPECT_NEAR(frameOf(j).gaugeLayer()->getPositionX(), 1024, 1e-2);
  EXPECT_EQ(frameOf(j).gaugeLayer()->getOpacity(), 0);

  // A second gauge replaces the first.
  engine::RefPtr<engine::Layer> first = frameOf(j).gaugeLayer();
  // The reference held in "first" keeps the old layer alive, so its parent can still be read, and
  // its address cannot be reused by the new layer, which would spoil the comparison.
  frameOf(j).initGageInterfaceLayer("edit_box.png", "item_slot.png", "home.png", "cancel.png", Vec2(500, 300));
  EXPECT_NE(frameOf(j).gaugeLayer().get(), first.get());
  EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(UtilitiesTest, GaugeCallsBeforeAGaugeIsBuiltDoNothing) {
  TestJob* j = openJob();
  advance(0.5f);
  clearSounds();
  // Counted after half a second, when the job's own set-up is in place. The count of all nodes
  // also catches one that a gauge call might add somewhere other than the job.
  const size_t children = j->getChildrenCount();
  const size_t actions = j->getNumberOfRunningActions();
  const size_t nodes = findAll<engine::Node>().size();
  frameOf(j).showGageInterfaceLayer();
  frameOf(j).progressGageInterfaceLayer(1.0f);
  frameOf(j).completeGageInterfaceLayer();
  frameOf(j).clearAwayGageInterfaceLayer();
  EXPECT_FALSE(frameOf(j).gaugeLayer());
  EXPECT_EQ(frameOf(j).gaugeBar(), nullptr);
  EXPECT_EQ(frameOf(j).gaugeDone(), nullptr);
  EXPECT_EQ(j->getChildrenCount(), children);
  EXPECT_EQ(j->getNumberOfRunningActions(), actions);
  EXPECT_EQ(findAll<engine::Node>().size(), nodes);
  EXPECT_TRUE(sounds().empty());
}

// Each effect is sampled at one moment of its loop, where its values are known. Jump is then 30
// points above its start at 100. Shine has turned 144 degrees in 2 s, or 72 a second. Names are
// matched by case: "jump" starts no action, yet the sprite is still reset.
TEST_F(UtilitiesTest, LoopingEffectsByName) {
  TestJob* j = openJob();
  struct Case {
    const char* name;
    size_t actions;
    float after;  // seconds
    float y, scaleX, scaleY, rotation;
  } cases[] = {
      {"Jump", 1, 0.5f, 130, 1, 1, 0},        {"Pulse", 1, 0.1f, 100, 1, 1.1f, 0},
      {"Bounce", 1, 0.5f, 100, 1.2f, 0.8f, 0}, {"Shake", 2, 0.05f, 100, 1.02f, 0.98f, 10},
      {"Shine", 2, 2.0f, 100, 1.5f, 1.5f, 144}, {"jump", 0, 0.5f, 100, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setPosition(100, 100);
    j->addChild(sprite);
    // An odd scale and rotation to start with, so that the reset shows. Without it the effects
    // would run on top of what an earlier one left.
    sprite->setScale(3);
    sprite->setRotation(45);
    frameOf(j).playAniamtion(sprite, c.name);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), c.actions);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1);  // reset first
    EXPECT_FLOAT_EQ(sprite->getRotation(), 0);
    advance(c.after);
    EXPECT_NEAR(sprite->getPositionY(), c.y, 0.5);
    EXPECT_NEAR(sprite->getScaleX(), c.scaleX, 0.02);
    EXPECT_NEAR(sprite->getScaleY(), c.scaleY, 0.02);
    EXPECT_NEAR(sprite->getRotation(), c.rotation, 1.0);
  }
  // A null sprite is let through without effect.
  frameOf(j).playAniamtion(nullptr, "Jump");
}

// With true the descendants fade out, with false they come back. The node passed in keeps its own
// opacity at 255, and the fade reaches the grandchild as well as the direct child.
TEST_F(UtilitiesTest, FadeAllFadesEveryDescendantButNotTheNode) {
  TestJob* j = openJob();
  engine::Node* root = engine::Node::create();
  engine::Sprite* child = engine::Sprite::create();
  engine::Sprite* grandchild = engine::Sprite::create();
  root->addChild(child);
  child->addChild(grandchild);
  j->addChild(root);
  frameOf(j).fadeAll(root, true, 0.5f);
  advance(0.6f);
  EXPECT_EQ(root->getOpacity(), 255);
  EXPECT_EQ(child->getOpacity(), 0);
  EXPECT_EQ(grandchild->getOpacity(), 0);
  frameOf(j).fadeAll(root, false, 0.5f);
  advance(0.6f);
  EXPECT_EQ(grandchild->getOpacity(), 255);
  frameOf(j).fadeAll(nullptr, true, 0.5f);
}

TEST_F(UtilitiesTest, TheStarBurstPlaysOnceAndGoes) {
  TestJob* j = openJob();
  const size_t before = j->getChildrenCount();
  frameOf(j).showEffect(Vec2(200, 200));
  ASSERT_EQ(j->getChildrenCount(), before + 1);
  engine::Sprite* star = nullptr;
  // The star is picked out by its position, as the test gets no pointer to it from the call.
  for (engine::Node* child : j->getChildren())
    if (child->getPosition() == Vec2(200, 200)) star = dynamic_cast<engine::Sprite*>(child);
  ASSERT_NE(star, nullptr);
  EXPECT_FLOAT_EQ(star->getScale(), 1.2f);
  EXPECT_EQ(star->getLocalZOrder(), 98);
  // Its ten frames, 0.05 s each, once.
  for (int k = 0; k < 10; ++k) {
    // The first tick of 0.001 s starts the animation, and the others then land just past each
    // change of frame: k = 3 is read at 0.151 s, inside the 0.15 to 0.20 s of frame 3. Right on
    // the change, rounding could show the neighbouring frame.
    tick(k == 0 ? 0.001f : 0.05f);
    EXPECT_TRUE(shows(star, "effectStar" + std::to_string(k) + ".png")) << "frame " << k;
  }
  // The loop ends at 0.451 s, so this passes the full 0.5 s and the star has to have removed
  // itself.
  advance(0.1f);
  EXPECT_EQ(j->getChildrenCount(), before);
}

TEST_F(UtilitiesTest, RestoreFaceShowsFaceZeroAtItsOffset) {
  TestJob* j = openJob();
  frameOf(j).restoreFace();  // no face: nothing to do

  auto* cache = engine::SpriteFrameCache::getInstance();
  // The frames are put into the cache here under the names "face0" and "face3", so the test needs
  // no job's pictures to be loaded.
  cache->addSpriteFrame(engine::SpriteFrame::create("face0_0.png", engine::Rect(0, 0, 256, 256)), "face0");
  cache->addSpriteFrame(engine::SpriteFrame::create("face0_3.png", engine::Rect(0, 0, 256, 256)), "face3");
  engine::Sprite* face = engine::Sprite::createWithSpriteFrameName("face3");
  face->setPosition(10, 99);
  j->addChild(face);
  frameOf(j).faceSprite() = face;
  frameOf(j).faceOffsets()[0] = 12;
  // The offset replaces y and is not added to it: 99 becomes 12, not 111. The x of the face is
  // left alone.
  frameOf(j).restoreFace();
  EXPECT_TRUE(face->isFrameDisplayed(cache->getSpriteFrameByName("face0")));
  EXPECT_FLOAT_EQ(face->getPositionY(), 12);
  EXPECT_FLOAT_EQ(face->getPositionX(), 10);
}

// --- Random draws and shuffles

TEST_F(UtilitiesTest, DrawsRepeatForTheSameWallClock) {
  // Opening a job on each call is what makes the draws start over. Without it the second five
  // would go on from where the first five stopped.
  auto drawFive = [this] {
    openJob();  // the set-up seeds from the wall clock
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i) draws.push_back(GameRandom::draw(1000));
    return draws;
  };
  std::vector<int> first = drawFive();
  EXPECT_EQ(drawFive(), first);
  // One step of the clock gives another seed and so other draws, which shows that the seed really
  // comes from the clock.
  engine::setWallClock([] { return kWallClock + 1; });
  EXPECT_NE(drawFive(), first);
  // A range of zero is allowed and gives 0, so drawing from an empty list needs no check for the
  // draw itself.
  EXPECT_EQ(GameRandom::draw(0), 0);
}

// The expected orders are fixed results. Another shuffle method, or one that takes a different
// number of draws from the generator, would change them and with them each layout built on a
// shuffle.
TEST(GameRandomTest, ShufflesFollowOneGeneratorFromItsDefaultSeed) {
  GameRandom::restartShuffles();
  std::vector<int> four = {0, 1, 2, 3};
  GameRandom::shuffle(four);
  EXPECT_EQ(four, (std::vector<int>{0, 3, 2, 1}));
  // A plain array is shuffled by the same call as a vector.
  int ten[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  GameRandom::shuffle(ten);  // the generator goes on where it was
  EXPECT_EQ(std::vector<int>(std::begin(ten), std::end(ten)), (std::vector<int>{10, 7, 4, 6, 8, 9, 5, 2, 3, 1}));

  // Restarted so that this order does not depend on how much the two shuffles above used up.
  GameRandom::restartShuffles();
  std::vector<int> twenty;
  for (int i = 1; i <= 20; ++i) twenty.push_back(i);
  GameRandom::shuffle(twenty);
  EXPECT_EQ(twenty, (std::vector<int>{15, 14, 8, 5, 1, 17, 10, 13, 3, 20, 11, 19, 6, 4, 9, 2, 18, 7, 12, 16}));

  std::vector<int> one = {7};
  GameRandom::shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
  // An empty list has to pass through without harm; there is no result to compare.
  std::vector<int> none;
  GameRandom::shuffle(none);
}

}  // namespace
