// Clipping nodes: the stencil's alpha against the threshold, the inverted case, and a
// stencil evaluated in the clipping node's space while it is also shown elsewhere.
#include <string>

#include "NodeFixture.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Layer.h"

namespace {

using namespace engine;
using render_test::kBlack;
using render_test::kGreen;
using render_test::kWhite;
using render_test::solidSprite;

using ClippingTest = render_test::NodeTest;

// 40 x 20 white: alpha 100 on the left half, 200 on the right (premultiplied).
Sprite* halfAndHalfStencil() {
  RefPtr<Texture2D> tex = render_test::texture(
      2, 1, {Color4B(100, 100, 100, 100), Color4B(200, 200, 200, 200)});
  tex->setAliasTexParameters();
  Sprite* s = Sprite::createWithTexture(tex.get());
  s->setAnchorPoint(Vec2(0, 0));
  s->setScale(20, 20);
  return s;
}

TEST_F(ClippingTest, StencilAlphaAboveTheThresholdRevealsTheContent) {
  struct Case {
    const char* name;
    float threshold;  // < 0: left at the default
    bool inverted;
    bool left, right, outside;  // where the content shows
  };
  const Case cases[] = {
      {"default counts every stencil pixel", -1, false, true, true, false},
      {"threshold 0", 0, false, true, true, false},
      {"threshold 0.5 keeps the stronger half", 0.5f, false, false, true, false},
      {"threshold 0.9 keeps nothing", 0.9f, false, false, false, false},
      {"inverted 0.5", 0.5f, true, true, false, true},
      {"inverted 0", 0, true, false, false, true},
  };
  for (const Case& c : cases) {
    ClippingNode* clip = ClippingNode::create(halfAndHalfStencil());
    clip->getStencil()->setPosition(Vec2(200, 100));
    if (c.threshold >= 0) clip->setAlphaThreshold(c.threshold);
    clip->setInverted(c.inverted);
    clip->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    scene->addChild(clip);
    tick();
    EXPECT_EQ(screen(210, 110), c.left ? kGreen : kBlack) << c.name;
    EXPECT_EQ(screen(230, 110), c.right ? kGreen : kBlack) << c.name;
    EXPECT_EQ(screen(300, 300), c.outside ? kGreen : kBlack) << c.name;
    clip->removeFromParent();
  }
}

TEST_F(ClippingTest, NoStencilShowsNothingUnlessInverted) {
  ClippingNode* clip = ClippingNode::create();
  clip->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
  scene->addChild(clip);
  tick();
  EXPECT_EQ(screen(300, 300), kBlack);
  clip->setInverted(true);
  tick();
  EXPECT_EQ(screen(300, 300), kGreen);
}

TEST_F(ClippingTest, StencilShownElsewhereIsEvaluatedInTheClippingNodesSpace) {
  // A white bar on the scene at (400, 300) is also the stencil of a clipping node moved
  // by (100, 0): the green content shows at (500, 300), the bar stays where it is.
  Sprite* bar = solidSprite(400, 300, 40, 20, kWhite);
  scene->addChild(bar, 1);
  ClippingNode* clip = ClippingNode::create(bar);
  clip->setPosition(Vec2(100, 0));
  clip->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
  scene->addChild(clip, 0);
  for (int frame = 0; frame < 3; ++frame) {
    tick();
    EXPECT_EQ(screen(510, 310), kGreen) << "frame " << frame;
    EXPECT_EQ(screen(410, 310), kWhite) << "frame " << frame;
    EXPECT_EQ(screen(450, 310), kBlack) << "frame " << frame;
  }
  // Drawn before the clipping node as well as after it.
  bar->setLocalZOrder(-1);
  for (int frame = 0; frame < 3; ++frame) {
    tick();
    EXPECT_EQ(screen(510, 310), kGreen) << "frame " << frame;
    EXPECT_EQ(screen(410, 310), kWhite) << "frame " << frame;
  }
  // Moving the clipping node moves the mark; the bar stays.
  clip->setPosition(Vec2(200, 0));
  tick();
  EXPECT_EQ(screen(610, 310), kGreen);
  EXPECT_EQ(screen(510, 310), kBlack);
  EXPECT_EQ(screen(410, 310), kWhite);
}

TEST_F(ClippingTest, StencilOutsideTheTreeRunsItsActionsWithTheClippingNode) {
  Sprite* stencil = solidSprite(0, 0, 10, 10, kWhite);
  ClippingNode* clip = ClippingNode::create(stencil);
  EXPECT_FALSE(stencil->isRunning());
  scene->addChild(clip);
  EXPECT_TRUE(stencil->isRunning());
  clip->removeFromParent();
  EXPECT_FALSE(stencil->isRunning());

  // A stencil with a place of its own in the tree enters and leaves with it alone.
  Sprite* shown = solidSprite(0, 0, 10, 10, kWhite);
  scene->addChild(shown);
  ClippingNode* other = ClippingNode::create(shown);
  scene->addChild(other);
  other->removeFromParent();
  EXPECT_TRUE(shown->isRunning());
}

}  // namespace
