// Gauges and panels: the progress display's bar and sweep, and nine-slice pictures whose
// corners keep their size.
#include <string>
#include <vector>

#include "NodeFixture.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"

namespace {

using namespace engine;
using render_test::kBlack;
using render_test::kBlue;
using render_test::kGreen;
using render_test::kRed;
using render_test::kWhite;
using render_test::solidSprite;

using GaugeTest = render_test::NodeTest;

// Draws progress bars, a radial sweep and nine-slice panels on the headless scene and compares
// single frame pixels with exact colours. A node is added, tick() draws it and screen() reads it
// back; the table tests then remove it, so that the next case starts on black. bar() and
// panelPicture() supply pictures with hard edges, which lets probes stand close to either side of
// an expected boundary.
struct Probe {
  float x, y;
  bool shown;
};

// A 100 x 40 white bar with its bottom-left corner at (100, 100).
ProgressTimer* bar(const Vec2& midpoint, const Vec2& rate, float percentage) {
  ProgressTimer* p = ProgressTimer::create(solidSprite(0, 0, 100, 40, kWhite));
  // A timer is radial until told otherwise, which the sweep test below relies on.
  p->setType(ProgressTimer::Type::BAR);
  p->setMidpoint(midpoint);
  // An axis with rate 1 grows with the percentage, and one with rate 0 keeps its full extent: (1,
  // 0) fills across at full height.
  p->setBarChangeRate(rate);
  p->setPercentage(percentage);
  p->setAnchorPoint(Vec2(0, 0));
  p->setPosition(Vec2(100, 100));
  return p;
}

TEST_F(GaugeTest, BarFillsFromItsMidpointAtItsChangeRate) {
  struct Case {
    const char* name;
    Vec2 midpoint, rate;
    float percentage;
    std::vector<Probe> probes;
  };
  // The bar covers x 100 to 200 and y 100 to 140. A quarter from the left ends at x 125, hence
  // probes at 124 and 126; half from the middle spans 125 to 175.
  const Case cases[] = {
      {"from the left, a quarter", {0, 0}, {1, 0}, 25, {{101, 101, true}, {124, 139, true}, {126, 120, false}}},
      {"from the left, empty", {0, 0}, {1, 0}, 0, {{101, 101, false}}},
      {"from the left, full", {0, 0}, {1, 0}, 100, {{101, 101, true}, {199, 139, true}, {201, 120, false}}},
      {"past full is full", {0, 0}, {1, 0}, 250, {{199, 139, true}}},
      {"from the bottom, half", {0, 0}, {0, 1}, 50, {{101, 101, true}, {199, 119, true}, {150, 121, false}}},
      {"from the middle across", {0.5f, 0.5f}, {1, 0}, 50, {{126, 120, true}, {174, 120, true}, {124, 120, false}, {176, 120, false}}},
  };
  for (const Case& c : cases) {
    ProgressTimer* p = bar(c.midpoint, c.rate, c.percentage);
    scene->addChild(p);
    tick();
    for (const Probe& pr : c.probes)
      EXPECT_EQ(screen(pr.x, pr.y), pr.shown ? kWhite : kBlack) << c.name << " at " << pr.x << "," << pr.y;
    p->removeFromParent();
  }
}

TEST_F(GaugeTest, PercentageChangesTheBarOnTheNextFrame) {
  ProgressTimer* p = bar({0, 0}, {1, 0}, 10);
  scene->addChild(p);
  tick();
  EXPECT_EQ(screen(105, 120), kWhite);
  EXPECT_EQ(screen(150, 120), kBlack);
  p->setPercentage(60);
  // The getter answers at once, while the pixels follow with the next tick, when the edge moves
  // from x 110 to 160.
  EXPECT_EQ(p->getPercentage(), 60);
  tick();
  EXPECT_EQ(screen(150, 120), kWhite);
  EXPECT_EQ(screen(165, 120), kBlack);
  // Values below the range are held at 0, as those above it are held at 100.
  p->setPercentage(-5);
  EXPECT_EQ(p->getPercentage(), 0);
}

TEST_F(GaugeTest, RadialSweepsClockwiseFromTwelve) {
  ProgressTimer* p = ProgressTimer::create(solidSprite(0, 0, 100, 100, kWhite));
  p->setPosition(Vec2(300, 300));  // centred there
  // A quarter is 90 degrees, which fills exactly the upper right quadrant.
  p->setPercentage(25);
  scene->addChild(p);
  tick();
  EXPECT_EQ(screen(330, 330), kWhite) << "upper right";
  EXPECT_EQ(screen(270, 330), kBlack) << "upper left";
  EXPECT_EQ(screen(330, 270), kBlack) << "lower right";
  // This is 225 degrees, ending on the lower left diagonal. The probe at (280, 260) lies at about
  // 207 degrees and is lit; (260, 280) lies at about 243 and is not.
  p->setPercentage(62.5f);
  tick();
  EXPECT_EQ(screen(330, 270), kWhite);
  EXPECT_EQ(screen(280, 260), kWhite) << "lower left, below the diagonal";
  EXPECT_EQ(screen(260, 280), kBlack) << "lower left, above the diagonal";
  // The same 225 degrees now run anticlockwise from twelve, so the upper right quadrant is the one
  // left wholly dark.
  p->setReverseDirection(true);
  tick();
  EXPECT_EQ(screen(270, 330), kWhite) << "reversed: upper left first";
  EXPECT_EQ(screen(330, 330), kBlack);
}

// 30 x 30: red corners of 10, green edges, blue centre (left and right edges darker).
RefPtr<Texture2D> panelPicture() {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      // The picture is symmetric top to bottom, so the order of its rows does not matter to the
      // probes.
      const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
      const Color4B c = edgeX && edgeY ? kRed : edgeX || edgeY ? kGreen : kBlue;
      bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    }
  RefPtr<Texture2D> tex(new Texture2D());
  // The RefPtr holds a reference of its own, so the one that came with new is given back here.
  tex->release();
  tex->initWithData(bytes.data(), bytes.size(), 30, 30);
  // Without smoothing, stretched slices keep pure colours up to their edges, which the exact
  // comparisons need.
  tex->setAliasTexParameters();
  return tex;
}

TEST_F(GaugeTest, NineSliceKeepsItsCornersAndStretchesTheRest) {
  RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(panelPicture().get(), Rect(0, 0, 30, 30));
  struct Case {
    const char* name;
    Rect capInsets;
    Size size;
    std::vector<std::pair<Vec2, Color4B>> probes;  // offsets from the bottom-left corner
  };
  // Without insets the 30-point picture is cut into thirds. At 200 x 100 the corners stay 10 wide
  // and the centre stretches to 180 x 80, so (9.5, 9.5) is red and (11, 11) already blue.
  const Case cases[] = {
      {"default insets, stretched", Rect::ZERO, Size(200, 100),
       {{{5, 5}, kRed}, {{195, 95}, kRed}, {{9.5f, 9.5f}, kRed}, {{11, 11}, kBlue}, {{100, 5}, kGreen},
        {{5, 50}, kGreen}, {{100, 50}, kBlue}, {{189, 89}, kBlue}, {{191, 91}, kRed}}},
      {"explicit insets", Rect(10, 10, 10, 10), Size(60, 40),
       {{{5, 35}, kRed}, {{55, 5}, kRed}, {{30, 20}, kBlue}, {{30, 35}, kGreen}}},
      {"smaller than its corners", Rect::ZERO, Size(10, 10), {{{2, 2}, kRed}, {{8, 8}, kRed}}},
  };
  for (const Case& c : cases) {
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrame(frame.get(), c.capInsets);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getOriginalSize(), Size(30, 30));
    panel->setPreferredSize(c.size);
    EXPECT_EQ(panel->getContentSize(), c.size);
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setPosition(Vec2(300, 200));
    scene->addChild(panel);
    tick();
    for (const auto& p : c.probes)
      EXPECT_EQ(screen(300 + p.first.x, 200 + p.first.y), p.second) << c.name << " at " << p.first.x << "," << p.first.y;
    // One point past the right edge must be black, so the panel does not spill over its preferred
    // size.
    EXPECT_EQ(screen(300 + c.size.width + 1, 200 + 1), kBlack) << c.name;
    panel->removeFromParent();
  }
}

TEST_F(GaugeTest, NineSliceInsetsMoveTheSlices) {
  RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(panelPicture().get(), Rect(0, 0, 30, 30));
  Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrame(frame.get());
  EXPECT_FLOAT_EQ(panel->getInsetLeft(), 10);
  EXPECT_FLOAT_EQ(panel->getInsetBottom(), 10);
  panel->setInsetLeft(5);
  EXPECT_FLOAT_EQ(panel->getInsetLeft(), 5);
  EXPECT_FLOAT_EQ(panel->getInsetRight(), 10);
  // The rectangle is the stretchable centre: it starts 5 from the left and is 30 - 5 - 10 = 15
  // wide.
  EXPECT_EQ(panel->getCapInsets(), Rect(5, 10, 15, 10));
  panel->setPreferredSize(Size(100, 30));
  panel->setAnchorPoint(Vec2(0, 0));
  panel->setPosition(Vec2(300, 200));
  scene->addChild(panel);
  tick();
  // The left slice is 5 wide now; the bottom edge stretches picture columns 5..19 over
  // 85 points, so its first third is the red of columns 5..9.
  EXPECT_EQ(screen(302, 205), kRed);
  EXPECT_EQ(screen(320, 205), kRed);
  EXPECT_EQ(screen(340, 205), kGreen);

  // A picture that cannot be found still gives a node, which must take a size and go through a
  // frame.
  Scale9Sprite* missing = Scale9Sprite::create("no/such/panel.png");
  ASSERT_NE(missing, nullptr);
  missing->setPreferredSize(Size(50, 50));
  scene->addChild(missing);
  tick();  // draws nothing, breaks nothing
}

}  // namespace
