// Characters, pictures, drag items and touch areas as the build leaves them.
#include <gtest/gtest.h>

#include <string>

#include "StoryTest.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace story_test {
namespace {

using engine::Vec2;

// Each test writes the page as JSON through pageWith(), builds it, and reads the records and nodes
// straight away; the tests about motion then put the page on screen with show() and sample it
// between calls of advance().
class RecordsTest : public StoryTest {
 protected:
  // The copies have to be in place before a test builds its page, because a page whose background
  // cannot be loaded stops its build. The bare name "mibble" brings in every file of that
  // character.
  void SetUp() override {
    StoryTest::SetUp();
    for (const char* name : {"back2.png", "mibble", "apple.png", "bubble.png", "bird.png"}) copyDemoFiles(name);
  }
  // The text before keys ends in a comma, so keys must hold at least one JSON member, without
  // outer braces. A second call in a test overwrites the same page file; the page built earlier is
  // kept.
  StoryScene* pageWith(const std::string& keys) {
    return ownPage(std::string(R"({"total": 1, "narrTime": [0], "back": "back2.png", )") + keys + "}");
  }
  void show(StoryScene* page) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(page);
    runScene(scene);
  }
  // Holds only for arrays made wholly of integers, as the cast is unchecked.
  static std::vector<int> ints(engine::Array* array) {
    std::vector<int> out;
    for (const auto& item : *array) out.push_back(static_cast<engine::Integer*>(item.get())->getValue());
    return out;
  }
};

// Gives the "char" member alone, to be passed to pageWith(). The fixed part ends in a comma, so
// keys cannot be empty. The single entry has key 0, which is why the tests find it at
// tapChars.at(0).
std::string character(const std::string& keys) {
  return R"("char": {"0": {"name": "mibble", "first": "idle", "second": "happy", )" + keys + "}}";
}

TEST_F(RecordsTest, FirstAnimationRule) {
  struct Case {
    int firstVar;
    float busyFor;  // seconds of "idle" (1 s a pass) before the track stands still
  };
  // A count of 0 still plays one pass, as 1 does, while -2 plays none. A pass takes 1 s, so the
  // seconds double as the number of completions, and 5 s would show a fourth pass after the three.
  for (Case c : {Case{3, 3}, Case{0, 1}, Case{1, 1}, Case{-2, 0}}) {
    SCOPED_TRACE(c.firstVar);
    StoryScene* page = pageWith(character("\"firstVar\": " + std::to_string(c.firstVar)));
    engine::SkeletonAnimation* mibble = page->tapChars.at(0).get();
    int completions = 0;
    mibble->setCompleteListener([&](int, int) { ++completions; });
    show(page);
    advance(5.0f);
    EXPECT_EQ(completions, int(c.busyFor));
  }
}

// runX is the offset at which the character starts: it is built at 100 + 200 = 300 and walks back
// to x = 100. The walk runs from 1 s (runDelay) to 3 s (plus runTime), while delay shows the
// character only at 2 s, midway. The samples fall at 1, 2.05, 3.05 and 4.15 s, the last one after
// "happy" has played once.
TEST_F(RecordsTest, PlaceEntranceAndDelay) {
  StoryScene* page = pageWith(character(R"("x": 100, "y": 100, "z": 0, "firstVar": -1, "delay": 2,
      "runX": 200, "runY": 0, "runDelay": 1, "runTime": 2, "runAfter": "happy", "runVar": 0)"));
  engine::SkeletonAnimation* mibble = page->tapChars.at(0).get();
  EXPECT_EQ(mibble->getParent(), page->backContainer);
  EXPECT_EQ(mibble->getPosition(), Vec2(300, 614 - 101));
  EXPECT_EQ(mibble->getTag(), StoryScene::CHAR_WALKING);
  EXPECT_FALSE(mibble->isVisible());
  show(page);
  advance(1.0f);
  EXPECT_NEAR(mibble->getPosition().x, 300, 1);
  advance(1.05f);
  EXPECT_TRUE(mibble->isVisible());
  advance(1.0f);
  EXPECT_EQ(mibble->getPosition(), Vec2(100, 614 - 101));
  EXPECT_EQ(mibble->getTag(), StoryScene::CHAR_BUSY);  // runAfter once, mode 0
  advance(1.1f);
  EXPECT_EQ(mibble->getTag(), StoryScene::CHAR_IDLE);

  // z decides the parent: 0 put the character above into backContainer, which the camera moves,
  // while 4 puts this one on the page itself with 4 as its order.
  StoryScene* onPage = pageWith(character(R"("x": 100, "y": 100, "z": 4, "secondVar": 1)"));
  EXPECT_EQ(onPage->tapChars.at(0)->getParent(), onPage);
  EXPECT_EQ(onPage->tapChars.at(0)->getLocalZOrder(), 4);
  EXPECT_EQ(onPage->tapChars.at(0)->getTag(), StoryScene::CHAR_IDLE);
}

TEST_F(RecordsTest, ATapOnTheCharacterMovesTheCameraByItsKeys) {
  // Free to answer a tap at (512, 300).
  constexpr const char* kStandsAt = R"("x": 512, "y": 400, "firstVar": -1, "secondVar": 0, )";
  // Marks the tutorial as already seen, as openDemoStory() does by default.
  engine::KeyValueStore::getInstance().setBoolForKey("isStoryTutorial", true);
  struct Case {
    const char* keys;
    float zoomX, duration1, delay1, delay2, duration2;  // delay2 -1: the zoom stays
  };
  // The window's width over that of back2.png: "zoom" shrinks the camera until the whole picture
  // fits, about 0.68.
  const float fit = 1024.0f / 1500;
  // With "zoom" 5 the camera comes back after 3 s, with 1 it stays. A "backZoom" comes back only
  // if it has the a_ keys. In the last row both keys are given and "zoom" wins: the scale is fit,
  // not 2, and is reached at once.
  const Case cases[] = {
      {R"("zoom": 1, "zoomVar": 0.5)", fit, 0.5f, 0, -1, 0},
      {R"("zoom": 5, "zoomVar": 0.5)", fit, 0.5f, 0, 3, 0.5f},
      {R"("backZoom": {"x": 2, "y": 3, "duration": 1, "delay": 0.5, "a_delay": 2, "a_duration": 0.25})", 2, 1, 0.5f, 2,
       0.25f},
      {R"("backZoom": {"x": 2, "y": 3, "duration": 1})", 2, 1, 0, -1, 0},
      {R"("zoom": 1, "backZoom": {"x": 2})", fit, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    StoryScene* page = pageWith(character(std::string(kStandsAt) + c.keys));
    page->startScene();
    show(page);
    advance(0.5f);
    engine::Node* camera = page->backContainer;
    ASSERT_FLOAT_EQ(camera->getScaleX(), 1);
    tap(512, 300);
    const double tapped = elapsed();
    // Times count from the end of the tap. In the second row the zoom ends at 0.5 s, holds until
    // 3.5 s and is back at 4 s; the samples fall at 0.55, 3.45 and 4.1 s, just beside those
    // changes.
    advance(float(tapped + c.delay1 + c.duration1 + 0.05 - elapsed()));
    EXPECT_NEAR(camera->getScaleX(), c.zoomX, 1e-3) << "zoomed in";
    if (c.delay2 < 0) {
      advance(3.0f);
      EXPECT_NEAR(camera->getScaleX(), c.zoomX, 1e-3) << "the zoom stays";
    } else {
      advance(c.delay2 - 0.1f);
      EXPECT_NEAR(camera->getScaleX(), c.zoomX, 1e-3) << "held";
      advance(c.duration2 + 0.15f);
      EXPECT_NEAR(camera->getScaleX(), 1, 1e-3) << "and back";
    }
  }
  // "backMove" is an offset from where the camera stands, and its y is added as written, not
  // turned over like a page coordinate.
  StoryScene* moving = pageWith(character(std::string(kStandsAt) + R"("backMove": {"x": -100, "y": 5, "duration": 1})"));
  moving->startScene();
  show(moving);
  advance(0.5f);
  const Vec2 before = moving->backContainer->getPosition();
  tap(512, 300);
  advance(1.05f);
  EXPECT_EQ(moving->backContainer->getPosition(), before + Vec2(-100, 5));
  EXPECT_FLOAT_EQ(moving->backContainer->getScaleX(), 1) << "a move is no zoom";
  advance(3.0f);
  EXPECT_EQ(moving->backContainer->getPosition(), before + Vec2(-100, 5)) << "and it stays";
}

// "a_target" is read in groups of four, so nine values give two targets and a rest. Target numbers
// count from 1 in the file and from 0 in the record: 3 becomes 2. a_runY changes its sign, since
// page coordinates grow down. "move" lists left, top, right and bottom, its edges turned over
// without the extra point a position loses: 614 - 50 = 564.
TEST_F(RecordsTest, TapWalkTargetsMoveAreaAndEffect) {
  StoryScene* page = pageWith(character(R"("a_runX": 10, "a_runY": 40, "a_runAfter": "idle",
      "a_target": [2, "jump", 0, 0, 3, "happy", 1, 0, 4], "move": [100, 50, 900, 300], "effect": "")"));
  engine::Dictionary* record = StoryScene::charRecord(page->tapChars.at(0).get());
  EXPECT_EQ(StoryScene::textOf(record, "effect"), "");
  EXPECT_EQ(StoryScene::textOf(record, "first"), "idle");
  auto* run = static_cast<engine::Dictionary*>(record->objectForKey("a_run"));
  ASSERT_NE(run, nullptr);
  EXPECT_FLOAT_EQ(StoryScene::floatOf(run, "a_runY"), -40);
  engine::Array* targets = StoryScene::arrayOf(run, "a_target");
  ASSERT_EQ(targets->count(), 2u);  // the trailing part group is skipped
  auto* second = static_cast<engine::Dictionary*>(targets->getObjectAtIndex(1));
  EXPECT_EQ(StoryScene::intOf(second, "target"), 2);
  EXPECT_EQ(StoryScene::textOf(second, "after"), "happy");
  EXPECT_EQ(StoryScene::intOf(second, "afterVar"), 1);
  EXPECT_FLOAT_EQ(StoryScene::floatOf(record, "moveTop"), 564);
  EXPECT_FLOAT_EQ(StoryScene::floatOf(record, "moveBottom"), 314);
  EXPECT_FLOAT_EQ(StoryScene::floatOf(record, "moveRight"), 900);

  // With no "effect" key the character's own name is stored in its place.
  StoryScene* named = pageWith(character("\"z\": 0"));
  EXPECT_EQ(StoryScene::textOf(StoryScene::charRecord(named->tapChars.at(0).get()), "effect"), "mibble");
}

TEST_F(RecordsTest, DemoFaceSlotsAndListeners) {
  StoryScene* page = demoPage(1);
  engine::SkeletonAnimation* mibble = page->tapChars.at(0).get();
  ASSERT_NE(mibble->findSlot("face0_1"), nullptr);
  // The reset listener returns a busy character to idle when an animation completes.
  mibble->setTag(StoryScene::CHAR_BUSY);
  show(page);
  advance(1.1f);
  EXPECT_EQ(mibble->getTag(), StoryScene::CHAR_IDLE);
  // The walker has no completion listener until its walk ends.
  EXPECT_EQ(page->tapChars.at(1)->getTag(), StoryScene::CHAR_WALKING);
}

// A picture with z 0 goes into backContainer, where its order becomes 6; the others stay on the
// page with their own z. Action 1 makes two sprites, 200 apart, so that after a whole period the
// lower one stands where the upper one began. At 200 in 4 s both rise 50 each second.
TEST_F(RecordsTest, PictureMotions) {
  StoryScene* page = pageWith(R"("sprite": {
      "0": {"name": "bubble.png", "x": 100, "y": 0, "z": 0},
      "1": {"name": "apple.png", "x": 500, "y": 300, "z": 3, "backVar": 1, "backSpeed": 6},
      "2": {"name": "bubble.png", "x": 300, "y": 300, "z": 3, "action": 1, "distanceY": 200, "actionDuration": 4},
      "3": {"name": "bird.png", "x": 300, "y": 300, "z": 3, "action": 4}})");
  auto* still = dynamic_cast<engine::Sprite*>(page->backContainer->getChildren().back());
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->getPosition(), Vec2(100, 613));
  EXPECT_EQ(still->getLocalZOrder(), 6);
  std::vector<engine::Sprite*> onPage;
  for (engine::Node* child : page->getChildren()) {
    // Picks the pictures by their z of 3, which also makes the cast below valid: nothing but a
    // sprite may have that order here. The indexes that follow rely on children of equal order
    // keeping the order they were built in.
    if (child->getLocalZOrder() == 3) onPage.push_back(static_cast<engine::Sprite*>(child));
  }
  ASSERT_EQ(onPage.size(), 4u);  // scroller, rising pair, blinker
  engine::Sprite* scroller = onPage[0];
  engine::Sprite* riser = onPage[1];
  engine::Sprite* twin = onPage[2];
  engine::Sprite* blinker = onPage[3];
  EXPECT_EQ(twin->getPosition(), riser->getPosition() - Vec2(0, 200));
  EXPECT_FALSE(blinker->isVisible());
  show(page);
  const Vec2 scrollStart = scroller->getPosition(), riseStart = riser->getPosition(), twinStart = twin->getPosition();
  advance(1.0f);
  EXPECT_NEAR(scroller->getPosition().x, scrollStart.x - 10, 0.5f);  // 60 wide in 6 s
  EXPECT_NEAR(riser->getPosition().y, riseStart.y + 50, 0.5f);
  EXPECT_NEAR(twin->getPosition().y, twinStart.y + 50, 0.5f);
  EXPECT_TRUE(blinker->isVisible());  // hidden 1 s, then shown 0.5 s
  advance(0.6f);
  EXPECT_FALSE(blinker->isVisible());
}

// dragRecords and dragNodes run in parallel, characters first and then pictures, and skip whatever
// has no "drag" key: the bubble adds nothing, so three entries remain. dragSprites holds the
// draggable pictures alone.
TEST_F(RecordsTest, DragItemsAndTouchAreas) {
  StoryScene* page = pageWith(R"("char": {"0": {"name": "mibble", "first": "idle", "second": "happy",
        "drag": {"effect": "a", "targetRect": [1, 2, 3, 4], "charData": [1, 3], "removeData": [2, -1],
                 "action": "jump", "dragAction": "walk"}},
      "1": {"name": "mibble", "first": "idle", "second": "happy", "drag": {"target": 1, "special": 1}}},
    "sprite": {"0": {"name": "apple.png", "x": 1, "y": 1, "z": 2, "drag": {"targetRect": [1, 2, 3, 4], "action": "x"}},
               "1": {"name": "bubble.png", "x": 1, "y": 1, "z": 2}},
    "touch": {"0": {"index": 1, "action": "jump", "actionVar": 3, "left": 10, "right": 200, "top": 50, "bottom": 150}})");
  ASSERT_EQ(page->dragRecords.size(), 3u);
  ASSERT_EQ(page->dragNodes.size(), 3u);
  ASSERT_EQ(page->dragSprites.size(), 1u);
  EXPECT_EQ(page->dragNodes[0].get(), page->tapChars[0].get());
  EXPECT_EQ(page->dragNodes[2].get(), page->dragSprites[0].get());

  engine::Dictionary* held = page->dragRecords[0].get();
  EXPECT_EQ(StoryScene::textOf(held, "effect"), "a");
  // The fallback of 9 tells a stored 0 from a missing key: a character without "target" gets 0,
  // whereas the picture below gets -1.
  EXPECT_EQ(StoryScene::intOf(held, "target", 9), 0);
  EXPECT_EQ(ints(StoryScene::arrayOf(held, "targetRect")), (std::vector<int>{1, 2, 3, 4}));
  // Character numbers are stored one lower than written, 3 as 2, but "removeData" is kept as it
  // is, and so is the "index" of a touch area.
  EXPECT_EQ(ints(StoryScene::arrayOf(held, "charData")), (std::vector<int>{0, 2}));
  EXPECT_EQ(ints(StoryScene::arrayOf(held, "removeData")), (std::vector<int>{2, -1}));
  EXPECT_EQ(StoryScene::textOf(held, "dragAction"), "walk");

  engine::Dictionary* lamp = page->dragRecords[1].get();
  EXPECT_FALSE(StoryScene::hasKey(lamp, "effect"));
  EXPECT_EQ(StoryScene::intOf(lamp, "target"), 1);
  EXPECT_EQ(StoryScene::intOf(lamp, "special"), 1);
  EXPECT_FALSE(StoryScene::hasKey(lamp, "action"));
  EXPECT_FALSE(StoryScene::hasKey(lamp, "dragAction"));

  engine::Dictionary* picture = page->dragRecords[2].get();
  EXPECT_EQ(StoryScene::intOf(picture, "target"), -1);  // touch-only
  EXPECT_FALSE(StoryScene::hasKey(picture, "dragAction"));

  ASSERT_EQ(page->touchAreas.size(), 1u);
  engine::Dictionary* area = page->touchAreas[0].get();
  EXPECT_EQ(StoryScene::intOf(area, "index"), 1);
  EXPECT_EQ(StoryScene::intOf(area, "actionVar"), 3);
  EXPECT_FLOAT_EQ(StoryScene::floatOf(area, "left"), 10);
  EXPECT_FLOAT_EQ(StoryScene::floatOf(area, "right"), 200);
  // Top and bottom are turned over as edges: 614 - 50 = 564 and 614 - 150 = 464, so top is the
  // larger value.
  EXPECT_FLOAT_EQ(StoryScene::floatOf(area, "top"), 564);
  EXPECT_FLOAT_EQ(StoryScene::floatOf(area, "bottom"), 464);
}

}  // namespace
}  // namespace story_test
