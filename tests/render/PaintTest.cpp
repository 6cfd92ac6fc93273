// Draw nodes and render textures: the brush of the painting jobs paints capsules into a
// screen-sized texture, erases them again, and the texture shows or masks what is under it.
#include <string>
#include <vector>

#include "NodeFixture.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"

namespace {

using namespace engine;
using render_test::kBlack;
using render_test::kBlue;
using render_test::kGreen;
using render_test::kRed;
using render_test::near;
using render_test::solidSprite;

using PaintTest = render_test::NodeTest;

// Paints shapes with DrawNode, both on the scene and into a RenderTexture, and checks the
// resulting pixels. brush() opens the texture, visits a stroke by hand and closes it again;
// texel() reads that texture directly, while screen() shows what a tick() has drawn to the frame.
// Calls of begin() and end() must pair up, because between them the director's current renderer is
// another one. The last test joins the parts by using a painted texture as a stencil.
constexpr Color4B kClear(0, 0, 0, 0);
const Color4F kOpaqueRed(1, 0, 0, 1);

// The brush of the painting jobs: one segment of radius 30 on a fresh draw node.
void brush(RenderTexture* rt, const Vec2& from, const Vec2& to, const BlendFunc& blend) {
  rt->begin();
  // The stroke never joins the scene; the visit below is what draws it, so it leaves its mark
  // once.
  DrawNode* stroke = DrawNode::create();
  stroke->drawSegment(from, to, 30, kOpaqueRed);
  // Has to be set before the visit. With the erasing blend the same opaque red shape removes paint
  // instead of adding it.
  stroke->setBlendFunc(blend);
  stroke->visit();
  rt->end();
}

// World point of the texture (origin bottom-left) to its pixel row and column.
Color4B texel(const RenderTexture* rt, float x, float y) {
  // Pixel rows count from the top, so y is turned over: in a texture 200 high, y 100 is row 99.
  return rt->readPixel(int(x), rt->getPixelsHigh() - 1 - int(y));
}

TEST_F(PaintTest, DrawNodeShapesCoverTheirPoints) {
  struct Probe {
    Vec2 at;
    bool covered;
  };
  struct Case {
    const char* name;
    void (*draw)(DrawNode*);
    std::vector<Probe> probes;
  };
  // Probes sit just inside and outside each outline. For the dot, (107.5, 107.5) is about 10.6
  // from the centre and stays black, which a square of the same size would cover. The polygon's
  // border of 4 reaches 2 points beyond its edge, to y 98.
  const Case cases[] = {
      {"dot", [](DrawNode* d) { d->drawDot(Vec2(100, 100), 10, Color4F(1, 0, 0, 1)); },
       {{{100, 100}, true}, {{109, 100}, true}, {{100, 91}, true}, {{111, 100}, false}, {{107.5f, 107.5f}, false}}},
      {"capsule", [](DrawNode* d) { d->drawSegment(Vec2(100, 100), Vec2(200, 100), 10, Color4F(1, 0, 0, 1)); },
       {{{150, 109}, true}, {{150, 111}, false}, {{92, 100}, true}, {{208, 100}, true}, {{92, 108}, false}, {{211, 100}, false}}},
      {"tap dot of a capsule", [](DrawNode* d) { d->drawSegment(Vec2(100, 100), Vec2(100, 100), 10, Color4F(1, 0, 0, 1)); },
       {{{100, 100}, true}, {{100, 109}, true}, {{100, 111}, false}}},
      {"line of the default width", [](DrawNode* d) { d->drawLine(Vec2(100, 100), Vec2(200, 100), Color4F(1, 0, 0, 1)); },
       {{{150, 100.5f}, true}, {{150, 99.5f}, true}, {{150, 101.5f}, false}, {{99, 100}, false}}},
      {"solid rect", [](DrawNode* d) { d->drawSolidRect(Vec2(100, 100), Vec2(140, 120), Color4F(1, 0, 0, 1)); },
       {{{100.5f, 100.5f}, true}, {{139.5f, 119.5f}, true}, {{140.5f, 110}, false}, {{120, 99.5f}, false}}},
      {"rect outline", [](DrawNode* d) { d->drawRect(Vec2(100, 100), Vec2(140, 120), Color4F(1, 0, 0, 1)); },
       {{{100, 110}, true}, {{120, 120}, true}, {{99.5f, 99.5f}, true}, {{120, 110}, false}}},
      {"polygon with a border", [](DrawNode* d) {
         const Vec2 tri[3] = {Vec2(100, 100), Vec2(200, 100), Vec2(150, 180)};
         d->drawPolygon(tri, 3, Color4F(1, 0, 0, 1), 4, Color4F(1, 0, 0, 1));
       },
       {{{150, 130}, true}, {{150, 98.5f}, true}, {{150, 96.5f}, false}, {{110, 150}, false}}},
  };
  for (const Case& c : cases) {
    DrawNode* d = DrawNode::create();
    c.draw(d);
    scene->addChild(d);
    tick();
    for (const Probe& p : c.probes)
      EXPECT_EQ(screen(p.at.x, p.at.y), p.covered ? kRed : kBlack) << c.name << " at " << p.at.x << "," << p.at.y;
    // Removed so that its pixels cannot satisfy or spoil the probes of the next shape.
    d->removeFromParent();
  }
}

TEST_F(PaintTest, DrawNodeBuildsItsTrianglesOncePerShape) {
  DrawNode* d = DrawNode::create();
  d->drawSegment(Vec2(10, 10), Vec2(60, 10), 30, kOpaqueRed);
  // Taken before the first frame, so that drawing the node repeatedly can be shown to add nothing.
  const size_t triangles = d->getTriangleCount();
  EXPECT_GT(triangles, 8u);
  scene->addChild(d);
  for (int i = 0; i < 5; ++i) tick();
  EXPECT_EQ(d->getTriangleCount(), triangles);

  // Moved and faded, the same triangles show in the new place.
  d->setPosition(Vec2(300, 300));
  d->setOpacity(128);
  tick();
  EXPECT_EQ(d->getTriangleCount(), triangles);
  // The stroke's middle, (35, 10) in the node, now lies at (335, 310). Half opacity over black
  // gives a red of about 128, and near() allows one step of rounding.
  EXPECT_TRUE(near(screen(335, 310), Color4B(128, 0, 0, 255)));
  EXPECT_EQ(screen(35, 10), kBlack);

  d->clear();
  tick();
  // clear() drops the shape itself, not just its picture, so the node stays in the scene with
  // nothing to draw.
  EXPECT_EQ(d->getTriangleCount(), 0u);
  EXPECT_EQ(screen(335, 310), kBlack);
}

TEST_F(PaintTest, CapsulesPaintedIntoARenderTextureThenErased) {
  RenderTexture* rt = RenderTexture::create(400, 200);
  ASSERT_NE(rt, nullptr);
  // A new texture starts fully transparent.
  EXPECT_EQ(texel(rt, 100, 100), kClear);
  const uint32_t version = rt->getTexture()->getVersion();

  brush(rt, Vec2(100, 100), Vec2(300, 100), BlendFunc::ALPHA_PREMULTIPLIED);
  EXPECT_GT(rt->getTexture()->getVersion(), version) << "the texture knows it changed";
  struct Probe {
    Vec2 at;
    Color4B seen;
  };
  // The stroke covers x 70 to 330 and y 70 to 130 with round ends: (78, 122) is about 31 from the
  // end's centre and stays clear although it lies within that box.
  const Probe painted[] = {{{200, 100}, kRed}, {{200, 129}, kRed}, {{200, 131}, kClear},
                           {{72, 100}, kRed},  {{328, 100}, kRed}, {{78, 122}, kClear},
                           {{100, 60}, kClear}};
  for (const Probe& p : painted) EXPECT_EQ(texel(rt, p.at.x, p.at.y), p.seen) << "painted, at " << p.at.x << "," << p.at.y;

  // The eraser across the middle of the stroke.
  brush(rt, Vec2(200, 0), Vec2(200, 200), BlendFunc::ERASE);
  // The eraser runs upright along x 200 with radius 30, so it clears 170 to 230 and leaves 169 and
  // 231 red.
  const Probe erased[] = {{{200, 100}, kClear}, {{169, 100}, kRed}, {{229, 100}, kClear},
                          {{231, 100}, kRed},   {{100, 100}, kRed}, {{300, 100}, kRed}};
  for (const Probe& p : erased) EXPECT_EQ(texel(rt, p.at.x, p.at.y), p.seen) << "erased, at " << p.at.x << "," << p.at.y;

  // The pixels read as a copy agree with the probes.
  const std::vector<uint8_t> pixels = rt->readPixels();
  ASSERT_EQ(pixels.size(), size_t(400 * 200 * 4));
  // The copy holds four bytes a pixel with the top row first. Point (100, 100) is row 99, column
  // 100, so its bytes start at 158800, in a part of the stroke the eraser did not touch.
  const size_t middle = (size_t(200 - 1 - 100) * 400 + 100) * 4;
  EXPECT_EQ(pixels[middle], 255);
  EXPECT_EQ(pixels[middle + 3], 255);

  rt->clear(0, 0, 0, 0);
  EXPECT_EQ(texel(rt, 100, 100), kClear);
}

TEST_F(PaintTest, RenderTextureShowsUprightThroughItsSprite) {
  RenderTexture* rt = RenderTexture::create(400, 200);
  // Fills the texture with opaque blue as it opens, so that pixels outside the mark can be told
  // from the black frame.
  rt->beginWithClear(0, 0, 1, 1);
  Sprite* mark = solidSprite(0, 150, 50, 50, kGreen);  // the top-left corner
  mark->visit();
  rt->end();
  // Centred on its position.
  rt->setPosition(Vec2(300, 200));
  // Centred on (300, 200), the texture covers x 100 to 500 and y 100 to 300. Screen point (110,
  // 290) is therefore texture point (10, 190), inside the green mark.
  scene->addChild(rt);
  tick();
  EXPECT_EQ(screen(110, 290), kGreen) << "top-left stays top-left";
  EXPECT_EQ(screen(110, 110), kBlue);
  EXPECT_EQ(screen(490, 290), kBlue);
  EXPECT_EQ(screen(300, 95), kBlack);

  // Painting into it between frames shows in the next frame.
  brush(rt, Vec2(350, 50), Vec2(350, 50), BlendFunc::ALPHA_PREMULTIPLIED);
  tick();
  EXPECT_EQ(screen(450, 150), kRed);
  // A segment whose ends coincide is a round dot. The eraser takes the blue ground with the red,
  // leaving alpha 0 there.
  brush(rt, Vec2(350, 50), Vec2(350, 50), BlendFunc::ERASE);
  tick();
  EXPECT_EQ(screen(450, 150), kBlack) << "erased to transparent, the frame shows through";
}

TEST_F(PaintTest, NodesVisitedOutsideBeginAndEndDrawOnTheScreen) {
  RenderTexture* rt = RenderTexture::create(64, 64);
  rt->begin();
  EXPECT_NE(director()->getRenderer(), director()->getFrameRenderer());
  rt->end();
  EXPECT_EQ(director()->getRenderer(), director()->getFrameRenderer());

  render_test::LogCapture logs;
  // An end() with no open begin() is logged and must leave the current renderer as it was.
  rt->end();
  EXPECT_TRUE(logs.contains("end without begin"));
  EXPECT_EQ(director()->getRenderer(), director()->getFrameRenderer());
  // A texture without width is refused with null, so callers have to check the result.
  EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

TEST_F(PaintTest, PaintedTextureAsStencilRevealsTheColouredPicture) {
  // The carpenter's colouring: a bare picture, and the coloured one clipped by what the
  // brush has painted into a screen-sized texture.
  const Size win = director()->getWinSize();
  scene->addChild(LayerColor::create(kBlue));
  RenderTexture* rt = RenderTexture::create(int(win.width), int(win.height));
  // The test keeps its own reference for as long as it paints into the texture; the release() at
  // the end gives it back.
  rt->retain();
  // A texture of the window's size centred in the window lines up with it, so the brush can be
  // given screen coordinates.
  rt->setPosition(Vec2(win.width / 2, win.height / 2));
  ClippingNode* clip = ClippingNode::create(rt);
  clip->setAnchorPoint(Vec2(0, 0));
  clip->setPosition(Vec2(0, 0));
  // At threshold 0 a pixel with some alpha reveals the green picture, and an unpainted one, with
  // alpha 0, hides it.
  clip->setAlphaThreshold(0);
  clip->addChild(LayerColor::create(kGreen));
  scene->addChild(clip, 1);
  tick();
  EXPECT_EQ(screen(500, 300), kBlue) << "nothing painted yet";

  // The stroke spans x 370 to 630 and y 270 to 330, so (500, 340) lies 10 points above it and
  // remains blue.
  brush(rt, Vec2(400, 300), Vec2(600, 300), BlendFunc::ALPHA_PREMULTIPLIED);
  tick();
  EXPECT_EQ(screen(500, 300), kGreen);
  EXPECT_EQ(screen(370, 300), kGreen);
  EXPECT_EQ(screen(500, 340), kBlue);
  EXPECT_EQ(screen(100, 100), kBlue);

  // Wiping the texture hides the green picture again on the next frame, without touching the
  // clipping node.
  rt->clear(0, 0, 0, 0);
  tick();
  EXPECT_EQ(screen(500, 300), kBlue);
  rt->release();
}

}  // namespace
