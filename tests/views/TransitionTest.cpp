#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/TransitionPageTurn.h"
#include "tests/views/ViewFixtures.h"

using namespace engine;
using namespace views_test;

namespace {

using Journal = std::vector<std::string>;

// A scene in one colour that writes down its life-cycle calls and the taps it gets.
class Page : public Scene {
 public:
  Page(std::string name, Journal* journal, const Color3B& color)
      : _name(std::move(name)), _journal(journal), _color(color) {}
  bool init() override {
    if (!Scene::init()) return false;
    addChild(LayerColor::create(Color4B(_color, 255)));
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch*, Event*) {
      note("tap");
      return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
  }
  void onEnter() override {
    note("onEnter");
    Scene::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    note("onEnterTransitionDidFinish");
    Scene::onEnterTransitionDidFinish();
  }
  void onExitTransitionDidStart() override {
    note("onExitTransitionDidStart");
    Scene::onExitTransitionDidStart();
  }
  void onExit() override {
    note("onExit");
    Scene::onExit();
  }
  void cleanup() override {
    note("cleanup");
    Scene::cleanup();
  }

 private:
  void note(const std::string& what) { _journal->push_back(_name + "." + what); }
  std::string _name;
  Journal* _journal;
  Color3B _color;
};

class TransitionTest : public engine_test::GameTest {
 protected:
  Page* page(const std::string& name, const Color3B& color) {
    return createNode<Page>(name, &journal, color);
  }
  // Red page A on screen, journal cleared.
  Page* showA() {
    Page* a = page("A", kRed);
    runScene(a);
    journal.clear();
    return a;
  }
  int count(const std::string& entry) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
  }

  Journal journal;
};

struct TransitionCase {
  const char* name;
  std::function<TransitionScene*(float, Scene*)> make;
};

const TransitionCase kTransitions[] = {
    {"fade", [](float t, Scene* s) -> TransitionScene* { return TransitionFade::create(t, s); }},
    {"page_turn", [](float t, Scene* s) -> TransitionScene* { return TransitionPageTurn::create(t, s, false); }},
    {"page_turn_back", [](float t, Scene* s) -> TransitionScene* { return TransitionPageTurn::create(t, s, true); }},
};

class EveryTransition : public TransitionTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(EveryTransition, HandsTheSceneOverOnceAtTheEndWithTheCallsInOrder) {
  RefPtr<Page> a = showA();
  RefPtr<Page> b = page("B", kBlue);
  TransitionScene* t = GetParam().make(1.0f, b);
  ASSERT_NE(t, nullptr);
  director()->replaceScene(t);
  tick();
  EXPECT_EQ(runningScene(), t);
  EXPECT_TRUE(director()->isTransitioning());
  EXPECT_EQ(journal, (Journal{"A.onExitTransitionDidStart", "B.onEnter"}));
  EXPECT_TRUE(b->isRunning()) << "the incoming scene enters at the start";

  advance(0.5f);
  EXPECT_EQ(runningScene(), t);
  advance(0.5f - GameTest::kFrame);
  EXPECT_EQ(runningScene(), t) << "still turning";
  tick();  // the last frame draws the end
  EXPECT_TRUE(isColor(pixelAt(100, 100), kBlue));
  EXPECT_TRUE(isColor(pixelAt(1000, 600), kBlue));
  tick();  // and the next one hands over
  EXPECT_EQ(runningScene(), b.get());
  EXPECT_FALSE(director()->isTransitioning());
  EXPECT_EQ(journal, (Journal{"A.onExitTransitionDidStart", "B.onEnter", "A.onExit",
                              "B.onEnterTransitionDidFinish", "A.cleanup"}));
  EXPECT_FALSE(a->isRunning());

  advance(1.0f);
  EXPECT_EQ(count("B.onEnter"), 1);
  EXPECT_EQ(count("B.onEnterTransitionDidFinish"), 1);
  EXPECT_EQ(count("A.onExit"), 1);
  EXPECT_TRUE(isColor(pixelAt(512, 307), kBlue));
}

TEST_P(EveryTransition, InputIsOffWhileItRuns) {
  showA();
  RefPtr<Page> b = page("B", kBlue);
  director()->replaceScene(GetParam().make(0.5f, b));
  tap(512, 307);  // before it even started
  tick();
  tap(512, 307);
  pressBack();
  advance(0.25f);
  tap(512, 307);
  advance(0.3f);
  EXPECT_EQ(count("A.tap") + count("B.tap"), 0);
  tap(512, 307);
  EXPECT_EQ(count("B.tap"), 1);
}

TEST_P(EveryTransition, TheIncomingScenePlaysDuringIt) {
  showA();
  RefPtr<Page> b = page("B", kBlue);
  Node* mover = Node::create();
  b->addChild(mover);
  mover->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
  director()->replaceScene(GetParam().make(1.0f, b));
  advance(0.5f);
  EXPECT_NEAR(mover->getPosition().x, 50, 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryTransition, ::testing::ValuesIn(kTransitions),
                         [](const ::testing::TestParamInfo<TransitionCase>& info) { return info.param.name; });

TEST_F(TransitionTest, FadeGoesThroughItsColour) {
  showA();
  director()->replaceScene(TransitionFade::create(2.0f, page("B", kBlue), kWhite));
  advance(0.5f);
  Color4B quarter = pixelAt(512, 307);
  EXPECT_GT(quarter.r, 200);
  EXPECT_GT(quarter.g, 100) << "red halfway to white";
  EXPECT_LT(quarter.g, 160);
  advance(0.5f);
  EXPECT_TRUE(isColor(pixelAt(512, 307), kWhite, 12)) << "all colour at the midpoint";
  advance(0.5f);
  Color4B threeQuarters = pixelAt(512, 307);
  EXPECT_GT(threeQuarters.b, 200);
  EXPECT_LT(threeQuarters.r, 160) << "blue coming out of the white";
  EXPECT_GT(threeQuarters.r, 100);
}

TEST_F(TransitionTest, FadeIsBlackByDefault) {
  showA();
  director()->replaceScene(TransitionFade::create(1.0f, page("B", kBlue)));
  advance(0.5f);
  EXPECT_TRUE(isColor(pixelAt(512, 307), kBlack, 12));
}

// Halfway through a forward turn the old page, narrowed towards the left edge, covers
// the left part; the new page shows on the right. Backwards the roles swap.
TEST_F(TransitionTest, PageTurnUncoversTheNewPageFromTheRight) {
  struct Case {
    bool backwards;
    Color3B left, right;
  } cases[] = {{false, kRed, kBlue}, {true, kBlue, kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.backwards ? "backwards" : "forwards");
    showA();
    director()->replaceScene(TransitionPageTurn::create(1.0f, page("B", kBlue), c.backwards));
    advance(0.5f);
    Color4B left = pixelAt(100, 307), right = pixelAt(1000, 307);
    // The turning page is shaded, so only its hue is checked.
    EXPECT_EQ(left.r > left.b, c.left == kRed);
    EXPECT_EQ(right.r > right.b, c.right == kRed);
    advance(1.0f);
    EXPECT_TRUE(isColor(pixelAt(100, 307), kBlue));
    EXPECT_TRUE(isColor(pixelAt(1000, 307), kBlue));
  }
}

// Pages wider than the window (a story's panning background): only the window's part of
// the turning page is squeezed into view, so the page beneath shows beside it. Page A is
// red in the window and green beyond its right edge, B blue and green beyond.
TEST_F(TransitionTest, PageTurnShowsOnlyTheWindowsPartOfAWidePage) {
  auto widePage = [this](const std::string& name, const Color3B& color) {
    Page* p = page(name, color);
    LayerColor* beyond = LayerColor::create(Color4B(kGreen, 255), 1024, 614);
    beyond->setPosition(1024, 0);
    p->addChild(beyond);
    return p;
  };
  struct Case {
    bool backwards;
    float seconds;
    float x;  // right of the fold, on the page being revealed
    Color3B revealed;
  } cases[] = {
      {false, 0.2f, 1010, kBlue}, {false, 0.5f, 800, kBlue}, {false, 0.5f, 1000, kBlue},
      {true, 0.2f, 500, kRed},    {true, 0.5f, 900, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.backwards ? "backwards" : "forwards") + " at " + std::to_string(c.seconds) + " s, x " +
                 std::to_string(c.x));
    Page* a = widePage("A", kRed);
    runScene(a);
    director()->replaceScene(TransitionPageTurn::create(1.0f, widePage("B", kBlue), c.backwards));
    advance(c.seconds);
    // The fold's shadow darkens it, so the hue is checked.
    Color4B p = pixelAt(c.x, 307);
    if (c.revealed == kBlue) {
      EXPECT_TRUE(p.b > p.g && p.b > p.r) << int(p.r) << "," << int(p.g) << "," << int(p.b);
    } else {
      EXPECT_TRUE(p.r > p.g && p.r > p.b) << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
    advance(1.0f);
  }
}

// A scene change asked for while a transition runs (a timer of the incoming scene, say)
// ends the transition early; the scene asked for is entered and the others leave.
TEST_F(TransitionTest, ReplacedMidwayEveryoneLeavesOrEntersOnce) {
  showA();
  Page* b = page("B", kBlue);
  Page* c = page("C", kGreen);
  RefPtr<Page> held(c);
  b->runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([c] {
                                  Director::getInstance()->replaceScene(c);
                                }),
                                nullptr));
  director()->replaceScene(TransitionFade::create(1.0f, b));
  advance(0.5f);
  EXPECT_EQ(runningScene(), c);
  EXPECT_TRUE(c->isRunning());
  EXPECT_EQ(count("C.onEnter"), 1);
  EXPECT_EQ(count("C.onEnterTransitionDidFinish"), 1);
  EXPECT_EQ(count("A.onExit"), 1);
  EXPECT_EQ(count("B.onExit"), 1);
  EXPECT_EQ(count("B.onEnterTransitionDidFinish"), 0);
  EXPECT_FALSE(director()->isTransitioning());
  advance(1.0f);
  EXPECT_TRUE(isColor(pixelAt(512, 307), kGreen));
  tap(512, 307);
  EXPECT_EQ(count("C.tap"), 1);
}

// A second transition started during the first takes over from the scene the first was
// bringing in.
TEST_F(TransitionTest, TransitionDuringATransitionTakesOver) {
  showA();
  Page* b = page("B", kBlue);
  RefPtr<Page> c = page("C", kGreen);
  director()->replaceScene(TransitionFade::create(1.0f, b));
  advance(0.5f);
  TransitionScene* second = TransitionPageTurn::create(1.0f, c, false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getOutScene(), b);
  director()->replaceScene(second);
  advance(1.1f);
  EXPECT_EQ(runningScene(), c.get());
  for (const char* entry : {"A.onExit", "B.onEnter", "B.onExit", "C.onEnter", "C.onEnterTransitionDidFinish"})
    EXPECT_EQ(count(entry), 1) << entry;
  EXPECT_FALSE(director()->isTransitioning());
}

// Pushed through a page turn, the old page lives on below and comes back whole.
TEST_F(TransitionTest, PushedThroughATurnThePageBelowComesBackWhole) {
  RefPtr<Page> a = showA();
  director()->pushScene(TransitionPageTurn::create(1.0f, page("B", kBlue), false));
  advance(1.1f);
  EXPECT_EQ(count("A.cleanup"), 0) << "kept for the pop";
  EXPECT_EQ(count("A.onExit"), 1);
  director()->popScene();
  tick();
  EXPECT_EQ(runningScene(), a.get());
  EXPECT_TRUE(isColor(pixelAt(100, 307), kRed));
  EXPECT_TRUE(isColor(pixelAt(1000, 307), kRed)) << "drawn at full width again";
}

TEST_F(TransitionTest, BadIncomingSceneIsRefused) {
  Page* a = showA();
  EXPECT_EQ(TransitionFade::create(1.0f, nullptr), nullptr);
  EXPECT_EQ(TransitionPageTurn::create(1.0f, a, false), nullptr) << "already on screen";
  EXPECT_TRUE(logged("TransitionScene"));
}

TEST_F(TransitionTest, ZeroDurationSwapsAtTheNextFrame) {
  showA();
  RefPtr<Page> b = page("B", kBlue);
  director()->replaceScene(TransitionFade::create(0, b));
  tick();
  tick();
  EXPECT_EQ(runningScene(), b.get());
  EXPECT_EQ(count("B.onEnter"), 1);
}

}  // namespace
