// The renderer over the canvas: world (y up) to pixels (y down), straight vertex colours
// premultiplied, blends, clip, stencil, command order and texture lifetime.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdio>
#include <string>
#include <vector>

#include "RenderFixtures.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace {

using engine::BlendFunc;
using engine::Color4B;
using engine::Rect;
using engine::Renderer;
using engine::Size;
using engine::Texture2D;
using engine::Vec2;
using render_test::quad;
using render_test::str;

// The mapping is checked at its edges. The inside probes include two opposite corners of the pixel
// block, and the outside ones sit one pixel past each side, so an error of a single pixel fails
// the test.
TEST(Renderer, WorldRectangleLandsOnFlippedScaledPixels) {
  // 100 x 50 world units onto 200 x 100 pixels: two pixels a unit, y turned over.
  Renderer r(200, 100, Size(100, 50));
  // The array from quad() is a temporary that dies at the end of this statement, while the drawing
  // waits for flush(). The test therefore relies on drawQuad not keeping the pointer.
  r.drawQuad(nullptr, quad(Rect(10, 10, 10, 10), Color4B(0, 255, 0, 255)).data(),
             BlendFunc::ALPHA_PREMULTIPLIED);
  r.flush();
  // Pixels x 20..39, y 100 - 40 .. 100 - 21.
  struct Probe {
    int x, y;
    bool inside;
  };
  const Probe probes[] = {{20, 60, true}, {39, 79, true}, {30, 70, true}, {19, 70, false},
                          {40, 70, false}, {30, 59, false}, {30, 80, false}};
  // Nothing clears the canvas first, so pixels outside the rectangle must still be fully
  // transparent, not opaque black.
  for (const Probe& p : probes)
    EXPECT_EQ(r.readPixel(p.x, p.y), p.inside ? Color4B(0, 255, 0, 255) : Color4B(0, 0, 0, 0))
        << p.x << "," << p.y;
}

TEST(Renderer, VertexColourIsPremultipliedAndReadBackStraight) {
  Renderer r(4, 4, Size(4, 4));
  r.drawQuad(nullptr, quad(Rect(0, 0, 4, 4), Color4B(200, 100, 50, 128)).data(),
             BlendFunc::ALPHA_PREMULTIPLIED);
  r.flush();
  // pixels() gives the stored premultiplied words, with red in the low byte and alpha in the high
  // byte. readPixel() below divides the alpha out again.
  const uint32_t px = r.pixels()[0];
  EXPECT_EQ(px & 0xFF, 100u);  // 200 x 128 / 255
  EXPECT_EQ(px >> 24, 128u);
  const Color4B straight = r.readPixel(1, 1);
  // Eight bits lose a little on the way there and back: red is stored as 100, and 100 x 255 / 128
  // gives 199.2. Colours therefore get a tolerance of one, while alpha is never scaled and must
  // match exactly.
  EXPECT_NEAR(straight.r, 200, 1);
  EXPECT_NEAR(straight.g, 100, 1);
  EXPECT_NEAR(straight.b, 50, 1);
  EXPECT_EQ(straight.a, 128);
}

TEST(Renderer, TextureTopRowShowsAtTheTopOfTheQuad) {
  // 2 x 2 texels: red green over blue white; v = 0 is the top row.
  engine::RefPtr<Texture2D> tex = render_test::texture(2, 2, {Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255),
                                                              Color4B(0, 0, 255, 255), Color4B(255, 255, 255, 255)});
  // One pixel per texel puts each pixel centre on a texel centre, so the four colours can be
  // compared exactly.
  Renderer r(2, 2, Size(2, 2));
  r.drawQuad(tex.get(), quad(Rect(0, 0, 2, 2)).data(), BlendFunc::ALPHA_PREMULTIPLIED, false);
  r.flush();
  EXPECT_EQ(r.readPixel(0, 0), Color4B(255, 0, 0, 255));
  EXPECT_EQ(r.readPixel(1, 0), Color4B(0, 255, 0, 255));
  EXPECT_EQ(r.readPixel(0, 1), Color4B(0, 0, 255, 255));
  EXPECT_EQ(r.readPixel(1, 1), Color4B(255, 255, 255, 255));
}

// Expected values are straight, but the blending happens on premultiplied ones. Half red becomes
// (128,0,0,128) and leaves 127/255 of the blue, giving (128,0,127,255). Erasing with half alpha
// leaves blue 127 and alpha 127, which reads back as straight blue 255 with alpha 127. In the
// "disable" case the source has alpha 0, so it premultiplies to all zeros and wipes the blue.
TEST(Renderer, BlendFunctionsOverOpaqueBlue) {
  struct Case {
    const char* name;
    BlendFunc blend;
    Color4B source;    // straight
    Color4B expected;  // straight, read back
  };
  using F = BlendFunc::Factor;
  const Case cases[] = {
      {"premultiplied half red", BlendFunc::ALPHA_PREMULTIPLIED, Color4B(255, 0, 0, 128), Color4B(128, 0, 127, 255)},
      {"opaque red covers", BlendFunc::ALPHA_PREMULTIPLIED, Color4B(255, 0, 0, 255), Color4B(255, 0, 0, 255)},
      {"erase with opaque", BlendFunc::ERASE, Color4B(255, 0, 0, 255), Color4B(0, 0, 0, 0)},
      {"erase with half", BlendFunc::ERASE, Color4B(255, 0, 0, 128), Color4B(0, 0, 255, 127)},
      {"additive", BlendFunc::ADDITIVE, Color4B(255, 0, 0, 255), Color4B(255, 0, 255, 255)},
      {"disable replaces", BlendFunc::DISABLE, Color4B(255, 0, 0, 0), Color4B(0, 0, 0, 0)},
      {"zero one keeps", BlendFunc{F::ZERO, F::ONE}, Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255)},
  };
  for (const Case& c : cases) {
    // A new canvas for each case keeps one blend from being the backdrop of the next.
    Renderer r(4, 4, Size(4, 4));
    r.clear(Color4B(0, 0, 255, 255));
    r.drawQuad(nullptr, quad(Rect(0, 0, 4, 4), c.source).data(), c.blend);
    r.flush();
    const Color4B got = r.readPixel(2, 2);
    EXPECT_NEAR(got.r, c.expected.r, 1) << c.name << " " << str(got);
    EXPECT_NEAR(got.g, c.expected.g, 1) << c.name << " " << str(got);
    EXPECT_NEAR(got.b, c.expected.b, 1) << c.name << " " << str(got);
    EXPECT_NEAR(got.a, c.expected.a, 1) << c.name << " " << str(got);
  }
}

TEST(Renderer, ClipRectIsInWorldCoordinates) {
  Renderer r(10, 10, Size(10, 10));
  r.pushClipRect(Rect(0, 0, 5, 3));  // the bottom-left corner: pixel rows 7..9
  // Nested rectangles intersect: x 0..5 with 2..10 and y 0..3 with 0..10 leave x 2..5, y 0..3,
  // which is pixel columns 2..4 in rows 7..9.
  r.pushClipRect(Rect(2, 0, 8, 10));  // nested: x 2.. only
  r.drawQuad(nullptr, quad(Rect(0, 0, 10, 10), Color4B(255, 0, 0, 255)).data(), BlendFunc::ALPHA_PREMULTIPLIED);
  // Both clips are popped before flush() draws anything, so the quad must be drawn with the clip
  // that was in force when it was queued.
  r.popClipRect();
  r.popClipRect();
  r.flush();
  EXPECT_EQ(r.readPixel(2, 9).a, 255);
  EXPECT_EQ(r.readPixel(4, 7).a, 255);
  EXPECT_EQ(r.readPixel(1, 9).a, 0);  // outside the nested one
  EXPECT_EQ(r.readPixel(4, 6).a, 0);  // above
  // Column 5 lies inside the nested rectangle but outside the outer one, so this fails if the
  // inner clip replaces the outer instead of narrowing it.
  EXPECT_EQ(r.readPixel(5, 9).a, 0);  // right
}

TEST(Renderer, StencilRevealsWhereItsAlphaIsAboveTheThreshold) {
  // Stencil: left half alpha 100, right half alpha 200; content opaque green everywhere.
  struct Case {
    float threshold;
    bool inverted;
    bool left, right;  // content shown
  };
  // The alphas are 100/255 = 0.39 and 200/255 = 0.78, so a threshold of 0.5 splits the halves and
  // 0.9 hides both. A threshold of 1.0 is a special case: no alpha lies above it, yet all the
  // content shows, as if there were no stencil.
  const Case cases[] = {{0.0f, false, true, true},  {0.5f, false, false, true},
                        {0.9f, false, false, false}, {0.5f, true, true, false},
                        {1.0f, false, true, true},  {0.0f, true, false, false}};
  for (const Case& c : cases) {
    Renderer r(4, 2, Size(4, 2));
    // The order matters: shapes drawn after beginStencil() form the mask, those after
    // beginStencilContent() are filtered by it, and endStencil() closes the pair.
    r.beginStencil(c.threshold);
    r.drawQuad(nullptr, quad(Rect(0, 0, 2, 2), Color4B(255, 255, 255, 100)).data(), BlendFunc::ALPHA_PREMULTIPLIED);
    r.drawQuad(nullptr, quad(Rect(2, 0, 2, 2), Color4B(255, 255, 255, 200)).data(), BlendFunc::ALPHA_PREMULTIPLIED);
    r.beginStencilContent(c.inverted);
    r.drawQuad(nullptr, quad(Rect(0, 0, 4, 2), Color4B(0, 255, 0, 255)).data(), BlendFunc::ALPHA_PREMULTIPLIED);
    r.endStencil();
    r.flush();
    const std::string label = "threshold " + std::to_string(c.threshold) + (c.inverted ? " inverted" : "");
    // Hidden places must have alpha 0, which also proves that the stencil quads, with alpha 100
    // and 200, never reach the canvas themselves.
    EXPECT_EQ(r.readPixel(0, 0).a, c.left ? 255 : 0) << label;
    EXPECT_EQ(r.readPixel(3, 1).a, c.right ? 255 : 0) << label;
  }
}

TEST(Renderer, CallbacksAndClearRunInCommandOrder) {
  Renderer r(4, 4, Size(4, 4));
  std::vector<Color4B> seen;
  r.drawQuad(nullptr, quad(Rect(0, 0, 4, 4), Color4B(255, 0, 0, 255)).data(), BlendFunc::ALPHA_PREMULTIPLIED);
  // The callback runs inside flush() and captures r and seen by reference, so both must outlive
  // that call. It sees the canvas as the commands queued before it left it: red here, blue after
  // the clear.
  r.addCallback([&] { seen.push_back(r.readPixel(0, 0)); });
  r.clear(Color4B(0, 0, 255, 255));
  r.addCallback([&] { seen.push_back(r.readPixel(0, 0)); });
  // Only the left half turns green, so pixel (3,0) can still show the blue of the clear at the
  // end.
  r.drawQuad(nullptr, quad(Rect(0, 0, 2, 4), Color4B(0, 255, 0, 255)).data(), BlendFunc::ALPHA_PREMULTIPLIED);
  EXPECT_TRUE(seen.empty()) << "nothing runs before flush";
  r.flush();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], Color4B(255, 0, 0, 255));
  EXPECT_EQ(seen[1], Color4B(0, 0, 255, 255));
  EXPECT_EQ(r.readPixel(0, 0), Color4B(0, 255, 0, 255));
  EXPECT_EQ(r.readPixel(3, 0), Color4B(0, 0, 255, 255));
}

TEST(Renderer, DrawingIntoItselfFromItsOwnFlushIsRefused) {
  Renderer r(4, 4, Size(4, 4));
  render_test::LogCapture logs;
  // The callback runs while the outer flush() is busy, so both its draw and its nested flush()
  // come at a moment when the renderer must turn them away.
  r.addCallback([&] {
    r.drawQuad(nullptr, quad(Rect(0, 0, 4, 4), Color4B(255, 0, 0, 255)).data(), BlendFunc::ALPHA_PREMULTIPLIED);
    r.flush();
  });
  r.flush();
  EXPECT_TRUE(logs.contains("inside its own flush"));
  // A second flush would show the red quad if the refused draw had merely been queued for later.
  r.flush();
  EXPECT_EQ(r.readPixel(0, 0).a, 0);
}

TEST(Renderer, TexturesLiveUntilFlush) {
  auto* tex = new Texture2D();  // owned here through its reference count
  // On a little-endian machine these bytes lie in memory as FF 00 00 FF, which is opaque red in
  // RGBA order.
  const uint32_t red = 0xFF0000FFu;
  ASSERT_TRUE(tex->initWithData(&red, 4, 1, 1));
  Renderer r(2, 2, Size(2, 2));
  r.drawQuad(tex, quad(Rect(0, 0, 2, 2)).data(), BlendFunc::ALPHA_PREMULTIPLIED);
  r.drawQuad(tex, quad(Rect(0, 0, 1, 1)).data(), BlendFunc::ALPHA_PREMULTIPLIED);
  // The count is the owner's one plus one for the renderer, though two queued quads use the
  // texture.
  EXPECT_EQ(tex->getReferenceCount(), 2u) << "one hold however often it is drawn";
  // From here the renderer's hold alone keeps the texture alive, so tex must not be used after
  // flush().
  tex->release();  // the owner lets go before the frame is drawn
  r.flush();
  EXPECT_EQ(r.readPixel(1, 1), Color4B(255, 0, 0, 255));
}

TEST(Renderer, SavePngWritesStraightPixels) {
  Renderer r(8, 4, Size(8, 4));
  r.drawQuad(nullptr, quad(Rect(0, 0, 4, 4), Color4B(255, 128, 0, 128)).data(), BlendFunc::ALPHA_PREMULTIPLIED);
  r.flush();
  const std::string path = ::testing::TempDir() + "renderer_save.png";
  ASSERT_TRUE(r.savePNG(path));
  const std::vector<Color4B> png = render_test::readPng(path, 8, 4);
  // readPng() returns an empty vector on failure, so this has to stop the test before the indexing
  // below.
  ASSERT_EQ(png.size(), 32u);
  // Row 2, columns 1 and 6: one pixel in the painted left half and one in the untouched right
  // half.
  const Color4B left = png[size_t(2 * 8 + 1)], right = png[size_t(2 * 8 + 6)];
  EXPECT_NEAR(left.r, 255, 1);
  // Green 128 is stored as 64, and 64 x 255 / 128 is 127.5, so it gets a little more room than
  // red.
  EXPECT_NEAR(left.g, 128, 2);
  EXPECT_EQ(left.a, 128);
  EXPECT_EQ(right.a, 0);
  std::remove(path.c_str());
}

TEST(Renderer, ResizeRemapsTheView) {
  Renderer r(10, 10, Size(10, 10));
  r.resize(20, 12, Size(10, 6));
  EXPECT_EQ(r.pixelWidth(), 20);
  EXPECT_EQ(r.pixelHeight(), 12);
  // The new view has two pixels per unit both ways, so this quad covers columns 10..19 and rows
  // 0..5. The probes below take its lower left pixel and the neighbours just left of it and below
  // it.
  r.drawQuad(nullptr, quad(Rect(5, 3, 5, 3), Color4B(255, 255, 255, 255)).data(), BlendFunc::ALPHA_PREMULTIPLIED);
  r.flush();
  EXPECT_EQ(r.readPixel(10, 5).a, 255);  // world (5, 3..6) is the top right quarter
  EXPECT_EQ(r.readPixel(9, 5).a, 0);
  EXPECT_EQ(r.readPixel(10, 6).a, 0);
}

}  // namespace
