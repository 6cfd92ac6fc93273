// Actions as the game uses them: delayed calls, moves, composites, easing, speed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Layer.h"
#include "support/GameTest.h"

using namespace engine;

namespace {

// Each test works on one plain node in a running scene. Actions are put on that node or its
// children, time is moved on with tick() for a single step or advance() for a stretch of seconds,
// and then the node's state and its count of running actions are read back.
class ActionsTest : public engine_test::GameTest {
 protected:
  // The base set-up comes first because runScene() belongs to it. The node has to be in the
  // running scene: actions of a node outside it stand still, as a later test shows.
  void SetUp() override {
    GameTest::SetUp();
    scene = runScene(Scene::create());
    node = Node::create();
    scene->addChild(node);
  }
  Scene* scene = nullptr;
  Node* node = nullptr;
};

// An instant takes no time, so one tick has to run every instant it reaches, in the order of the
// sequence, however short or long the tick is.
TEST_F(ActionsTest, InstantsCrossedInOneTickAllRunInOrder) {
  struct Case {
    const char* name;
    float tick;  // one tick of this length
  };
  const Case cases[] = {{"a frame", GameTest::kFrame}, {"a long tick", 5.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string calls;
    // The callback holds a reference to the case's own string, so the sequences must be over
    // before the pass of the loop ends; the count of zero running actions at the bottom confirms
    // it.
    auto call = [&calls](char what) { return CallFunc::create([&calls, what] { calls += what; }); };
    // The zero delay must not cost a tick of its own: the calls on both sides of it and the Place
    // are expected after a single tick.
    node->runAction(Sequence::create(call('a'), call('b'), DelayTime::create(0), call('c'),
                                     Place::create(Vec2(7, 7)), call('d'), nullptr));
    tick(c.tick);
    EXPECT_EQ(calls, "abcd");
    EXPECT_EQ(node->getPosition(), Vec2(7, 7));

    calls.clear();
    // This sequence lasts 2 s, with calls due at 0.5 s (a and b), 1 s (c) and 2 s (d).
    node->runAction(Sequence::create(DelayTime::create(0.5f), call('a'), call('b'), DelayTime::create(0.5f),
                                     call('c'), DelayTime::create(1), call('d'), nullptr));
    // With frame-long ticks the calls are checked as they fall due. The 5 s tick outlasts the
    // whole sequence, so it must run all four at once.
    if (c.tick < 1) {
      advance(0.5f);
      EXPECT_EQ(calls, "ab");
      advance(0.5f);
      EXPECT_EQ(calls, "abc");
      advance(1.0f);
    } else {
      tick(c.tick);
    }
    EXPECT_EQ(calls, "abcd");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  }
}

TEST_F(ActionsTest, RepeatedPassesCrossedInOneLongTickEachRun) {
  int calls = 0;
  node->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(0.5f), CallFunc::create([&calls] { ++calls; }), nullptr)));
  tick(2.25f);
  EXPECT_EQ(calls, 4);
  tick(0.25f);
  EXPECT_EQ(calls, 5);
}

// The end values are compared with EXPECT_EQ, not within a tolerance, so a last step that only
// comes close to its target fails.
TEST_F(ActionsTest, CompositesAndEasingEndExactlyOnTheirTargets) {
  struct Case {
    const char* name;
    // A maker instead of a finished action, so that each action is created just before its own
    // case runs it.
    std::function<Action*()> make;
    Vec2 position;
    float scale;
  };
  // A target with fractions and a negative coordinate, shared by the speed case and every easing.
  auto moveTo = [] { return MoveTo::create(0.7f, Vec2(300.3f, -41.7f)); };
  // Expected values count from the start that check() sets, position (100, 50) and scale 1. The
  // sequence ends at 100 + 10.25 and 50 + 20.5, the repeat climbs 20 times 1 to y 70, and the
  // repeated sequence goes 3 right and 3 back, so it must not drift from where it began.
  const Case cases[] = {
      {"sequence", [] { return Sequence::create(MoveBy::create(0.35f, Vec2(10.25f, 0)),
                                                MoveBy::create(0.4f, Vec2(0, 20.5f)), nullptr); },
       Vec2(110.25f, 70.5f), 1},
      {"spawn", [] { return Spawn::create(MoveTo::create(0.3f, Vec2(1.1f, 2.2f)),
                                          ScaleTo::create(0.9f, 2.5f), nullptr); },
       Vec2(1.1f, 2.2f), 2.5f},
      {"repeat", [] { return Repeat::create(MoveBy::create(0.025f, Vec2(0, 1)), 20); }, Vec2(100, 70), 1},
      {"repeat of a sequence", [] { return Repeat::create(Sequence::create(MoveBy::create(0.025f, Vec2(3, 0)),
                                                                           MoveBy::create(0.025f, Vec2(-3, 0)), nullptr), 8); },
       Vec2(100, 50), 1},
      {"speed", [moveTo] { return Speed::create(moveTo(), 1.7f); }, Vec2(300.3f, -41.7f), 1},
      {"jump", [] { return JumpTo::create(0.6f, Vec2(40.5f, 12.25f), 100, 3); }, Vec2(40.5f, 12.25f), 1},
      {"jump by", [] { return JumpBy::create(0.6f, Vec2(0, 0), 100, 1); }, Vec2(100, 50), 1},
      {"bezier", [] { return BezierTo::create(0.5f, BezierConfig{Vec2(9.5f, 8.25f), Vec2(0, 300), Vec2(300, 0)}); },
       Vec2(9.5f, 8.25f), 1},
      {"scale by", [] { return ScaleBy::create(0.5f, 1.1f); }, Vec2(100, 50), 1.1f},
  };
  using EaseMaker = std::function<ActionInterval*(ActionInterval*)>;
  // Each curve wraps the same move. Back and elastic curves swing past their range on the way, yet
  // all of them have to finish on the move's own target.
  const std::pair<const char*, EaseMaker> eases[] = {
      {"back in", [](ActionInterval* a) { return EaseBackIn::create(a); }},
      {"back out", [](ActionInterval* a) { return EaseBackOut::create(a); }},
      {"back in-out", [](ActionInterval* a) { return EaseBackInOut::create(a); }},
      {"elastic in", [](ActionInterval* a) { return EaseElasticIn::create(a); }},
      {"elastic out", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.45f); }},
      {"elastic in-out", [](ActionInterval* a) { return EaseElasticInOut::create(a); }},
      {"exponential in", [](ActionInterval* a) { return EaseExponentialIn::create(a); }},
      {"exponential out", [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
      {"exponential in-out", [](ActionInterval* a) { return EaseExponentialInOut::create(a); }},
      {"bounce in", [](ActionInterval* a) { return EaseBounceIn::create(a); }},
      {"bounce out", [](ActionInterval* a) { return EaseBounceOut::create(a); }},
      {"bounce in-out", [](ActionInterval* a) { return EaseBounceInOut::create(a); }},
      {"sine in", [](ActionInterval* a) { return EaseSineIn::create(a); }},
      {"sine out", [](ActionInterval* a) { return EaseSineOut::create(a); }},
      {"sine in-out", [](ActionInterval* a) { return EaseSineInOut::create(a); }},
      {"rate in", [](ActionInterval* a) { return EaseIn::create(a, 2.5f); }},
      {"rate out", [](ActionInterval* a) { return EaseOut::create(a, 3); }},
      {"rate in-out", [](ActionInterval* a) { return EaseInOut::create(a, 2); }},
  };

  // The node is shared by all cases, so it is stopped and put back to the same start first; the
  // relative actions depend on that. The 2 s are longer than the longest action here, the 0.9 s
  // scaling in the spawn.
  auto check = [&](Action* action, const Vec2& position, float scale) {
    node->stopAllActions();
    node->setPosition(100, 50);
    node->setScale(1);
    node->runAction(action);
    advance(2);
    EXPECT_EQ(node->getPosition(), position);
    EXPECT_EQ(node->getScaleX(), scale);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    check(c.make(), c.position, c.scale);
  }
  for (const auto& [name, ease] : eases) {
    SCOPED_TRACE(name);
    check(ease(moveTo()), Vec2(300.3f, -41.7f), 1);
  }
}

// Relative actions must add their own share to the position and not write over each other's. At
// 0.5 s x is 50 from the move plus 5 from the jump, and y is the full 40 of the shorter move. At 1
// s x is 100 + 10, and y is still 40.
TEST_F(ActionsTest, RelativeActionsRunningTogetherAddUp) {
  node->setPosition(0, 0);
  node->runAction(MoveBy::create(1, Vec2(100, 0)));
  node->runAction(MoveBy::create(0.5f, Vec2(0, 40)));
  node->runAction(JumpBy::create(1, Vec2(10, 0), 30, 2));
  advance(0.5f);
  EXPECT_NEAR(node->getPositionX(), 55, 0.5f);
  EXPECT_NEAR(node->getPositionY(), 40, 0.5f);  // both hops are down at the half
  advance(0.5f);
  EXPECT_NEAR(node->getPositionX(), 110, 1e-3f);
  EXPECT_NEAR(node->getPositionY(), 40, 1e-3f);
}

// Running an action only registers it, so four are counted before the tick. One tick then finishes
// them all: the move gives x 5, and the repeat makes all three of its passes of 1, giving y 3.
TEST_F(ActionsTest, ZeroLengthActionsFinishInTheTickTheyStart) {
  node->setPosition(0, 0);
  node->runAction(MoveBy::create(0, Vec2(5, 0)));
  node->runAction(Sequence::create(DelayTime::create(0), Hide::create(), nullptr));
  node->runAction(Repeat::create(MoveBy::create(0, Vec2(0, 1)), 3));
  node->runAction(FadeTo::create(0, 10));
  EXPECT_EQ(node->getNumberOfRunningActions(), 4u);
  tick();
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(node->getPosition(), Vec2(5, 3));
  EXPECT_FALSE(node->isVisible());
  EXPECT_EQ(node->getOpacity(), 10);
}

// The move added by the callback must not take a share of the tick that is under way, so the node
// is still at 0 after it. From the next tick it covers 60 in a second, so 30 after half of one.
TEST_F(ActionsTest, AnActionRunFromInsideATickStartsWithTheNextOne) {
  node->setPosition(0, 0);
  node->runAction(CallFunc::create([this] { node->runAction(MoveBy::create(1, Vec2(60, 0))); }));
  tick();
  EXPECT_EQ(node->getPosition(), Vec2(0, 0));
  advance(0.5f);
  EXPECT_NEAR(node->getPositionX(), 30, 0.01f);
}

// A callback may take away the node whose action is running it, or that node's ancestors. The
// sequence in progress must still get through the instants due in the same tick.
TEST_F(ActionsTest, RemovingItselfOrItsParentFromItsOwnCallIsSafe) {
  struct Case {
    const char* name;
    std::function<void(Node*)> remove;
    bool stillInScene;  // the parent of the caller stays in the scene
  };
  const Case cases[] = {
      {"itself", [](Node* n) { n->removeFromParent(); }, true},
      {"itself without cleanup", [](Node* n) { n->removeFromParentAndCleanup(false); }, true},
      {"its parent", [](Node* n) { n->getParent()->removeFromParent(); }, false},
      {"its grandparent's children", [](Node* n) { n->getParent()->getParent()->removeAllChildren(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    node->addChild(parent);
    bool after = false;
    child->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create(c.remove),
                                      CallFunc::create([&after] { after = true; }), MoveBy::create(1, Vec2(1, 1)),
                                      nullptr));
    // The parent has an action and a scheduled call of its own, so the cases that remove the
    // parent do so while it is busy too.
    parent->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    parent->schedule([](float) {}, "spin");
    advance(0.2f);
    EXPECT_TRUE(after);  // the rest of the tick's work ran on the removed node
    // Only the outer node and the flag are read from here on, since parent and child may be gone
    // once removed.
    EXPECT_EQ(node->getChildrenCount() == 1, c.stillInScene);
    // Long enough for the 1 s move at the end of the child's sequence to run out, in case it is
    // still running after a removal without cleanup.
    advance(1.5f);
    // Clears what the case left behind, because the next one compares the child count with 1
    // again.
    node->removeAllChildren();
  }
}

// The count is taken from the manager, not from the child, so it also catches the endless move if
// that were left running for a node that is already out.
TEST_F(ActionsTest, RemoveSelfTakesTheNodeOutAndStopsItsOtherActions) {
  Node* child = Node::create();
  node->addChild(child);
  child->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 0))));
  child->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(), nullptr));
  advance(0.5f);
  EXPECT_EQ(node->getChildrenCount(), 0u);
  EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);
}

// The manager holds a target and its actions only while they run: it lets go of them by
// the end of the tick (or the call) that ends them, however they end.
TEST_F(ActionsTest, TargetsAndActionsAreLetGoWhenTheyEnd) {
  struct Case {
    const char* name;
    std::function<Action*(Node* target)> run;  // the action to follow; it ends in end()
    std::function<void(Node* target, Action* action)> end;
  };
  const Case cases[] = {
      {"finishing", [](Node*) { return MoveBy::create(0.05f, Vec2(1, 0)); },
       [this](Node*, Action*) { advance(0.1f); }},
      {"stopped between ticks", [](Node*) { return RepeatForever::create(RotateBy::create(1, 90)); },
       [this](Node* n, Action* a) {
         tick();
         n->stopAction(a);
       }},
      {"stopped by its own call",
       [](Node* n) {
         // The sequence stops itself from its own first call. The 1 s delay after it makes sure
         // that it ends by being stopped and not by running out.
         auto* a = Sequence::create(CallFunc::create([n] { n->stopActionByTag(7); }), DelayTime::create(1),
                                    nullptr);
         a->setTag(7);
         return a;
       },
       [this](Node*, Action*) { tick(); }},
      {"all of the target's stopped from another node's action",
       [this](Node* n) {
         // The stopping call sits on the outer node and the endless move on the target, so the
         // target's actions are stopped while the manager is at work on another node.
         node->runAction(CallFunc::create([n] { n->stopAllActions(); }));
         return RepeatForever::create(MoveBy::create(1, Vec2(1, 0)));
       },
       [this](Node*, Action*) { tick(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test's own reference keeps the target alive throughout, so its count can still be read
    // after the action has ended.
    RefPtr<Node> target(Node::create());
    node->addChild(target);
    tick();
    // The baseline is taken with the node already in the scene, so the parent's hold is part of it
    // and anything above it comes from the running action.
    const unsigned targetRefs = target->getReferenceCount();
    RefPtr<Action> action(c.run(target));
    target->runAction(action);
    EXPECT_GT(action->getReferenceCount(), 1u);
    EXPECT_GT(target->getReferenceCount(), targetRefs);
    c.end(target, action);
    EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
    // One reference left is the test's own RefPtr: nothing else holds the action any more.
    EXPECT_EQ(action->getReferenceCount(), 1u);
    EXPECT_EQ(target->getReferenceCount(), targetRefs);
    target->removeFromParent();
  }
}

// At speed 1 the inner move covers 60 in the first second. At speed 2 it adds 120 in the next,
// reaching 180 without a jump at the change. Once stopped, it stays there.
TEST_F(ActionsTest, SpeedScalesItsInnerActionAndMayChangeWhileItRuns) {
  node->setPosition(0, 0);
  auto* speed = Speed::create(RepeatForever::create(MoveBy::create(1, Vec2(60, 0))), 1);
  speed->setTag(0);
  node->runAction(speed);
  advance(1);
  EXPECT_NEAR(node->getPositionX(), 60, 0.01f);
  static_cast<Speed*>(node->getActionByTag(0))->setSpeed(2);
  advance(1);
  EXPECT_NEAR(node->getPositionX(), 180, 0.01f);
  node->stopActionByTag(0);
  advance(1);
  EXPECT_NEAR(node->getPositionX(), 180, 0.01f);
  EXPECT_EQ(node->getActionByTag(0), nullptr);
}

// Tags need not be unique. Stopping by tag takes one of the two actions tagged 1259 and leaves two
// in all; stopping all by tag takes the other and leaves only 1260. No time passes here, so none
// of them ends by itself.
TEST_F(ActionsTest, TagsFindAndStopSingleActions) {
  for (int tag : {1259, 1260, 1259}) {
    Action* a = node->runAction(DelayTime::create(10));
    a->setTag(tag);
  }
  EXPECT_NE(node->getActionByTag(1260), nullptr);
  node->stopActionByTag(1259);
  EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
  node->stopAllActionsByTag(1259);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(node->getActionByTag(1259), nullptr);
}

// From 350 to 10 the short way is 20 degrees forward, through 360 at the half; the long way back
// would be at 180 there. At the end the angle reads 10, not 370.
TEST_F(ActionsTest, RotateToTurnsTheShortWay) {
  node->setRotation(350);
  node->runAction(RotateTo::create(1, 10));
  advance(0.5f);
  EXPECT_NEAR(node->getRotation(), 360, 0.5f);
  advance(0.5f);
  EXPECT_EQ(node->getRotation(), 10);
}

// Opacity and colour change side by side. Halfway through the fade the opacity is about 255 / 2,
// while the tint, half as long, is already complete.
TEST_F(ActionsTest, FadeAndTintReachTheirValues) {
  node->setOpacity(0);
  node->runAction(FadeIn::create(1));
  node->runAction(TintTo::create(0.5f, 10, 20, 30));
  advance(0.5f);
  EXPECT_NEAR(node->getOpacity(), 128, 2);
  EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
  advance(0.5f);
  EXPECT_EQ(node->getOpacity(), 255);
  node->runAction(FadeOut::create(0.25f));
  advance(0.25f);
  EXPECT_EQ(node->getOpacity(), 0);
}

// Time spent outside the scene does not count: half a second moves the node nowhere, and the move
// starts once the node is added.
TEST_F(ActionsTest, ActionsOfANodeNotOnScreenWaitUntilItIs) {
  Node* offstage = Node::create();
  offstage->setPosition(0, 0);
  offstage->runAction(MoveBy::create(1, Vec2(50, 0)));
  advance(0.5f);
  EXPECT_EQ(offstage->getPositionX(), 0);
  scene->addChild(offstage);
  advance(1);
  EXPECT_EQ(offstage->getPositionX(), 50);
}

TEST_F(ActionsTest, MissingInnerActionsAreLoggedNotFollowed) {
  EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
  EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
  std::string calls;
  // A null in the middle of the list ends it there, just as the closing nullptr does: the call
  // before it runs and the one after it is dropped.
  Sequence* s = Sequence::create(CallFunc::create([&] { calls += 'a'; }), static_cast<FiniteTimeAction*>(nullptr),
                                 CallFunc::create([&] { calls += 'b'; }), nullptr);
  node->runAction(s);
  tick();
  EXPECT_EQ(calls, "a");
  EXPECT_TRUE(logged("missing action"));
}

}  // namespace

namespace {

// Four 16 x 16 frames lie side by side on one 64 x 16 texture, and the tests follow an animation
// by asking which of them the sprite shows. All the pixels are white, so the frames differ only in
// their place on the texture.
class AnimateTest : public engine_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scene = runScene(Scene::create());
    std::vector<uint32_t> pixels(64 * 16, 0xffffffffu);
    texture = Texture2D::create();
    texture->initWithData(pixels.data(), pixels.size() * 4, 64, 16);
    for (int i = 0; i < 4; ++i)
      frames.push_back(SpriteFrame::createWithTexture(texture.get(), Rect(16.0f * float(i), 0, 16, 16)));
  }
  // Gives the index of the frame on show, or -1 when it is none of the four.
  int shownFrame(Sprite* sprite) const {
    for (size_t i = 0; i < frames.size(); ++i)
      if (sprite->isFrameDisplayed(frames[i].get())) return static_cast<int>(i);
    return -1;
  }
  Scene* scene = nullptr;
  RefPtr<Texture2D> texture;
  std::vector<RefPtr<SpriteFrame>> frames;
};

// Three frames of 0.1 s played twice take 0.6 s, which the 40 ticks have to outlast. The sprite
// starts on frame 3, which is not in the animation, and only changes are recorded, so the list
// shows the order without depending on how many ticks each frame lasts.
TEST_F(AnimateTest, FramesFollowTheirDelaysForEveryLoopAndEndOnTheLast) {
  Animation* animation = Animation::createWithSpriteFrames({frames[0].get(), frames[1].get(), frames[2].get()}, 0.1f, 2);
  Sprite* sprite = Sprite::createWithSpriteFrame(frames[3].get());
  scene->addChild(sprite);
  sprite->runAction(Animate::create(animation));
  std::vector<int> seen;
  for (int i = 0; i < 40; ++i) {
    tick();
    if (seen.empty() || seen.back() != shownFrame(sprite)) seen.push_back(shownFrame(sprite));
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoringTheOriginalFrameAndRunningForEver) {
  Animation* animation = Animation::createWithSpriteFrames({frames[0].get(), frames[1].get()}, 0.25f, 1);
  // The two frames last 0.5 s together. At 0.3 s the second one shows; at 0.6 s the animation is
  // over and the sprite is back on frame 3, which it had before.
  animation->setRestoreOriginalFrame(true);
  Sprite* sprite = Sprite::createWithSpriteFrame(frames[3].get());
  scene->addChild(sprite);
  sprite->runAction(Animate::create(animation));
  advance(0.3f);
  EXPECT_EQ(shownFrame(sprite), 1);
  advance(0.3f);
  EXPECT_EQ(shownFrame(sprite), 3);

  Animation* walk = Animation::createWithSpriteFrames({frames[0].get(), frames[1].get()}, 0.25f, 1);
  Action* forever = sprite->runAction(RepeatForever::create(Animate::create(walk)));
  forever->setTag(0);
  // A pass takes 0.5 s, so 1.1 s is two passes and 0.1 s into the third, back on the first frame.
  advance(1.1f);  // four and a bit frames
  EXPECT_EQ(shownFrame(sprite), 0);
  sprite->stopActionByTag(0);

  // A plain node has no frame to change: the animation must report that in the log and do no harm.
  Node* notASprite = Node::create();
  scene->addChild(notASprite);
  notASprite->runAction(Animate::create(Animation::createWithSpriteFrames({frames[0].get()}, 0.1f)));
  advance(1);
  EXPECT_TRUE(logged("not a sprite"));
}

}  // namespace
