/*
 * Checks where a parallax node puts its children: at the node's position times the child's ratio,
 * plus the child's offset, measured in the space of the node's parent. Each test hangs a strip in
 * the fixture's running scene and moves it, directly or through actions. A child's own position is
 * relative to the strip, so the tests of the rule convert it to world space before comparing. The
 * last test covers children that have been taken out.
 */
#include <gtest/gtest.h>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/ParallaxNode.h"
#include "tests/views/ViewFixtures.h"

using namespace engine;
using namespace views_test;

namespace {

class ParallaxNodeTest : public engine_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scene = Scene::create();
    runScene(scene);
  }
  Scene* scene = nullptr;
};

struct ParallaxCase {
  Vec2 ratio, offset, nodePosition;
  // Written out in the table rather than computed, so the test does not repeat the formula: ratio
  // 2 and offset 5 turn 100 into 205.
  Vec2 childInParent;  // nodePosition * ratio + offset
};

class ParallaxPlacement : public ParallaxNodeTest, public ::testing::WithParamInterface<ParallaxCase> {};

TEST_P(ParallaxPlacement, ChildSitsAtPositionTimesRatioPlusOffset) {
  const ParallaxCase& c = GetParam();
  ParallaxNode* strip = ParallaxNode::create();
  scene->addChild(strip);
  Node* child = Node::create();
  strip->addChild(child, 0, c.ratio, c.offset);
  strip->setPosition(c.nodePosition);
  EXPECT_EQ(strip->convertToWorldSpace(child->getPosition()), c.childInParent);

  // The same whether the node moved before or after the child came.
  ParallaxNode* moved = ParallaxNode::create();
  scene->addChild(moved);
  moved->setPosition(c.nodePosition);
  Node* late = Node::create();
  moved->addChild(late, 0, c.ratio, c.offset);
  EXPECT_EQ(moved->convertToWorldSpace(late->getPosition()), c.childInParent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParallaxPlacement,
    ::testing::Values(ParallaxCase{{1, 1}, {0, 0}, {-300, 0}, {-300, 0}},       // moves with the node
                      ParallaxCase{{1, 1}, {2048, 0}, {-300, 0}, {1748, 0}},    // the second copy
                      ParallaxCase{{0.5f, 1}, {0, 0}, {-300, 40}, {-150, 40}},  // far scenery lags
                      ParallaxCase{{0, 0}, {10, 20}, {-300, 40}, {10, 20}},     // fixed
                      ParallaxCase{{2, 0.5f}, {5, 5}, {100, 100}, {205, 55}}));

// The menu's background: two copies side by side, scrolled left by one width and put
// back, repeating; the second copy then stands where the first began.
TEST_F(ParallaxNodeTest, EndlessStripShowsNoGap) {
  const float w = 2048;
  ParallaxNode* strip = ParallaxNode::create();
  Node* first = Node::create();
  Node* second = Node::create();
  strip->addChild(first, 0, Vec2(1, 1), Vec2(0, 0));
  strip->addChild(second, 0, Vec2(1, 1), Vec2(w, 0));
  scene->addChild(strip);
  strip->runAction(RepeatForever::create(
      Sequence::create(MoveTo::create(10, Vec2(-w, 0)), MoveTo::create(0, Vec2(0, 0)), nullptr)));

  // Half of the 10 s move: the strip is 1024 points to the left, so the copies stand at -1024 and
  // 1024.
  advance(5);
  EXPECT_NEAR(strip->convertToWorldSpace(first->getPosition()).x, -w / 2, 1);
  EXPECT_NEAR(strip->convertToWorldSpace(second->getPosition()).x, w / 2, 1);
  advance(5);
  // The strip is back at its start, because the return takes no time. It scrolls 204.8 points a
  // second, about 3.4 in a sixtieth, so 4 allows for one frame beyond the turn.
  EXPECT_NEAR(strip->convertToWorldSpace(first->getPosition()).x, 0, 4);
  advance(2.5f);
  EXPECT_NEAR(strip->convertToWorldSpace(first->getPosition()).x, -w / 4, 4);
}

TEST_F(ParallaxNodeTest, RemovedChildNoLongerFollows) {
  ParallaxNode* strip = ParallaxNode::create();
  scene->addChild(strip);
  Node* child = Node::create();
  Node* kept = Node::create();
  strip->addChild(child, 0, Vec2(0.5f, 0.5f), Vec2(0, 0));
  strip->addChild(kept, 0, Vec2(0.5f, 0.5f), Vec2(0, 0));
  // Leaving the parent drops the parent's reference. This one keeps the child readable until the
  // release below.
  child->retain();
  child->removeFromParent();
  strip->setPosition(100, 100);
  EXPECT_EQ(child->getPosition(), Vec2(0, 0));
  // 100 * 0.5 is 50 in the parent's space. Less the strip's own 100, that is -50 in the strip's
  // space.
  EXPECT_EQ(kept->getPosition(), Vec2(-50, -50));
  child->release();

  // The test holds no reference to the kept child, so the strip must forget it here, or the next
  // move would place a node that may be gone.
  strip->removeAllChildren();
  strip->setPosition(0, 0);  // nothing left to place
  EXPECT_EQ(strip->getChildrenCount(), 0u);
}

}  // namespace
