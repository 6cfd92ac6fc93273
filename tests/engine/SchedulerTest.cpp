// Timers and per-frame updates: what the jobs' schedules and the pause panel rely on.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scheduler/Scheduler.h"
#include "support/GameTest.h"

using namespace engine;

namespace {

// Drives the scheduler through a running scene and compares what fired, when, and in which order.
// Tests register callbacks under a string key on a node, or under a plain address directly on the
// scheduler, then move time with advance or tick. Local counters captured by reference record the
// firings, so they have to outlive the ticks that run those callbacks.
class SchedulerTest : public engine_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scene = runScene(Scene::create());
  }
  // The returned pointer is borrowed: the scene holds the node through addChild, so use it only
  // while the node stays attached.
  Node* addNode() {
    Node* n = Node::create();
    scene->addChild(n);
    return n;
  }
  Scheduler* scheduler() { return director()->getScheduler(); }
  Scene* scene = nullptr;
};

TEST_F(SchedulerTest, ReschedulingOnlyChangesTheIntervalAndKeepsTheTimeCounted) {
  Node* node = addNode();
  std::vector<double> firedAt;
  auto record = [&](float) { firedAt.push_back(elapsed()); };
  node->schedule(record, 1.0f, "fire");
  advance(0.6f);
  node->schedule(record, 0.8f, "fire");  // 0.6 s counted already
  advance(0.5f);
  ASSERT_EQ(firedAt.size(), 1u);
  // With 0.6 s already counted, the new 0.8 s interval needs only 0.2 s more. A count restarted by
  // the second schedule would fire at 1.4, and an unchanged interval at 1.0.
  EXPECT_NEAR(firedAt[0], 0.8, GameTest::kFrame);
  advance(0.8f);
  ASSERT_EQ(firedAt.size(), 2u);
  EXPECT_NEAR(firedAt[1], 1.6, GameTest::kFrame);

  // From inside its own callback as well.
  std::vector<double> water;
  // The clock already stands near 1.9 s here, so the second half measures from its own start.
  const double start = elapsed();
  node->schedule(
      [&](float) {
        water.push_back(elapsed() - start);
        // The empty callback is not taken over: water still receives three entries, so only the
        // interval changes under an existing key. The first firing comes at 0.1, the next ones
        // 0.25 apart at 0.35 and 0.6, and a fourth would be due at 0.85, after the 0.7 s run.
        node->schedule([](float) {}, 0.25f, "water");
      },
      0.1f, "water");
  advance(0.7f);
  ASSERT_EQ(water.size(), 3u);
  EXPECT_NEAR(water[0], 0.1, GameTest::kFrame);
  EXPECT_NEAR(water[1], 0.35, GameTest::kFrame);
  EXPECT_NEAR(water[2], 0.6, GameTest::kFrame);
}

TEST_F(SchedulerTest, TimersGetTheirRealElapsedTime) {
  struct Case {
    const char* name;
    float interval;
    std::vector<float> ticks;
    std::vector<float> expected;  // the dt of each firing
  };
  // In the late case 0.3 + 0.3 passes 0.5, and the one firing reports the full 0.6. In the
  // long-tick case 0.35 gives three firings of 0.1 and leaves 0.05, which joins the next 0.06 to
  // make one firing of 0.11. Interval 0 fires on every tick with that tick's own dt.
  const Case cases[] = {
      {"every 0.5 s at 60 frames a second", 0.5f, std::vector<float>(60, GameTest::kFrame), {0.5f, 0.5f}},
      {"a late frame", 0.5f, {0.3f, 0.3f, 0.3f}, {0.6f}},
      {"several due in one long tick", 0.1f, {0.35f, 0.06f}, {0.1f, 0.1f, 0.1f, 0.11f}},
      {"every tick", 0, {0.01f, 0.02f}, {0.01f, 0.02f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = addNode();
    std::vector<float> got;
    node->schedule([&got](float dt) { got.push_back(dt); }, c.interval, "t");
    for (float dt : c.ticks) tick(dt);
    // This has to stop the test on a mismatch, because the loop below indexes expected by the size
    // of got.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << "firing " << i;
    // The callback refers to this pass's got, so its node leaves the scene before the next case
    // ticks.
    node->removeFromParent();
  }
}

TEST_F(SchedulerTest, RepeatAndDelayCountFirings) {
  Node* node = addNode();
  std::vector<double> firedAt;
  // The arguments are interval, repeat count and delay. The delay replaces the first interval, and
  // a repeat of 2 means two firings after the first: 1.0, 1.5 and 2.0.
  node->schedule([&](float) { firedAt.push_back(elapsed()); }, 0.5f, 2, 1.0f, "thief");
  int once = 0;
  node->scheduleOnce([&](float) { ++once; }, 0.25f, "once");
  // Four seconds leave ample room for a fourth firing, which would show up in the count.
  advance(4);
  ASSERT_EQ(firedAt.size(), 3u);
  EXPECT_NEAR(firedAt[0], 1.0, GameTest::kFrame);
  EXPECT_NEAR(firedAt[1], 1.5, GameTest::kFrame);
  EXPECT_NEAR(firedAt[2], 2.0, GameTest::kFrame);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(node->isScheduled("thief"));
  EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(SchedulerTest, UnschedulingFromInsideACallbackIsSafe) {
  Node* node = addNode();
  Node* other = addNode();
  int calls = 0, otherCalls = 0, updates = 0;
  node->schedule(
      [&](float) {
        // The third call removes the very timer that is running and, in the same tick, the timers
        // of another node that are still waiting for their turn.
        if (++calls == 3) {
          node->unschedule("self");
          other->unscheduleAllCallbacks();
        }
      },
      "self");
  other->schedule([&](float) { ++otherCalls; }, "other");
  // The address of updates is the key of this registration and its value is the counter. The
  // callback drops itself during its first run, so one second of frames still counts 1.
  scheduler()->scheduleUpdate(
      [&](float) {
        ++updates;
        scheduler()->unscheduleUpdate(&updates);
      },
      &updates, 0, false);
  advance(1);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(otherCalls, 2);  // the third firing came after the unschedule in the same tick
  EXPECT_EQ(updates, 1);
}

// pauseAllTargets returns the targets it stopped, and a target paused earlier is not among them.
// Handing back that set therefore resumes the others and leaves pausedBefore still.
TEST_F(SchedulerTest, PauseAllTargetsAndResumeExactlyThatSet) {
  Node* playing = addNode();
  Node* pausedBefore = addNode();
  Node* moving = addNode();
  int playingTicks = 0, pausedTicks = 0;
  playing->schedule([&](float) { ++playingTicks; }, "play");
  pausedBefore->schedule([&](float) { ++pausedTicks; }, "plant");
  pausedBefore->pause();
  moving->setPosition(0, 0);
  // The move lasts 2 s but runs for only about 1 s in this test, so it is still under way after
  // the resume and x can grow past the paused value.
  moving->runAction(MoveBy::create(2, Vec2(100, 0)));
  int skeletonTicks = 0;
  // Only the address matters: a target of scheduleUpdate need not be a node.
  int skeleton = 0;
  scheduler()->scheduleUpdate([&](float) { ++skeletonTicks; }, &skeleton, 0, false);

  advance(0.5f);
  std::set<void*> paused = scheduler()->pauseAllTargets();
  EXPECT_EQ(paused.count(pausedBefore), 0u);
  EXPECT_EQ(paused.count(playing), 1u);
  EXPECT_EQ(paused.count(&skeleton), 1u);
  const int playingAtPause = playingTicks, skeletonAtPause = skeletonTicks;
  const float xAtPause = moving->getPositionX();

  // The pause panel is built after the pause and still animates.
  Node* panel = addNode();
  panel->setScale(0);
  // The action manager is itself a paused target, so an action started now does not advance. The
  // scale is still 0 after 1 s, although the action lasts 0.2 s.
  panel->runAction(ScaleTo::create(0.2f, 1));
  advance(1);
  EXPECT_EQ(playingTicks, playingAtPause);
  EXPECT_EQ(skeletonTicks, skeletonAtPause);
  EXPECT_EQ(moving->getPositionX(), xAtPause);
  EXPECT_TRUE(scheduler()->isTargetPaused(director()->getActionManager()));
  EXPECT_EQ(panel->getScale(), 0);  // actions are one target: all of them stand still

  scheduler()->resumeTargets(paused);
  advance(0.5f);
  EXPECT_GT(playingTicks, playingAtPause);
  EXPECT_GT(skeletonTicks, skeletonAtPause);
  EXPECT_GT(moving->getPositionX(), xAtPause);
  EXPECT_EQ(pausedTicks, 0);
  EXPECT_TRUE(scheduler()->isTargetPaused(pausedBefore));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityAfterTheActions) {
  std::string order;
  Node* node = addNode();
  node->setPosition(0, 0);
  node->runAction(Place::create(Vec2(1, 1)));
  int a = 0, b = 0, c = 0;
  scheduler()->scheduleUpdate([&](float) { order += 'b'; }, &b, 5, false);
  // Writes '?' unless Place has already moved the node to x = 1, so the letter proves both the
  // position in the order and that actions ran first.
  scheduler()->scheduleUpdate([&](float) { order += node->getPositionX() == 1 ? 'a' : '?'; }, &a, -1, false);
  // Shares priority 5 with b and is registered later, so ties have to keep the order of
  // registration.
  scheduler()->scheduleUpdate([&](float) { order += 'c'; }, &c, 5, false);
  tick();
  EXPECT_EQ(order, "abc");
}

// Updates that change the list of updates from inside a tick: the change shows from the
// next tick on, in priority order, and never skips or repeats an update in between.
TEST_F(SchedulerTest, UpdatesChangedFromInsideATickTakeEffectFromTheNextOne) {
  struct Case {
    const char* name;
    std::function<void(Scheduler*, std::string&, int* targets)> act;  // run by 'a' in its first tick
    const char* expected;  // two ticks, '|' between
  };
  // Captures order by reference and the letter by value, so the string must outlive the
  // registration.
  auto mark = [](std::string& order, char c) { return [&order, c](float) { order += c; }; };
  // Each case starts with a and b at priority 0 and c at 1. Additions wait for the second tick,
  // but dropping or replacing a later update already shows in the first: "ac" and "aBc".
  const Case cases[] = {
      {"a new update before the caller",
       [mark](Scheduler* s, std::string& o, int* t) { s->scheduleUpdate(mark(o, 'x'), &t[3], -5, false); },
       "abc|xabc"},
      {"a new update after the others",
       [mark](Scheduler* s, std::string& o, int* t) { s->scheduleUpdate(mark(o, 'x'), &t[3], 9, false); },
       "abc|abcx"},
      {"a later update dropped", [](Scheduler* s, std::string&, int* t) { s->unscheduleUpdate(&t[1]); },
       "ac|ac"},
      {"the caller dropped and scheduled anew",
       [mark](Scheduler* s, std::string& o, int* t) {
         // The old entry goes and the new one takes priority 7. It must not run in the current
         // tick, so the first tick stays "abc" and the second ends with 'A'.
         s->unscheduleUpdate(&t[0]);
         s->scheduleUpdate(mark(o, 'A'), &t[0], 7, false);
       },
       "abc|bcA"},
      {"a new update dropped in the same tick",
       [mark](Scheduler* s, std::string& o, int* t) {
         s->scheduleUpdate(mark(o, 'x'), &t[3], -5, false);
         s->unscheduleUpdate(&t[3]);
       },
       "abc|abc"},
      {"a later update's callback replaced",
       [mark](Scheduler* s, std::string& o, int* t) { s->scheduleUpdate(mark(o, 'B'), &t[1], 0, false); },
       "aBc|aBc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string order;
    // The addresses are the keys for a, b, c and the extra update x; the values are not used.
    int targets[4] = {};
    bool acted = false;
    scheduler()->scheduleUpdate(
        [&](float) {
          order += 'a';
          if (!acted) c.act(scheduler(), order, targets);
          acted = true;
        },
        &targets[0], 0, false);
    scheduler()->scheduleUpdate(mark(order, 'b'), &targets[1], 0, false);
    scheduler()->scheduleUpdate(mark(order, 'c'), &targets[2], 1, false);
    tick();
    order += '|';
    tick();
    EXPECT_EQ(order, c.expected);
    // Clears all four keys, even those a case never used or already dropped, because the callbacks
    // refer to locals of this pass.
    for (int& t : targets) scheduler()->unscheduleUpdate(&t);
  }
}

TEST_F(SchedulerTest, ScheduleUpdateCallsTheNodesUpdate) {
  struct Counter : Node {
    int updates = 0;
    float time = 0;
    void update(float dt) override {
      ++updates;
      time += dt;
    }
  };
  // The RefPtr keeps the node alive while it has no parent. The update is registered in that state
  // and starts to run once the node joins the running scene.
  RefPtr<Counter> counter = createNode<Counter>();  // not owned by a parent at first
  counter->scheduleUpdate();
  advance(0.5f);
  EXPECT_EQ(counter->updates, 0);  // not on screen yet
  scene->addChild(counter);
  advance(0.5f);
  // Half a second is 30 frames, all of them after addChild; the earlier half second adds nothing.
  EXPECT_EQ(counter->updates, 30);
  EXPECT_NEAR(counter->time, 0.5f, 1e-5f);
  counter->unscheduleUpdate();
  advance(0.5f);
  EXPECT_EQ(counter->updates, 30);
}

}  // namespace
