// The Director: scene changes, the frame tick, pause, the exit hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/app/Application.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/MainThreadQueue.h"
#include "support/GameTest.h"

using namespace engine;

namespace {

// A scene that writes its life to a shared log and notes its own end.
struct LoggedScene : Scene {
  // The tests own what log and destroyed point to, so both must outlive the scene; destroyed may
  // stay null when a test doesn't care about the end.
  std::string* log = nullptr;
  std::string id;
  bool* destroyed = nullptr;
  static LoggedScene* make(std::string* log, const std::string& id, bool* destroyed = nullptr) {
    auto* s = createNode<LoggedScene>();
    s->log = log;
    s->id = id;
    s->destroyed = destroyed;
    return s;
  }
  // Sets the flag at the moment of freeing, so a test can tell a scene that was merely left from
  // one that is gone.
  ~LoggedScene() override {
    if (destroyed) *destroyed = true;
  }
  // The mark is written after the base class has entered, while onExit and cleanup write theirs
  // before the base class runs. Each mark ends in a space, so a whole life reads "+menu -menu
  // ~menu ".
  void onEnter() override {
    Scene::onEnter();
    *log += "+" + id + " ";
  }
  void onExit() override {
    *log += "-" + id + " ";
    Scene::onExit();
  }
  void cleanup() override {
    *log += "~" + id + " ";
    Scene::cleanup();
  }
};

// Just answers true to isTransition. It neither holds nor exits the scene before it, which lets
// the input test see what the Director does by itself.
struct FakeTransition : Scene {
  bool isTransition() const override { return true; }
};

class DirectorTest : public engine_test::GameTest {
 protected:
  std::string log;  // outlives the scenes, which the fixture's reset leaves
};

TEST_F(DirectorTest, ScreenIsTheDesignSizeStretchedOverTheFrame) {
  EXPECT_EQ(director()->getWinSize(), Size(1024, 614));
  EXPECT_EQ(director()->getVisibleSize(), Size(1024, 614));
  EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));
  // The two axes scale separately: 2048 / 1024 is 2, while 1536 / 614 is about 2.5. Frame y runs
  // down and design y runs up, so the frame's top left (0, 0) becomes (0, 614) and its middle
  // (1024, 768) becomes (512, 307).
  director()->setFrameSize(2048, 1536);
  EXPECT_EQ(director()->getWinSize(), Size(1024, 614));
  EXPECT_EQ(director()->convertFramePointToDesign(Vec2(0, 0)), Vec2(0, 614));
  EXPECT_EQ(director()->convertFramePointToDesign(Vec2(1024, 768)), Vec2(512, 307));
  EXPECT_EQ(Scene::create()->getContentSize(), Size(1024, 614));
}

TEST_F(DirectorTest, TheSceneChangesAtTheNextTickAlsoFromACallbackOfTheSceneLeft) {
  bool menuGone = false;
  LoggedScene* menu = LoggedScene::make(&log, "menu", &menuGone);
  runScene(menu);
  int menuTicks = 0;
  menu->schedule([&menuTicks](float) { ++menuTicks; }, "t");
  menu->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                     // The second call supersedes this one before a tick could
                                     // show it. The dropped scene is cleaned up without ever
                                     // entering, hence "~skipped " with no "+" or "-" mark.
                                     director()->replaceScene(LoggedScene::make(&log, "skipped"));
                                     director()->replaceScene(LoggedScene::make(&log, "job"));
                                   }),
                                   nullptr));
  advance(0.5f);
  EXPECT_EQ(runningScene(), menu);  // still on screen for the rest of this frame
  EXPECT_EQ(log, "+menu ~skipped ");
  // Taken before the swap. The tick must change scenes before it runs the scheduler, or menu's
  // callback would count once more.
  int ticksAtSwap = menuTicks;
  tick();
  EXPECT_EQ(log, "+menu ~skipped -menu ~menu +job ");
  // From here the menu pointer dangles; the test reads just the flag and the counter, which are
  // its own.
  EXPECT_TRUE(menuGone);
  EXPECT_EQ(menuTicks, ticksAtSwap);
  auto* job = static_cast<LoggedScene*>(runningScene());
  EXPECT_EQ(job->id, "job");
}

TEST_F(DirectorTest, APushedSceneKeepsTheOneBelowForPop) {
  LoggedScene* below = LoggedScene::make(&log, "below");
  runScene(below);
  int ticks = 0;
  below->schedule([&ticks](float) { ++ticks; }, "t");
  director()->pushScene(LoggedScene::make(&log, "above"));
  tick();
  // Counted after the tick that makes the push take effect, so a last call on the way out would
  // not spoil the comparison.
  const int ticksAbove = ticks;
  advance(0.5f);
  EXPECT_EQ(ticks, ticksAbove);
  director()->popScene();
  tick();
  // The covered scene exits without "~below", so its schedule survives and counts again after the
  // pop. The popped scene is cleaned up before the lower one re-enters.
  EXPECT_EQ(log, "+below -below +above -above ~above +below ");
  advance(0.5f);
  EXPECT_GT(ticks, ticksAbove);
  // Popping the last scene calls the exit hook at once, with no tick in between.
  director()->popScene();
  EXPECT_EQ(exitCalls(), 1);  // nothing left to show
}

TEST_F(DirectorTest, PausedTicksStandStillAndTheFirstDeltaAfterResumeIsZero) {
  Scene* scene = runScene(Scene::create());
  std::vector<float> deltas;
  scene->schedule([&deltas](float dt) { deltas.push_back(dt); }, "t");
  tick();
  director()->pause();
  EXPECT_TRUE(director()->isPaused());
  advance(1);
  EXPECT_EQ(deltas.size(), 1u);
  director()->resume();
  // The half second is swallowed: this tick delivers 0, and the next one a normal frame. The three
  // deltas are thus the one before the pause, 0 and kFrame.
  tick(0.5f);  // time spent in the background
  tick();
  ASSERT_EQ(deltas.size(), 3u);
  EXPECT_EQ(deltas[1], 0.0f);
  EXPECT_EQ(deltas[2], GameTest::kFrame);
}

TEST_F(DirectorTest, ATickRunsTheQueueThenTheSceneChangeThenTheSchedulerThenDraws) {
  struct Drawn : Scene {
    std::string* log = nullptr;
    void draw(Renderer*, const AffineTransform&) override { *log += "draw "; }
  };
  Drawn* scene = createNode<Drawn>();
  scene->log = &log;
  scene->schedule([this](float) { log += "update "; }, "t");
  director()->runWithScene(scene);
  // Running the queue after the scene change would find a running scene and write "queue? ", so
  // the text proves the order as well as the call.
  MainThreadQueue::getInstance().post([&] { log += director()->getRunningScene() ? "queue? " : "queue "; });
  tick();
  EXPECT_EQ(log, "queue update draw ");
  EXPECT_EQ(director()->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, EndCallsTheExitHook) {
  director()->end();
  director()->end();
  EXPECT_EQ(exitCalls(), 2);
}

TEST_F(DirectorTest, InputIsIgnoredWhileATransitionRuns) {
  // The reference keeps the old scene alive after it has been replaced, so isRunning can still be
  // asked at the end.
  RefPtr<Scene> scene = runScene(Scene::create());
  int touches = 0, keys = 0;
  auto* touch = EventListenerTouchOneByOne::create();
  touch->onTouchBegan = [&touches](Touch*, Event*) {
    ++touches;
    return true;
  };
  auto* key = EventListenerKeyboard::create();
  key->onKeyReleased = [&keys](EventKeyboard::KeyCode, Event*) { ++keys; };
  // Fixed priorities tie the listeners to no node, so they outlast both scene changes and silence
  // can't be blamed on a scene that left.
  director()->getEventDispatcher()->addEventListenerWithFixedPriority(touch, -1);
  director()->getEventDispatcher()->addEventListenerWithFixedPriority(key, -1);

  director()->replaceScene(createNode<FakeTransition>());
  // True as soon as the transition is requested, so the first tap is dropped before the swap and
  // the second after it.
  EXPECT_TRUE(director()->isTransitioning());
  tap(10, 10);
  pressBack();
  tick();
  tap(10, 10);
  EXPECT_EQ(touches, 0);
  EXPECT_EQ(keys, 0);
  EXPECT_TRUE(scene->isRunning());  // the transition, not the Director, leaves it

  director()->replaceScene(Scene::create());
  tick();
  EXPECT_FALSE(director()->isTransitioning());
  tap(10, 10);
  pressBack();
  EXPECT_EQ(touches, 1);
  EXPECT_EQ(keys, 1);
}

TEST_F(DirectorTest, ResetLeavesTheRunningSceneProperly) {
  bool gone = false;
  runScene(LoggedScene::make(&log, "s", &gone));
  director()->reset();
  EXPECT_EQ(log, "+s -s ~s ");
  EXPECT_TRUE(gone);
  EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, TheApplicationIsASingleInstance) {
  struct Game : Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
  };
  EXPECT_EQ(Application::getInstance(), nullptr);
  {
    // The instance is registered for the lifetime of this object; the inner block ends it so the
    // null check below can follow.
    Game game;
    EXPECT_EQ(Application::getInstance(), &game);
    game.setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
  }
  EXPECT_EQ(Application::getInstance(), nullptr);
}

}  // namespace
