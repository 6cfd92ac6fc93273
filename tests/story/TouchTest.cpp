// Touches on a shown page: taps, reactions, drags and drops, the light switch, swipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "StoryTest.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace story_test {
namespace {

using engine::Vec2;

class TouchTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    engine::KeyValueStore::getInstance().setBoolForKey("isStoryTutorial", true);
    Util::getInstance()->isBackSound = true;
    for (const char* name : {"back2.png", "mibble", "zoka", "apple.png", "lamp.png"}) copyDemoFiles(name);
  }
  // Page 1 of a story of two pages of our own, started and shown.
  StoryScene* play(const std::string& keys) {
    writeOwnFile("story2_data.json", R"({"total": 2, "narrTime": [0], "back": "back2.png"})");
    StoryScene* page = ownPage(std::string(R"({"total": 2, "narrTime": [0], "back": "back2.png", )") + keys + "}");
    page->startScene();
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(page);
    runScene(scene);
    advance(0.2f);
    return page;
  }
  bool listed(StoryScene* page, engine::Node* node) const {
    return std::any_of(page->tapChars.begin(), page->tapChars.end(), [&](const auto& c) { return c.get() == node; });
  }
  void swipe(float fromX, float toX, float seconds) {
    touchDown(fromX, 300);
    int frames = std::max(1, int(seconds * 60 + 0.5f));
    for (int i = 1; i <= frames; ++i) {
      tick();
      touchMove(fromX + (toX - fromX) * float(i) / float(frames), 300);
    }
    touchUp(toX, 300);
  }
};

// Two characters that overlap at (300, 300); the later one in the list is mibble.
const char* const kPair = R"("char": {
    "0": {"name": "zoka", "x": 300, "y": 400, "z": 1, "first": "idle", "firstVar": -1, "second": "happy", "secondVar": 0},
    "1": {"name": "mibble", "x": 300, "y": 400, "z": 2, "first": "idle", "firstVar": -1, "second": "%s", "secondVar": %d}})";

std::string pair(const char* second, int mode) {
  char buf[512];
  std::snprintf(buf, sizeof buf, kPair, second, mode);
  return buf;
}

TEST_F(TouchTest, ATapReactsByPlayMode) {
  struct Case {
    int mode;
    int tag;      // mibble's tag right after the tap
    bool stays;   // still in the tap list
  };
  const Case cases[] = {{0, 1, true}, {1, 0, false}, {2, 1, true}, {3, 0, false},
                        {4, 0, false}, {5, 0, false}, {6, 1, true}, {7, 0, true}, {9, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    StoryScene* page = play(pair("happy", c.mode));
    engine::SkeletonAnimation* mibble = page->tapChars.at(1).get();
    clearSounds();
    tap(300, 300);
    EXPECT_EQ(mibble->getTag(), c.tag);
    EXPECT_EQ(listed(page, mibble), c.stays);
    EXPECT_TRUE(played("story0_5_en/mibble.mp3"));
    EXPECT_EQ(page->tapChars.at(0)->getTag(), 0);  // only the later one reacts
    page->destroy();
  }
}

TEST_F(TouchTest, BusyOrSilentCharactersLetTheTapThrough) {
  StoryScene* page = play(pair("", 0));  // mibble has no tap reaction
  tap(300, 300);
  EXPECT_EQ(page->tapChars.at(0)->getTag(), StoryScene::CHAR_BUSY);
  advance(0.2f);
  clearSounds();
  tap(300, 300);  // zoka is busy now
  EXPECT_TRUE(played("sound/game_base_5.mp3"));
  advance(0.2f);
  clearSounds();
  tap(800, 100);  // nothing there
  EXPECT_TRUE(played("sound/game_base_5.mp3"));
}

TEST_F(TouchTest, TheTouchLock) {
  StoryScene* page = play(pair("happy", 0));
  tap(800, 100);
  advance(0.05f);
  tap(300, 300);
  EXPECT_EQ(page->tapChars.at(1)->getTag(), 0);  // refused
  advance(0.1f);
  tap(300, 300);
  EXPECT_EQ(page->tapChars.at(1)->getTag(), 1);
}

TEST_F(TouchTest, Swipes) {
  struct Case {
    float dx, seconds;
    bool turns;
  };
  for (Case c : {Case{-100, 0.1f, true}, Case{-100, 0.2f, false}, Case{-60, 0.02f, false}, Case{100, 0.1f, false}}) {
    SCOPED_TRACE(c.dx);
    StoryScene* page = play(R"("music": 0)");
    swipe(500, 500 + c.dx, c.seconds);
    EXPECT_EQ(page->pageChanging, c.turns);
    page->destroy();
  }
}

TEST_F(TouchTest, TouchAreasAnswerForTheCharacters) {
  StoryScene* page = play(pair("happy", 0) + R"(, "touch": {
      "0": {"index": 1, "action": "jump", "actionVar": 1, "left": 600, "right": 800, "top": 100, "bottom": 300}})");
  engine::SkeletonAnimation* mibble = page->tapChars.at(1).get();
  clearSounds();
  tap(300, 300);  // on mibble, outside the area
  EXPECT_EQ(mibble->getTag(), 0);
  EXPECT_TRUE(played("sound/game_base_5.mp3"));
  advance(0.2f);
  tap(700, 400);  // inside: mibble leaves, and the area with it
  EXPECT_FALSE(listed(page, mibble));
  EXPECT_TRUE(page->touchAreas.empty());
}

TEST_F(TouchTest, ADropThatMissesComesBack) {
  StoryScene* page = play(pair("happy", 0) + R"(, "sprite": {"0": {"name": "apple.png", "x": 100, "y": 100, "z": 5,
      "drag": {"target": 1, "charData": [2], "action": "jump", "actionVar": 0}}})");
  engine::Node* apple = page->dragNodes.at(0).get();
  const Vec2 home = apple->getPosition();
  clearSounds();
  drag(home, Vec2(800, 100));
  EXPECT_EQ(apple->getPosition(), home);
  EXPECT_TRUE(played("sound/game_base_5.mp3"));
  advance(0.2f);
  clearSounds();
  drag(home, Vec2(300, 300));
  EXPECT_EQ(page->tapChars.at(1)->getTag(), StoryScene::CHAR_BUSY);
  EXPECT_FALSE(played("sound/game_base_5.mp3"));
  EXPECT_TRUE(page->dragNodes.empty());  // it stays where it was dropped
  EXPECT_NE(apple->getPosition(), home);
}

TEST_F(TouchTest, EveryEffectFollowsTheSoundSwitch) {
  // A walker with a step sound, a character that answers a tap, a drag item with a sound.
  const std::string keys = R"("char": {
      "0": {"name": "mibble", "x": 300, "y": 400, "z": 2, "first": "idle", "firstVar": -1, "second": "happy", "secondVar": 0},
      "1": {"name": "zoka", "x": 900, "y": 150, "z": 1, "first": "idle", "firstVar": -1,
            "runX": 20, "runY": 0, "runDelay": 0.5, "runTime": 0.1, "runEffect": "bird.mp3"}},
    "sprite": {"0": {"name": "apple.png", "x": 100, "y": 100, "z": 5,
      "drag": {"effect": "key", "target": 1, "charData": [1], "action": "jump", "actionVar": 0}}})";
  for (const char* name : {"bird.mp3", "key"}) copyDemoFiles(name);
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    Util::getInstance()->isBackSound = on;
    clearSounds();
    StoryScene* page = play(keys);
    advance(0.5f);
    tap(300, 300);
    advance(0.2f);
    const Vec2 apple = page->dragNodes.at(0)->getPosition();
    drag(apple, Vec2(800, 100));  // a miss
    page->menuOptionCallback(page->optionButton);
    page->menuCancelCallback(nullptr);
    page->tableCellTouched(page->pageStrip, page->pageStrip->cellAtIndex(1));
    tick();
    advance(1.1f);
    ASSERT_NE(shown(), nullptr);
    shown()->menuHomeCallback();
    for (const char* file : {"story0_5_en/bird.mp3", "story0_5_en/mibble.mp3", "story0_5_en/key.mp3",
                             "sound/game_base_5.mp3"}) {
      EXPECT_EQ(timesPlayed(file), on ? 1 : 0) << file;
    }
    EXPECT_EQ(timesPlayed("sound/ui_base_1.mp3"), on ? 2 : 0);  // the option button, the strip
    EXPECT_EQ(timesPlayed("sound/ui_base_2.mp3"), on ? 2 : 0);  // the cancel button, the way home
    advance(3.2f);
  }
}

TEST_F(TouchTest, TheLightSwitchTwice) {
  StoryScene* page = play(pair("happy", 0) + R"(, "sprite": {"0": {"name": "lamp.png", "x": 900, "y": 300, "z": 6,
      "drag": {"targetRect": [0, 0, 10, 10], "special": 1, "charData": [2], "removeData": [1]}}})");
  engine::SkeletonAnimation* mibble = page->tapChars.at(1).get();
  engine::Dictionary* record = StoryScene::charRecord(mibble);
  const Vec2 lamp = page->dragNodes.at(0)->getPosition();
  clearSounds();
  tap(lamp);
  EXPECT_TRUE(page->lightsOff);
  EXPECT_EQ(page->dimmer->getOpacity(), 255);
  EXPECT_EQ(StoryScene::textOf(record, "first"), "idle_2");
  EXPECT_EQ(StoryScene::textOf(record, "effect"), "mibble_2");
  EXPECT_TRUE(played("sound/game_base_5.mp3"));
  EXPECT_FALSE(page->tapChars.at(0)->isVisible());  // removeData, once
  page->tapChars.at(0)->setVisible(true);
  advance(0.2f);
  tap(lamp);
  EXPECT_FALSE(page->lightsOff);
  EXPECT_EQ(page->dimmer->getOpacity(), 0);
  EXPECT_EQ(StoryScene::textOf(record, "first"), "idle");
  EXPECT_EQ(StoryScene::textOf(record, "second"), "happy");
  EXPECT_TRUE(page->tapChars.at(0)->isVisible());
}

TEST_F(TouchTest, AReturningZoomLocksTouchesUntilItIsBack) {
  StoryScene* page = play(R"("char": {"0": {"name": "mibble", "x": 300, "y": 400, "first": "idle", "firstVar": -1,
      "second": "happy", "zoom": 4, "zoomVar": 0.5}, "1": {"name": "zoka", "x": 700, "y": 400, "first": "idle",
      "firstVar": -1, "second": "happy", "zoom": 4, "zoomVar": 0.5,
      "backMove": {"x": 50, "y": 0, "duration": 0.5}}})");
  tap(300, 300);
  EXPECT_FALSE(page->touchEnabled);
  advance(2.0f);
  EXPECT_FALSE(page->touchEnabled);
  advance(1.1f);  // in 0.5 s, held 2 s, back in 0.5 s
  EXPECT_TRUE(page->touchEnabled);
  EXPECT_FLOAT_EQ(page->backContainer->getScale(), 1.0f);
  // A zoom that returns, ended by a move that does not: touches come back at once.
  advance(0.2f);
  tap(700, 300);
  EXPECT_TRUE(page->touchEnabled);
}

// A key that hides mibble and the apple when touched: what was hidden no longer answers,
// and the lists keep their places.
TEST_F(TouchTest, WhatADropHidNoLongerAnswers) {
  StoryScene* page = play(R"("backVar": 3, "backTime": 2, "char": {
      "0": {"name": "mibble", "x": 300, "y": 400, "z": 2, "first": "idle", "firstVar": -1, "second": "happy"},
      "1": {"name": "zoka", "x": 700, "y": 400, "z": 2, "first": "idle", "firstVar": -1, "second": "happy"}},
    "sprite": {
      "0": {"name": "lamp.png", "x": 100, "y": 100, "z": 5,
            "drag": {"targetRect": [0, 0, 10, 10], "charData": [2], "removeData": [1, -2],
                     "action": "happy", "actionVar": 0}},
      "1": {"name": "apple.png", "x": 300, "y": 100, "z": 5,
            "drag": {"target": 0, "charData": [1], "action": "happy", "actionVar": 0}}})");
  engine::SkeletonAnimation* mibble = page->tapChars.at(0).get();
  engine::Node* apple = page->dragNodes.at(1).get();
  engine::Node* back = page->backContainer->getChildByTag(StoryScene::kBackgroundTag);
  const Vec2 applePlace = apple->getPosition(), backPlace = back->getPosition();
  tap(page->dragNodes.at(0).get());  // zoka answers, and mibble and the apple are hidden
  ASSERT_FALSE(mibble->isVisible());
  ASSERT_FALSE(apple->isVisible());
  advance(1.2f);

  clearSounds();
  tap(300, 300);  // where mibble stood
  EXPECT_TRUE(played("sound/game_base_5.mp3"));
  EXPECT_FALSE(played("story0_5_en/mibble.mp3"));
  EXPECT_EQ(mibble->getTag(), StoryScene::CHAR_IDLE);
  EXPECT_EQ(page->backPan, 1) << "the pan waits for a character a child can see";
  advance(2.2f);
  EXPECT_EQ(back->getPosition(), backPlace);
  EXPECT_EQ(page->tapChars.size(), 2u);

  clearSounds();
  drag(applePlace, Vec2(300, 300));  // straight down from where the apple was onto where mibble stood
  EXPECT_EQ(apple->getPosition(), applePlace);
  EXPECT_EQ(page->dragNodes.size(), 1u) << "still listed, never grabbed";
  EXPECT_TRUE(played("sound/game_base_5.mp3"));
  EXPECT_EQ(mibble->getTag(), StoryScene::CHAR_IDLE);
}

// zoka is hidden for its first 2 s: a tap on it, a touch area naming it, a drop whose
// charData names it and a drop onto it all end with the fallback sound until it shows,
// then they answer.
TEST_F(TouchTest, ACharacterNotYetShownDoesNotAnswer) {
  const std::string zoka =
      R"("char": {"0": {"name": "mibble", "x": 200, "y": 400, "z": 2, "first": "idle", "firstVar": -1, "second": ""},
                  "1": {"name": "zoka", "x": 700, "y": 400, "z": 2, "first": "idle", "firstVar": -1,
                        "second": "happy", "delay": 2}})";
  const std::string star =
      R"(, "sprite": {"0": {"name": "apple.png", "x": 100, "y": 100, "z": 5, "drag": {"targetRect": [0, 0, 10, 10],
                    "charData": [2], "action": "happy", "actionVar": 0}}})";
  const std::string apple =
      R"(, "sprite": {"0": {"name": "apple.png", "x": 700, "y": 100, "z": 5, "drag": {"target": 1,
                    "charData": [1], "action": "happy", "actionVar": 0}}})";
  const std::string area = R"(, "touch": {"0": {"index": 1, "action": "happy", "actionVar": 0,
                           "left": 600, "right": 800, "top": 200, "bottom": 500}})";
  struct Case {
    const char* name;
    std::string keys;
    Vec2 from, at;  // a tap where they are the same
  };
  const Case cases[] = {
      {"a tap", zoka, Vec2(700, 300), Vec2(700, 300)},
      {"a touch area", zoka + area, Vec2(700, 300), Vec2(700, 300)},
      {"a drop's charData", zoka + star, Vec2(100, 513), Vec2(100, 513)},
      {"a drop onto it", zoka + apple, Vec2(700, 513), Vec2(700, 300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoryScene* page = play(c.keys);
    engine::SkeletonAnimation* hidden = page->tapChars.at(1).get();
    ASSERT_FALSE(hidden->isVisible());
    const size_t items = page->dragNodes.size();
    clearSounds();
    if (c.from == c.at) {
      tap(c.at);
    } else {
      drag(c.from, c.at);
      ASSERT_EQ(page->dragNodes.size(), items) << "missed: the apple is still to be given";
      EXPECT_EQ(page->dragNodes.at(0)->getPosition(), c.from) << "and went back";
    }
    EXPECT_TRUE(played("sound/game_base_5.mp3"));
    EXPECT_FALSE(played("story0_5_en/zoka.mp3"));
    EXPECT_EQ(hidden->getTag(), StoryScene::CHAR_IDLE);
    EXPECT_EQ(page->tapChars.at(0)->getTag(), StoryScene::CHAR_IDLE);
    EXPECT_EQ(page->tapChars.size(), 2u);
    EXPECT_EQ(page->touchAreas.size(), c.keys.find("touch") != std::string::npos ? 1u : 0u);
    page->destroy();
  }
  // Once shown, the same tap answers.
  StoryScene* page = play(zoka + area);
  advance(2.0f);
  clearSounds();
  tap(700, 300);
  EXPECT_TRUE(played("story0_5_en/zoka.mp3"));
  EXPECT_EQ(page->tapChars.at(1)->getTag(), StoryScene::CHAR_BUSY);
}

// The apple blinks (hidden 1 s, shown 0.5 s) and is a drag item all the while; the key
// takes it away, and from then on it is silent in both halves though it goes on blinking.
TEST_F(TouchTest, ABlinkingDragPictureAnswersInBothHalvesUntilADropTakesItAway) {
  StoryScene* page = play(R"("char": {
      "0": {"name": "mibble", "x": 300, "y": 400, "z": 2, "first": "idle", "firstVar": -1, "second": "happy"},
      "1": {"name": "zoka", "x": 600, "y": 400, "z": 2, "first": "idle", "firstVar": -1, "second": "happy"}},
    "sprite": {
      "0": {"name": "lamp.png", "x": 100, "y": 100, "z": 5,
            "drag": {"targetRect": [0, 0, 10, 10], "charData": [2], "removeData": [-2],
                     "action": "happy", "actionVar": 0}},
      "1": {"name": "apple.png", "x": 850, "y": 100, "z": 5, "action": 4,
            "drag": {"target": 0, "charData": [1], "action": "happy", "actionVar": 0}}})");
  engine::Node* key = page->dragNodes.at(0).get();
  engine::Node* apple = page->dragNodes.at(1).get();
  const Vec2 at = centerOf(apple), home = apple->getPosition();
  auto untilShown = [&](bool shown) {
    for (int frame = 0; frame < 120 && apple->isVisible() != shown; ++frame) tick();
    ASSERT_EQ(apple->isVisible(), shown) << "the blink goes on";
  };
  for (bool takenAway : {false, true}) {
    if (takenAway) {
      advance(0.15f);
      tap(key);
      ASSERT_FALSE(apple->isVisible());
    }
    for (bool shown : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (takenAway ? "taken away, " : "") << (shown ? "shown" : "hidden"));
      advance(0.15f);  // past the touch lock
      untilShown(shown);
      clearSounds();
      touchDown(at.x, at.y);
      EXPECT_EQ(page->draggedNode, takenAway ? nullptr : apple);
      EXPECT_FLOAT_EQ(apple->getScale(), takenAway ? 1.0f : 1.2f);
      touchUp(at.x, at.y);  // not on mibble: back where it was
      EXPECT_EQ(page->dragIndex, -2);
      EXPECT_EQ(apple->getPosition(), home);
      EXPECT_TRUE(played("sound/game_base_5.mp3"));
      EXPECT_EQ(page->tapChars.at(0)->getTag(), StoryScene::CHAR_IDLE);
    }
  }
}

// zoka is taken away by the key while it still waits to appear: its delay shows it, and it
// stays silent.
TEST_F(TouchTest, ACharacterTakenAwayBeforeItAppearsStaysSilentOnceShown) {
  StoryScene* page = play(R"("char": {
      "0": {"name": "mibble", "x": 200, "y": 400, "z": 2, "first": "idle", "firstVar": -1, "second": "happy"},
      "1": {"name": "zoka", "x": 700, "y": 400, "z": 2, "first": "idle", "firstVar": -1,
            "second": "happy", "delay": 1}},
    "sprite": {"0": {"name": "lamp.png", "x": 100, "y": 100, "z": 5,
      "drag": {"targetRect": [0, 0, 10, 10], "charData": [1], "removeData": [2], "action": "happy", "actionVar": 0}}})");
  engine::SkeletonAnimation* zoka = page->tapChars.at(1).get();
  tap(page->dragNodes.at(0).get());
  advance(1.0f);
  ASSERT_TRUE(zoka->isVisible()) << "its delay shows it";
  clearSounds();
  tap(700, 300);
  EXPECT_TRUE(played("sound/game_base_5.mp3"));
  EXPECT_FALSE(played("story0_5_en/zoka.mp3"));
  EXPECT_EQ(zoka->getTag(), StoryScene::CHAR_IDLE);
}

TEST_F(TouchTest, AutoPlayLetsRealTouchesOnlySwipe) {
  Util::getInstance()->isAutoPlay = true;
  StoryScene* page = play(pair("happy", 0));
  clearSounds();
  tap(300, 300);
  EXPECT_EQ(page->tapChars.at(1)->getTag(), 0);
  EXPECT_FALSE(played("sound/game_base_5.mp3"));
  advance(0.2f);
  swipe(500, 400, 0.1f);
  EXPECT_TRUE(page->pageChanging);
}

}  // namespace
}  // namespace story_test
