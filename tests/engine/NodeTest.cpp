// The scene graph: geometry, drawing order, cascades, life cycle and ownership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "support/GameTest.h"

using namespace engine;

namespace {

class NodeTest : public engine_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scene = runScene(Scene::create());
  }
  Scene* scene = nullptr;
};

// Rotation goes through sines and cosines, so each part is compared within a thousandth.
void expectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.origin.x, want.origin.x, 1e-3f);
  EXPECT_NEAR(got.origin.y, want.origin.y, 1e-3f);
  EXPECT_NEAR(got.size.width, want.size.width, 1e-3f);
  EXPECT_NEAR(got.size.height, want.size.height, 1e-3f);
}

void expectPoint(const Vec2& got, const Vec2& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
}

TEST_F(NodeTest, BoundingBoxUnderRotationAndNegativeScale) {
  struct Case {
    const char* name;
    Vec2 anchor, position;
    float scaleX, scaleY, rotation;
    // When set, the position places the bottom left corner, but the anchor remains the pivot.
    // Turned by 90, the centre stays at (50, 25) and the box becomes 50 x 100, so its origin is
    // (25, -25).
    bool ignoreAnchor;
    Rect box;
  };
  // A 100 x 50 content rectangle.
  const Case cases[] = {
      {"plain", {0.5f, 0.5f}, {200, 100}, 1, 1, 0, false, {150, 75, 100, 50}},
      {"quarter turn", {0.5f, 0.5f}, {200, 100}, 1, 1, 90, false, {175, 50, 50, 100}},
      {"mirrored", {0.5f, 0.5f}, {200, 100}, -1, 1, 0, false, {150, 75, 100, 50}},
      {"mirrored twice as wide", {0.5f, 0.5f}, {200, 100}, -2, 1, 0, false, {100, 75, 200, 50}},
      {"flipped about the bottom edge", {0, 0}, {10, 10}, 1, -1, 0, false, {10, -40, 100, 50}},
      {"half turn about the corner", {0, 0}, {0, 0}, 1, 1, 180, false, {-100, -50, 100, 50}},
      {"eighth turn", {0.5f, 0.5f}, {0, 0}, 1, 1, 45, false, {-53.033f, -53.033f, 106.066f, 106.066f}},
      {"mirrored and turned", {0.5f, 0.5f}, {0, 0}, -1, 2, 90, false, {-50, -50, 100, 100}},
      {"placed by its corner", {0.5f, 0.5f}, {0, 0}, 1, 1, 0, true, {0, 0, 100, 50}},
      {"placed by its corner, turned about its centre", {0.5f, 0.5f}, {0, 0}, 1, 1, 90, true, {25, -25, 50, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(c.anchor);
    n->setPosition(c.position);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    // The box is the upright rectangle around the turned content and its size is never negative.
    // At 45 degrees each half side is (50 + 25) * 0.7071 = 53.033; with scaleX -2 the width is
    // 200, centred on x 200, so it starts at 100.
    expectRect(n->getBoundingBox(), c.box);
  }
}

TEST_F(NodeTest, SpaceConversionThroughScaledParents) {
  // A 200 x 100 panel at the centre, twice its size; a button at the panel's centre.
  Node* panel = Node::create();
  panel->setContentSize(Size(200, 100));
  panel->setAnchorPoint(Vec2(0.5f, 0.5f));
  panel->setPosition(512, 307);
  panel->setScale(2);
  scene->addChild(panel);
  Node* button = Node::create();
  button->setContentSize(Size(20, 10));
  button->setAnchorPoint(Vec2(0.5f, 0.5f));
  button->setPosition(100, 50);
  button->setScale(0.5f, -1);
  button->setRotation(90);
  panel->addChild(button);

  // The corner lies half the doubled size from the centre: 512 - 100 * 2 = 312 and 307 - 50 * 2 =
  // 207.
  expectPoint(panel->convertToWorldSpace(Vec2(0, 0)), Vec2(312, 207));
  expectPoint(panel->convertToWorldSpace(Vec2(100, 50)), Vec2(512, 307));
  expectPoint(panel->convertToNodeSpace(Vec2(512, 307)), Vec2(100, 50));
  // The AR forms count from the anchor point instead of the corner, so the panel's centre is (0,
  // 0) here and (100, 50) in the line before.
  expectPoint(panel->convertToNodeSpaceAR(Vec2(512, 307)), Vec2(0, 0));
  expectPoint(panel->convertToWorldSpaceAR(Vec2(10, 0)), Vec2(532, 307));
  expectPoint(button->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(512, 307));

  // (4, 0) in the button: halved, turned a quarter clockwise, doubled by the panel.
  expectPoint(button->convertToWorldSpaceAR(Vec2(4, 0)), Vec2(512, 303));
  // (0, 2) is flipped to (0, -2), turned a quarter clockwise to (-2, 0), then doubled to (-4, 0):
  // 512 - 4 = 508. Scale has to come before rotation to give this.
  expectPoint(button->convertToWorldSpaceAR(Vec2(0, 2)), Vec2(508, 307));
  // There and back must give the same point, also outside the content, as with (3, -7).
  for (Vec2 p : {Vec2(0, 0), Vec2(3, -7), Vec2(20, 10)})
    expectPoint(button->convertToNodeSpace(button->convertToWorldSpace(p)), p);

  Touch* touch = Touch::create(0, Vec2(312, 207));
  expectPoint(panel->convertTouchToNodeSpace(touch), Vec2(0, 0));
  expectPoint(panel->convertTouchToNodeSpaceAR(touch), Vec2(-100, -50));
}

// Records what it is drawn with.
struct Drawn : Node {
  std::vector<std::string>* log = nullptr;
  std::string id;
  AffineTransform lastWorld;
  int draws = 0;
  // log may be null for tests that care just about the transform and the count.
  void draw(Renderer*, const AffineTransform& world) override {
    if (log) log->push_back(id);
    lastWorld = world;
    ++draws;
  }
};

Drawn* drawn(std::vector<std::string>* log, const std::string& id) {
  Drawn* d = createNode<Drawn>();
  d->log = log;
  d->id = id;
  return d;
}

TEST_F(NodeTest, ChildrenDrawByZThenOrderAdded) {
  std::vector<std::string> order;
  Drawn* root = drawn(&order, "root");
  scene->addChild(root);
  Drawn* a = drawn(&order, "a");
  root->addChild(a, 1);
  root->addChild(drawn(&order, "back"), -1);
  root->addChild(drawn(&order, "b"), 1);
  // z 0 still draws after the parent; a negative z is what puts "back" before "root".
  root->addChild(drawn(&order, "c"), 0);
  Drawn* hidden = drawn(&order, "hidden");
  hidden->setVisible(false);
  // Visible itself, but hiding a node takes everything under it out of the drawing.
  hidden->addChild(drawn(&order, "under hidden"));
  root->addChild(hidden, 0);
  tick();
  EXPECT_EQ(order, (std::vector<std::string>{"back", "root", "c", "a", "b"}));

  order.clear();
  // The z stays 1, yet the call counts as a new arrival, so a moves behind b in the order and is
  // drawn on top of it.
  root->reorderChild(a, 1);  // now after "b"
  tick();
  EXPECT_EQ(order, (std::vector<std::string>{"back", "root", "c", "b", "a"}));
}

TEST_F(NodeTest, DrawTransformsFollowMovesOfAnyAncestor) {
  Node* parent = Node::create();
  scene->addChild(parent);
  Drawn* child = drawn(nullptr, "child");
  child->setPosition(5, 0);
  parent->addChild(child);
  Drawn* hiddenChild = drawn(nullptr, "hidden");
  hiddenChild->setVisible(false);
  parent->addChild(hiddenChild);
  tick();
  EXPECT_EQ(child->lastWorld.tx, 5);

  // The child itself is untouched, so its world transform must be renewed because of the parent:
  // 100 + 5 = 105.
  parent->setPosition(100, 0);
  tick();
  EXPECT_EQ(child->lastWorld.tx, 105);
  hiddenChild->setVisible(true);  // moved with its parent while it was hidden
  tick();
  // It sits at 0 in its parent. A change that was marked done while the node was hidden would
  // leave the old 0 here.
  EXPECT_EQ(hiddenChild->lastWorld.tx, 100);
  int before = child->draws;
  tick();
  EXPECT_EQ(child->draws, before + 1);  // drawn every frame, unchanged
  EXPECT_EQ(child->lastWorld.tx, 105);
}

TEST_F(NodeTest, OpacityAndColourCascadeWhereEnabled) {
  Layer* layer = Layer::create();  // cascades opacity
  Node* group = Node::create();    // a plain node does not
  // Held here because the group lets go of it below and its opacity is read afterwards.
  RefPtr<Node> leaf = Node::create();
  scene->addChild(layer);
  layer->addChild(group);
  group->addChild(leaf);
  layer->setOpacity(128);
  EXPECT_EQ(group->getDisplayedOpacity(), 128);
  EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
  group->setCascadeOpacityEnabled(true);
  group->setOpacity(128);
  // Displayed values multiply down the chain: the layer's 128 times the group's 128 over 255 is
  // 64. The group's own value stays 128.
  EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
  EXPECT_EQ(group->getOpacity(), 128);

  group->setCascadeColorEnabled(true);
  group->setColor(Color3B(255, 0, 128));
  leaf->setColor(Color3B(128, 255, 255));
  // Each channel is multiplied alike: 128 * 255 / 255 = 128, 255 * 0 / 255 = 0 and 255 * 128 / 255
  // = 128.
  EXPECT_EQ(leaf->getDisplayedColor(), Color3B(128, 0, 128));
  EXPECT_EQ(leaf->getColor(), Color3B(128, 255, 255));

  // Leaving the group must also undo what it handed down, so the leaf shows its own 255 again.
  group->removeChild(leaf);
  EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
}

struct Tracked : Node {
  bool* destroyed = nullptr;
  ~Tracked() override {
    if (destroyed) *destroyed = true;
  }
};

TEST_F(NodeTest, AutoreleaseFreesAnUnownedNodeAfterTheFrame) {
  bool loose = false, kept = false, removed = false;
  // Nobody adopts this node, so just the autorelease pool holds it. It lives through the rest of
  // the frame and is freed by the tick.
  createNode<Tracked>()->destroyed = &loose;
  Tracked* child = createNode<Tracked>();
  child->destroyed = &kept;
  scene->addChild(child);
  Tracked* gone = createNode<Tracked>();
  gone->destroyed = &removed;
  scene->addChild(gone);
  EXPECT_FALSE(loose);
  tick();
  EXPECT_TRUE(loose);
  EXPECT_FALSE(kept);
  EXPECT_FALSE(removed);
  // Freed on the spot because the tick above has already dropped the pool's reference; before that
  // tick the node would have outlived its removal.
  scene->removeChild(gone);
  EXPECT_TRUE(removed);  // its parent held the last reference
  EXPECT_FALSE(kept);
  child->destroyed = nullptr;  // it goes with the scene, after this test's flags
}

TEST_F(NodeTest, EnterExitAndCleanup) {
  // The mark comes after Node::onEnter and before Node::onExit, and those pass the event to the
  // children. So children enter first, "+c+p", and the parent exits first, "-p-c".
  struct Life : Node {
    std::string* log = nullptr;
    std::string id;
    void onEnter() override {
      Node::onEnter();
      *log += "+" + id;
    }
    void onExit() override {
      *log += "-" + id;
      Node::onExit();
    }
  };
  std::string log;
  auto make = [&log](const std::string& id) {
    Life* l = createNode<Life>();
    l->log = &log;
    l->id = id;
    return l;
  };
  Life* parent = make("p");
  parent->addChild(make("c"));
  parent->setPosition(0, 0);
  int ticks = 0;
  // Schedule and action are given before the node is on a scene; they wait and start with its
  // entry.
  parent->schedule([&ticks](float) { ++ticks; }, "t");
  parent->runAction(MoveBy::create(1, Vec2(10, 0)));
  scene->addChild(parent);
  EXPECT_EQ(log, "+c+p");
  EXPECT_TRUE(parent->isRunning());

  RefPtr<Node> keep(parent);
  // Without cleanup both are held, not dropped: the half second off screen adds no ticks and no
  // movement.
  parent->removeFromParentAndCleanup(false);
  EXPECT_EQ(log, "+c+p-p-c");
  advance(0.5f);
  EXPECT_EQ(ticks, 0);  // held while off screen
  scene->addChild(parent);
  advance(0.5f);
  // Half a second is 30 frames. The action also carries on from its start, covering half of its 10
  // units.
  EXPECT_EQ(ticks, 30);
  EXPECT_NEAR(parent->getPositionX(), 5, 0.01f);

  // Cleanup discards schedule and action, so entering again revives neither: the count stays 30
  // and x stays 5. keep holds the node in between.
  parent->removeFromParent();  // with cleanup: gone for good
  scene->addChild(parent);
  advance(1);
  EXPECT_EQ(ticks, 30);
  EXPECT_NEAR(parent->getPositionX(), 5, 0.01f);
  scene->removeAllChildren();  // while the log still exists
}

TEST_F(NodeTest, ChildrenByTagAndName) {
  Node* a = Node::create();
  Node* b = Node::create();
  // The third argument may be a number, which is the tag, or a text, which is the name.
  scene->addChild(a, 0, 7);
  scene->addChild(b, 0, "bee");
  EXPECT_EQ(scene->getChildByTag(7), a);
  EXPECT_EQ(scene->getChildByName("bee"), b);
  EXPECT_EQ(scene->getChildByTag<Node*>(7), a);
  scene->removeChildByTag(7);
  scene->removeChildByName("bee");
  scene->removeChildByTag(99);  // not there: nothing happens
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, AChildWithAParentOrAnAncestorIsRefused) {
  Node* a = Node::create();
  Node* b = Node::create();
  a->addChild(b);
  // b already belongs to a, so the call is logged and changes nothing; b has to be removed from a
  // first.
  scene->addChild(b);
  // a is b's parent, so accepting it would close a loop in the graph. Adding b to itself is
  // refused for the same reason.
  b->addChild(a);
  b->addChild(b);
  EXPECT_EQ(b->getParent(), a);
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(b->getChildrenCount(), 0u);
  EXPECT_TRUE(logged("has a parent already"));
  EXPECT_TRUE(logged("itself or an ancestor"));
}

}  // namespace
