// Pixel tests of the canvas on small buffers, probing single pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <limits>
#include <vector>

#include "canvas/CanvasFixtures.h"
#include "engine/render/RenderQueue.h"

namespace {

using canvas_test::draw;
using canvas_test::LogCapture;
using canvas_test::quad;
using canvas_test::Quad;
using canvas_test::Texture;
using engine::Canvas;
using engine::BlendFunc;
using engine::CanvasVertex;
using engine::Rgba8;
using engine::Sampling;

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
// Also what a new canvas holds: several tests below skip clear() and expect this value in
// untouched pixels.
constexpr Rgba8 kClear{0, 0, 0, 0};

// One blend of src over dst. The source is the vertex colour of an untextured quad and reaches the
// blend function as written, so each row picks a premultiplied or a straight colour to suit its
// function.
struct BlendCase {
  const char* name;
  BlendFunc blend;
  Rgba8 dst, src, expected;
};

TEST(BlendFunc, EachFunctionOverADestination) {
  // Channels are scaled by n / 255 and rounded to nearest. Premultiplied over: blue keeps 255 *
  // (255 - 128) / 255 = 127. Straight alpha scales the source alpha by itself too, so alpha is 128
  // * 128 / 255 = 64 plus 127, or 191. Erase half keeps 127 / 255 of the destination: 200 becomes
  // 99.6, stored as 100. Additive by source alpha adds 200 * 128 / 255 = 100 to 50.
  const BlendCase cases[] = {
      {"premultiplied over", BlendFunc::ALPHA_PREMULTIPLIED, kBlue, {128, 0, 0, 128}, {128, 0, 127, 255}},
      {"premultiplied onto clear", BlendFunc::ALPHA_PREMULTIPLIED, kClear, {128, 0, 0, 128}, {128, 0, 0, 128}},
      {"straight alpha", BlendFunc::ALPHA_NON_PREMULTIPLIED, kBlue, {255, 0, 0, 128}, {128, 0, 127, 191}},
      {"erase opaque", BlendFunc::ERASE, {200, 100, 50, 255}, kRed, kClear},
      {"erase half", BlendFunc::ERASE, {200, 100, 50, 255}, {128, 0, 0, 128}, {100, 50, 25, 127}},
      {"additive saturates", BlendFunc::ADDITIVE_PREMULTIPLIED, {100, 100, 100, 255}, {100, 200, 0, 100},
       {200, 255, 100, 255}},
      {"additive by source alpha", BlendFunc::ADDITIVE, {50, 50, 50, 255}, {200, 0, 0, 128},
       {150, 50, 50, 255}},
      {"multiply (generic factors)",
       {BlendFunc::Factor::DST_COLOR, BlendFunc::Factor::ZERO}, {128, 255, 0, 255},
       {255, 128, 255, 255}, {128, 128, 0, 255}},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Spans of 1 and of 10 pixels: the row loops take several pixels at a time.
    Canvas canvas(12, 4);
    canvas.clear(c.dst);
    // Row 1 gets the long span, x 1 to 10; row 2 gets the single pixel at x = 5. Both start off x
    // = 0 and end short of the right border, so there are neighbours to check.
    draw(canvas, nullptr, quad(1, 1, 11, 2, c.src), c.blend);
    draw(canvas, nullptr, quad(5, 2, 6, 3, c.src), c.blend);
    for (int x = 1; x < 11; ++x) EXPECT_EQ(canvas.pixel(x, 1), c.expected) << "x=" << x;
    EXPECT_EQ(canvas.pixel(5, 2), c.expected);
    // The pixels next to the spans must keep the destination colour: a loop that works on several
    // pixels at a time could write past either end.
    EXPECT_EQ(canvas.pixel(0, 1), c.dst);
    EXPECT_EQ(canvas.pixel(11, 1), c.dst);
    EXPECT_EQ(canvas.pixel(4, 2), c.dst);
    EXPECT_EQ(canvas.pixel(5, 3), c.dst);
  }
}

// A 2 x 1 texture, black then white, stretched over 8 pixels of row 0.
TEST(CanvasSampling, NearestAndBilinearOnRectAndTrianglePaths) {
  Texture tex(2, 1, [](int x, int) { return x == 0 ? Rgba8(0, 0, 0, 255) : Rgba8(255, 255, 255, 255); });
  const auto view = tex.view();
  const int nearest[8] = {0, 0, 0, 0, 255, 255, 255, 255};
  // Texel centres sit at half positions, so pixel x samples at (x + 0.5) / 4 - 0.5 texels. For x =
  // 2 that is 0.125, and 0.125 * 255 = 31.9 is cut to 31; for x = 3 it is 0.375, giving 95.
  // Positions below 0 or above 1, at x = 0, 1, 6 and 7, clamp to the end texels.
  const int bilinear[8] = {0, 0, 31, 95, 159, 223, 255, 255};
  for (bool triangle : {false, true}) {
    for (Sampling sampling : {Sampling::Nearest, Sampling::Bilinear}) {
      SCOPED_TRACE(std::string(triangle ? "triangle" : "rect") +
                   (sampling == Sampling::Nearest ? " nearest" : " bilinear"));
      Canvas canvas(16, 2);
      if (triangle) {
        // u = x / 8 over the triangle, the same mapping as the rect.
        const CanvasVertex tri[3] = {{0, 0, 0, 0.5f}, {16, 0, 2, 0.5f}, {0, 16, 0, 0.5f}};
        // A null index list with count 0 takes the vertices in order, three to a triangle. This
        // triangle reaches u = 2 at x = 16, but only the first 8 pixels, where u stays below 1,
        // are compared.
        canvas.drawTriangles(&view, tri, 3, nullptr, 0, BlendFunc::ALPHA_PREMULTIPLIED, sampling);
      } else {
        draw(canvas, &view, quad(0, 0, 8, 1), BlendFunc::ALPHA_PREMULTIPLIED, sampling);
      }
      const int* expected = sampling == Sampling::Nearest ? nearest : bilinear;
      for (int x = 0; x < 8; ++x) {
        Rgba8 p = canvas.pixel(x, 0);
        EXPECT_EQ(p, Rgba8(uint8_t(expected[x]), uint8_t(expected[x]), uint8_t(expected[x]), 255))
            << "x=" << x;
      }
    }
  }
}

TEST(CanvasColour, VertexColourMultipliesTheTexel) {
  Texture tex(1, 1, [](int, int) { return Rgba8(200, 100, 50, 255); });
  const auto view = tex.view();
  // Every channel of the texel, alpha included, is multiplied by the vertex colour over 255. With
  // 128 in all four, 200 becomes 100.4, stored as 100, and alpha 255 becomes 128. White
  // premultiplied by alpha 64 is 64 in all channels, so blue 50 becomes 12.5 and a bit, stored as
  // 13.
  struct Case {
    Rgba8 colour, expected;
  } cases[] = {
      {{255, 255, 255, 255}, {200, 100, 50, 255}},
      {{255, 0, 0, 255}, {200, 0, 0, 255}},
      {{128, 128, 128, 128}, {100, 50, 25, 128}},
      {engine::premultiply(255, 255, 255, 64), {50, 25, 13, 64}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(canvas_test::str(c.colour));
    Canvas canvas(4, 4);
    draw(canvas, &view, quad(0, 0, 4, 4, c.colour));
    EXPECT_EQ(canvas.pixel(2, 1), c.expected);
  }
}

TEST(CanvasColour, VertexColoursInterpolateAcrossSolidTriangles) {
  Canvas canvas(16, 1);
  Quad q = quad(0, 0, 16, 1);
  // Corners run clockwise from the top left, so 0 and 3 are the left edge. It turns black while
  // the right edge keeps the default white.
  q.corners[0].color = q.corners[3].color = Rgba8(0, 0, 0, 255);
  draw(canvas, nullptr, q);
  // Colour is taken at pixel centres: pixel 0 is at 0.5 / 16 of the way, about 8, and pixel 15 at
  // 15.5 / 16, about 247. The limits leave room for rounding.
  EXPECT_LT(canvas.pixel(0, 0).r, 16);
  EXPECT_GT(canvas.pixel(15, 0).r, 239);
  // The row crosses the diagonal between the quad's two triangles at x = 8; a step down there
  // would mean that they disagree along the shared edge.
  for (int x = 1; x < 16; ++x) {
    EXPECT_GE(canvas.pixel(x, 0).r, canvas.pixel(x - 1, 0).r) << "x=" << x;
    EXPECT_EQ(canvas.pixel(x, 0).a, 255);
  }
}

// Pixels are drawn where their centres lie inside, left and top edges included.
TEST(CanvasCoverage, QuadEdgesAtPixelCentres) {
  // A centre on the left or top edge counts and one on the right or bottom edge does not. So 0.5
  // to 2.5 takes the centres 0.5 and 1.5, pixels 0 and 1, while 0.6 to 2.4 takes 1.5 alone. From
  // 1.2 to 1.4 there is no centre and nothing is drawn. The last case is cut to the 6 x 6 canvas.
  struct Case {
    float x0, y0, x1, y1;
    int px0, py0, px1, py1;  // covered pixels, half-open
  } cases[] = {
      {0, 0, 4, 4, 0, 0, 4, 4},
      {0.5f, 0.5f, 2.5f, 2.5f, 0, 0, 2, 2},
      {0.6f, 0.4f, 2.4f, 2.6f, 1, 0, 2, 3},
      {1.2f, 1.2f, 1.4f, 1.4f, 0, 0, 0, 0},
      {-3, -3, 2, 9, 0, 0, 2, 6},
  };
  for (const Case& c : cases) {
    for (bool asTriangles : {false, true}) {
      SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0) + " - " + std::to_string(c.x1) +
                   "," + std::to_string(c.y1) + (asTriangles ? " as triangles" : " as rect"));
      Canvas canvas(6, 6);
      Quad q = quad(c.x0, c.y0, c.x1, c.y1, kRed);
      if (asTriangles) {
        canvas.drawTriangles(nullptr, q.corners, 3, nullptr, 0);
        // The first call used corners 0, 1, 2; this is the other half, across the diagonal from 0
        // to 2. The edge rule has to give the same pixels for two triangles as for the rectangle.
        const CanvasVertex second[3] = {q.corners[0], q.corners[2], q.corners[3]};
        canvas.drawTriangles(nullptr, second, 3, nullptr, 0);
      } else {
        draw(canvas, nullptr, q);
      }
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
          bool inside = x >= c.px0 && x < c.px1 && y >= c.py0 && y < c.py1;
          EXPECT_EQ(canvas.pixel(x, y), inside ? kRed : kClear) << x << "," << y;
        }
    }
  }
}

// The row-loop paths for axis-aligned sprites must draw what the general triangle path
// draws (each triangle drawn on its own never takes them).
TEST(CanvasFastPath, AxisAlignedSpritesMatchTheTrianglePath) {
  // Red follows the column and green the row, so a sprite that reads the wrong texel shows up as a
  // difference. A third of the texels are translucent, which makes the background count as well.
  Texture tex(8, 8, [](int x, int y) {
    uint8_t a = (x + y) % 3 == 0 ? 128 : 255;
    return engine::premultiply(uint8_t(x * 32), uint8_t(y * 32), 160, a);
  });
  const auto view = tex.view();
  // The cases vary what a row loop may depend on: scale, a fractional offset, the direction of u,
  // a tint, and clipping at the canvas edge. In "past the edge clamps" u runs from -0.5 to 1.5
  // over 16 pixels, still one texel per pixel, so the first four columns repeat texel 0 and the
  // last four texel 7.
  struct Case {
    const char* name;
    Quad q;
    Sampling sampling;
  } cases[] = {
      {"unscaled nearest", quad(4, 4, 12, 12), Sampling::Nearest},
      {"unscaled bilinear", quad(4, 4, 12, 12), Sampling::Bilinear},
      {"unscaled, off the texel grid", quad(4.25f, 4.5f, 12.25f, 12.5f), Sampling::Bilinear},
      {"scaled nearest", quad(4, 4, 20, 20), Sampling::Nearest},
      {"scaled bilinear", quad(4, 4, 20, 20), Sampling::Bilinear},
      {"shrunk bilinear", quad(2, 2, 6, 6), Sampling::Bilinear},
      {"flipped", quad(4, 4, 12, 12, {255, 255, 255, 255}, 1, 0, 0, 1), Sampling::Nearest},
      {"sub-rectangle", quad(0, 0, 16, 16, {255, 255, 255, 255}, 0.25f, 0.25f, 0.75f, 0.75f),
       Sampling::Bilinear},
      {"past the edge clamps", quad(0, 0, 16, 8, {255, 255, 255, 255}, -0.5f, 0, 1.5f, 1),
       Sampling::Nearest},
      {"tinted grey", quad(4, 4, 12, 12, {128, 128, 128, 128}), Sampling::Nearest},
      {"tinted red, scaled", quad(3, 3, 19, 19, {255, 0, 0, 255}), Sampling::Bilinear},
      {"partly off the canvas", quad(-4, 16, 4, 24), Sampling::Nearest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas fast(24, 22), reference(24, 22);
    fast.clear({10, 20, 30, 255});
    reference.clear({10, 20, 30, 255});
    draw(fast, &view, c.q, BlendFunc::ALPHA_PREMULTIPLIED, c.sampling);
    const CanvasVertex first[3] = {c.q.corners[0], c.q.corners[1], c.q.corners[2]};
    // Both halves use the diagonal from corner 0 to corner 2 and go out in separate calls, which
    // keeps the reference on the general path.
    const CanvasVertex second[3] = {c.q.corners[0], c.q.corners[2], c.q.corners[3]};
    reference.drawTriangles(&view, first, 3, nullptr, 0, BlendFunc::ALPHA_PREMULTIPLIED, c.sampling);
    reference.drawTriangles(&view, second, 3, nullptr, 0, BlendFunc::ALPHA_PREMULTIPLIED, c.sampling);
    int drawn = 0, differ = 0;
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 24; ++x) {
        // Counts the pixels that changed from the background, because two canvases on which
        // nothing was drawn would also agree.
        if (fast.pixel(x, y) != Rgba8(10, 20, 30, 255)) ++drawn;
        if (fast.pixel(x, y) != reference.pixel(x, y)) {
          // The first three mismatches are reported in full; the total is checked after the loop.
          if (++differ <= 3)
            ADD_FAILURE() << "at " << x << "," << y << ": " << canvas_test::str(fast.pixel(x, y))
                          << " vs " << canvas_test::str(reference.pixel(x, y));
        }
      }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(differ, 0);
  }
}

// A clear may skip the fill when the canvas holds that colour already; whatever drew in
// between must still be covered.
TEST(CanvasClear, ClearCoversEveryWayOfDrawingSinceTheLast) {
  Texture tex(2, 2, [](int, int) { return kGreen; });
  const auto view = tex.view();
  struct Case {
    const char* name;
    std::function<void(Canvas&)> drawOn;
  };
  // One entry for each way that pixels can change. A new drawing route in the canvas or the queue
  // needs an entry here, since a route that fails to mark the canvas as drawn on would let the
  // next clear skip its fill.
  const Case cases[] = {
      {"solid draw", [](Canvas& c) { draw(c, nullptr, quad(1, 1, 3, 3, kRed)); }},
      {"textured draw", [&](Canvas& c) { draw(c, &view, quad(0, 0, 2, 2)); }},
      {"queued draw",
       [](Canvas& c) {
         engine::RenderQueue q;
         q.addQuad(nullptr, quad(2, 0, 4, 2, kRed).corners);
         q.execute(c);
       }},
      {"draw from a queued callback",
       [](Canvas& c) {
         engine::RenderQueue q;
         q.addCallback([](Canvas& target) { draw(target, nullptr, quad(0, 2, 2, 4, kRed)); });
         q.execute(c);
       }},
      {"draw inside a stencil",
       [](Canvas& c) {
         // Threshold 1 marks whatever the next quad covers, here the whole canvas, so the red
         // drawn under the test reaches all pixels.
         c.beginStencilWrite(1);
         draw(c, nullptr, quad(0, 0, 4, 4));
         c.beginStencilTest(false);
         draw(c, nullptr, quad(0, 0, 4, 4, kRed));
         c.endStencil();
       }},
      {"the canvas drawn onto itself",
       [](Canvas& c) {
         draw(c, nullptr, quad(0, 0, 1, 1, kRed));
         // The view shows the canvas's own pixels, with the red one just drawn at (0, 0). On a
         // canvas 4 wide, u and v up to 0.25 stay within that pixel.
         const auto self = c.view();
         draw(c, &self, quad(1, 1, 4, 4, {255, 255, 255, 255}, 0, 0, 0.25f, 0.25f));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Rgba8 colour : {kClear, kBlue}) {
      Canvas canvas(4, 4);
      canvas.clear(colour);
      // The second clear finds the canvas already holding the colour, the state in which a fill
      // may be skipped. The drawing that follows has to end that state.
      canvas.clear(colour);
      c.drawOn(canvas);
      // Without this check, a case that drew nothing would pass the comparison after the clear
      // without testing it.
      bool drawn = false;
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) drawn = drawn || canvas.pixel(x, y) != colour;
      EXPECT_TRUE(drawn) << "the case draws nothing to clear";
      canvas.clear(colour);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.pixel(x, y), colour) << x << "," << y;
      // A different colour has to be filled in even when nothing was drawn since the last clear.
      canvas.clear(kGreen);
      EXPECT_EQ(canvas.pixel(3, 3), kGreen);
    }
  }
}

TEST(CanvasClip, StackedRectanglesIntersect) {
  struct Point {
    int x, y;
  };
  // Rectangles are x, y, width, height, so {2, 2, 4, 4} covers pixels 2 to 5 both ways. Adding {4,
  // 0, 10, 10} leaves x 4 to 5 and y 2 to 5. Starting at -5 with width 7 ends before x = 2.
  // Rectangles that don't meet, or one with a negative width, let nothing through.
  struct Case {
    std::vector<engine::ClipRect> stack;
    std::vector<Point> inside, outside;
  } cases[] = {
      {{{2, 2, 4, 4}}, {{2, 2}, {5, 5}}, {{1, 2}, {6, 2}, {2, 6}}},
      {{{2, 2, 4, 4}, {4, 0, 10, 10}}, {{4, 2}, {5, 5}}, {{3, 3}, {6, 3}, {4, 6}}},
      {{{2, 2, 4, 4}, {0, 0, 3, 8}}, {{2, 2}, {2, 5}}, {{1, 2}, {3, 2}, {2, 6}}},
      {{{2, 2, 4, 4}, {6, 6, 2, 2}}, {}, {{2, 2}, {5, 5}, {6, 6}}},
      {{{-5, -5, 7, 100}}, {{0, 0}, {1, 7}}, {{2, 0}}},
      {{{6, 6, 100, 100}}, {{7, 7}}, {{5, 5}}},
      {{{3, 3, -2, 2}}, {}, {{2, 3}, {3, 3}}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const Case& c = cases[i];
    Canvas canvas(8, 8);
    for (const engine::ClipRect& r : c.stack) canvas.pushClip(r);
    draw(canvas, nullptr, quad(0, 0, 8, 8, kRed));
    for (Point p : c.inside) EXPECT_EQ(canvas.pixel(p.x, p.y), kRed) << p.x << "," << p.y;
    for (Point p : c.outside) EXPECT_EQ(canvas.pixel(p.x, p.y), kClear) << p.x << "," << p.y;
    // One pop for each push must bring back the full canvas, also after an intersection that was
    // empty; the two opposite corners show it.
    for (size_t k = 0; k < c.stack.size(); ++k) canvas.popClip();
    draw(canvas, nullptr, quad(0, 0, 8, 8, kGreen));
    EXPECT_EQ(canvas.pixel(0, 0), kGreen);
    EXPECT_EQ(canvas.pixel(7, 7), kGreen);
  }
}

TEST(CanvasClip, PoppingTheInnerRectangleRestoresTheOuter) {
  Canvas canvas(8, 8);
  canvas.pushClip({0, 0, 4, 4});
  canvas.pushClip({2, 2, 6, 6});
  // Going back to the outer rectangle takes more than dropping the inner one: (0, 0) is outside
  // the inner and must open again, while (4, 4) is outside the outer and must stay shut.
  canvas.popClip();
  draw(canvas, nullptr, quad(0, 0, 8, 8, kRed));
  EXPECT_EQ(canvas.pixel(0, 0), kRed);
  EXPECT_EQ(canvas.pixel(3, 3), kRed);
  EXPECT_EQ(canvas.pixel(4, 4), kClear);
}

// A 4 x 1 stencil picture with alphas 0, 64, 128, 255 over pixels 0..3 of an 8 x 1 canvas;
// red content over the whole row shows where the stencil lets it through.
TEST(CanvasStencil, AlphaThresholdRevealsContent) {
  const uint8_t alphas[4] = {0, 64, 128, 255};
  Texture stencilTex(4, 1, [&](int x, int) {
    uint8_t a = alphas[x];
    return Rgba8(a, a, a, a);
  });
  const auto view = stencilTex.view();
  // Below 1, a pixel is marked when its alpha is greater than threshold * 255: 0.25 gives 63.75,
  // so alpha 64 passes, and 0.3 gives 76.5, so it doesn't. At 0 the fully transparent pixel stays
  // unmarked. From 1 upwards everything the picture covers is marked, whatever its alpha. Pixels 4
  // to 7 are never covered, so they show red only when the test is inverted.
  struct Case {
    float threshold;
    bool inverted;
    const char* red;  // one mark per pixel
  } cases[] = {
      {0.f, false, "-XXX----"},   {0.25f, false, "-XXX----"}, {0.3f, false, "--XX----"},
      {0.5f, false, "--XX----"},  {0.9f, false, "---X----"},  {1.f, false, "XXXX----"},
      {2.f, false, "XXXX----"},   {0.f, true, "X---XXXX"},    {0.5f, true, "XX--XXXX"},
      {1.f, true, "----XXXX"},
  };
  // The queue has to give the same result as direct calls, with the threshold and the inverted
  // flag carried through its commands.
  for (bool viaQueue : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("threshold " + std::to_string(c.threshold) + (c.inverted ? " inverted" : "") +
                   (viaQueue ? " via queue" : ""));
      Canvas canvas(8, 1);
      canvas.clear(kBlue);
      Quad stencil = quad(0, 0, 4, 1), content = quad(0, 0, 8, 1, kRed);
      if (viaQueue) {
        engine::RenderQueue q;
        q.beginStencilWrite(c.threshold);
        q.addQuad(&view, stencil.corners, BlendFunc::ALPHA_PREMULTIPLIED, Sampling::Nearest);
        q.beginStencilTest(c.inverted);
        q.addQuad(nullptr, content.corners);
        q.endStencil();
        q.execute(canvas);
      } else {
        // Draws between beginStencilWrite and beginStencilTest only mark the stencil. Their colour
        // must not appear, which is why pixels that miss the threshold are expected to stay blue.
        canvas.beginStencilWrite(c.threshold);
        draw(canvas, &view, stencil, BlendFunc::ALPHA_PREMULTIPLIED, Sampling::Nearest);
        canvas.beginStencilTest(c.inverted);
        draw(canvas, nullptr, content);
        canvas.endStencil();
      }
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(canvas.pixel(x, 0), c.red[x] == 'X' ? kRed : kBlue) << "x=" << x;
      // Past endStencil nothing is masked.
      draw(canvas, nullptr, quad(0, 0, 8, 1, kGreen));
      for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.pixel(x, 0), kGreen) << "x=" << x;
    }
  }
}

TEST(CanvasStencil, NestedLevelsClipWithinEachOther) {
  for (bool innerInverted : {false, true}) {
    SCOPED_TRACE(innerInverted ? "inner inverted" : "inner normal");
    Canvas canvas(4, 4);
    canvas.beginStencilWrite(1.f);
    draw(canvas, nullptr, quad(0, 0, 2, 4, kRed));  // left half
    canvas.beginStencilTest(false);
    // A second write before the first endStencil opens a level inside the outer one. Marks made
    // here count only where the outer level is marked, which leaves the top left 2 x 2 pixels.
    canvas.beginStencilWrite(1.f);
    draw(canvas, nullptr, quad(0, 0, 4, 2, kRed));  // top half, marked only inside the left
    // Inverting affects the inner level alone: the content then fills the rest of the left half,
    // rows 2 and 3, and still stays out of the right half.
    canvas.beginStencilTest(innerInverted);
    draw(canvas, nullptr, quad(0, 0, 4, 4, kRed));
    if (innerInverted) {
      EXPECT_EQ(canvas.pixel(0, 2), kRed);
      EXPECT_EQ(canvas.pixel(1, 3), kRed);
      EXPECT_EQ(canvas.pixel(0, 0), kClear);
    } else {
      EXPECT_EQ(canvas.pixel(0, 0), kRed);
      EXPECT_EQ(canvas.pixel(1, 1), kRed);
      EXPECT_EQ(canvas.pixel(0, 2), kClear);
    }
    EXPECT_EQ(canvas.pixel(2, 0), kClear);
    EXPECT_EQ(canvas.pixel(3, 3), kClear);

    canvas.endStencil();  // back to the outer level: the left half
    draw(canvas, nullptr, quad(0, 0, 4, 4, kGreen));
    EXPECT_EQ(canvas.pixel(0, 0), kGreen);
    EXPECT_EQ(canvas.pixel(1, 3), kGreen);
    EXPECT_EQ(canvas.pixel(2, 0), kClear);
    // Each beginStencilWrite takes its own endStencil, hence the second one.
    canvas.endStencil();
  }
}

// A brush stroke with round ends, as a fan of triangles: a body rectangle and two half discs.
std::vector<CanvasVertex> capsule(float ax, float bx, float y, float r, Rgba8 colour) {
  // The list is plain triples for a draw without indices: 2 triangles for the body and 16 for each
  // end, 34 in all. Neighbours repeat exactly the same corner values, so that shared edges leave
  // no gap and no overlap.
  const int kSegments = 16;
  std::vector<CanvasVertex> tris;
  auto add = [&](float x0, float y0, float x1, float y1, float x2, float y2) {
    tris.push_back({x0, y0, 0, 0, colour});
    tris.push_back({x1, y1, 0, 0, colour});
    tris.push_back({x2, y2, 0, 0, colour});
  };
  add(ax, y - r, bx, y - r, bx, y + r);
  add(ax, y - r, bx, y + r, ax, y + r);
  for (int end = 0; end < 2; ++end) {
    // dir mirrors the arc, so the two ends wind in opposite directions. The tests expect both to
    // be filled, so drawing must not depend on the winding.
    float cx = end == 0 ? ax : bx, dir = end == 0 ? -1.f : 1.f;
    float px = cx, py = y - r;  // arc from the top corner round to the bottom one
    for (int k = 1; k <= kSegments; ++k) {
      float t = float(M_PI) * float(k) / kSegments;
      // The last point is set to the body's corner itself: the sine of a rounded pi is not quite
      // 0, and a point slightly off would open a gap or an overlap beside the body.
      float qx = k == kSegments ? cx : cx + dir * r * std::sin(t);
      float qy = k == kSegments ? y + r : y - r * std::cos(t);
      add(cx, y, px, py, qx, qy);
      px = qx;
      py = qy;
    }
  }
  return tris;
}

TEST(CanvasErase, CapsuleStrokeErasesWhatItPainted) {
  Canvas canvas(64, 32);
  // The body spans x 16 to 48 and y 6 to 26, and the ends reach out to x = 6 and x = 58. The
  // centre of pixel (7, 16) is about 8.5 from the left end's middle, inside the radius of 10; that
  // of (8, 7) is about 11.3 away, outside.
  auto paint = capsule(16, 48, 16, 10, kRed);
  canvas.drawTriangles(nullptr, paint.data(), paint.size(), nullptr, 0);
  EXPECT_EQ(canvas.pixel(32, 16), kRed);
  EXPECT_EQ(canvas.pixel(7, 16), kRed);    // in the left cap
  EXPECT_EQ(canvas.pixel(32, 6), kRed);    // top edge of the body
  EXPECT_EQ(canvas.pixel(4, 16), kClear);  // past the cap
  EXPECT_EQ(canvas.pixel(8, 7), kClear);   // outside the rounded corner
  EXPECT_EQ(canvas.pixel(32, 4), kClear);

  auto eraser = capsule(16, 48, 16, 10, kRed);
  // Erasing ignores the colour and uses alpha, here 255, so nothing of the covered pixels remains.
  // The same triangles must cover the same pixels under both blend functions.
  canvas.drawTriangles(nullptr, eraser.data(), eraser.size(), nullptr, 0, BlendFunc::ERASE);
  // Looks at every byte of the buffer, so a single leftover pixel on the outline fails the test.
  const std::vector<uint8_t> all = canvas.readPixels();
  EXPECT_EQ(std::count(all.begin(), all.end(), 0), std::ptrdiff_t(all.size()));
}

// Half-strength erasing shows any pixel the fan covers twice or misses along shared edges.
TEST(CanvasErase, TranslucentStrokeErasesEachPixelOnce) {
  Canvas canvas(64, 32);
  canvas.clear({255, 255, 255, 255});
  auto eraser = capsule(16, 48, 16, 10, {0, 0, 0, 128});
  canvas.drawTriangles(nullptr, eraser.data(), eraser.size(), nullptr, 0, BlendFunc::ERASE);
  int erased = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      Rgba8 p = canvas.pixel(x, y);
      // One pass at alpha 128 takes 255 to 127. A second pass would take it on to about 63, and a
      // missed pixel would stay at 255; inside the stroke the count and the seam check below catch
      // a miss.
      if (p == Rgba8(127, 127, 127, 127)) {
        ++erased;
      } else {
        EXPECT_EQ(p, Rgba8(255, 255, 255, 255)) << x << "," << y;
      }
    }
  // A full disc of radius 10 plus the 32 x 20 body, about 954 pixels. The 3% covers the straight
  // segments that cut inside the circle and the rounding to whole pixels.
  const double area = M_PI * 10 * 10 + 32 * 20;
  EXPECT_NEAR(erased, area, area * 0.03);
  // Column 16 is the first of the body, right beside the edge it shares with the left end.
  for (int y = 7; y < 26; ++y) EXPECT_EQ(canvas.pixel(16, y).a, 127) << "seam at y=" << y;
}

TEST(CanvasInput, FarCoordinatesStillCoverTheCanvas) {
  Canvas canvas(8, 8);
  // A million pixels out is still a valid draw; the 1e30 triangle in the bad draws below is
  // dropped instead.
  const CanvasVertex huge[3] = {{-1e6f, -1e6f, 0, 0, kRed}, {1e6f, -1e6f, 0, 0, kRed},
                                {0, 1e6f, 0, 0, kRed}};
  canvas.drawTriangles(nullptr, huge, 3, nullptr, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(canvas.pixel(x, y), kRed) << x << "," << y;
}

// Far out coordinates that still map one texel to a pixel clamp like any others.
TEST(CanvasInput, FarTextureCoordinatesClampToTheEdge) {
  Texture tex(16384, 1, [](int x, int) { return x == 16383 ? kGreen : kRed; });
  const auto view = tex.view();
  // Near 200000 neighbouring floats are 1/64 apart, so u1 is the very next value after u0, and
  // 16384 / 64 = 256 texels. In texels the position is about 3.28e9, more than a signed 32-bit
  // integer holds, so it must be clamped before it is converted to one.
  const float u0 = 200000.f, u1 = 200000.015625f;  // 256 texels over 256 pixels
  for (Sampling sampling : {Sampling::Nearest, Sampling::Bilinear}) {
    for (bool triangle : {false, true}) {
      SCOPED_TRACE(std::string(triangle ? "triangle" : "rect") +
                   (sampling == Sampling::Nearest ? " nearest" : " bilinear"));
      Canvas canvas(4, 4);
      Quad q = quad(0, 0, 256, 4, {255, 255, 255, 255}, u0, 0, u1, 1);
      if (triangle) {
        // The half with the top left corner, since the pixels checked are in row 0. Both must give
        // texel 16383, the only green one.
        const CanvasVertex upperLeft[3] = {q.corners[0], q.corners[1], q.corners[3]};
        canvas.drawTriangles(&view, upperLeft, 3, nullptr, 0, BlendFunc::ALPHA_PREMULTIPLIED, sampling);
      } else {
        draw(canvas, &view, q, BlendFunc::ALPHA_PREMULTIPLIED, sampling);
      }
      EXPECT_EQ(canvas.pixel(0, 0), kGreen);
      EXPECT_EQ(canvas.pixel(3, 0), kGreen);
    }
  }
}

TEST(CanvasInput, BadDrawsLeaveTheCanvasAsItWas) {
  Texture tex(2, 2, [](int, int) { return kRed; });
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // act makes one bad call on a cleared canvas; logged is a piece of text that has to appear in a
  // log line afterwards.
  struct Case {
    const char* name;
    std::function<void(Canvas&)> act;
    const char* logged;
  } cases[] = {
      {"null pixels",
       [](Canvas& c) {
         engine::TextureView v;
         v.width = v.height = 2;
         draw(c, &v, quad(0, 0, 4, 4));
       },
       "not usable"},
      {"misaligned pixels",
       [&](Canvas& c) {
         auto v = tex.view();
         // Moves the pixels one byte off their four-byte alignment. The width drops to 1 so that
         // the row still fits in the texture and alignment is the only thing wrong.
         v.pixels += 1;
         v.width = 1;
         draw(c, &v, quad(0, 0, 4, 4));
       },
       "not usable"},
      {"rows shorter than the width",
       [&](Canvas& c) {
         auto v = tex.view();
         // Four bytes hold one pixel, but the view is two wide.
         v.pitch = 4;
         draw(c, &v, quad(0, 0, 4, 4));
       },
       "not usable"},
      {"index past the vertices",
       [](Canvas& c) {
         Quad q = quad(0, 0, 4, 4, kRed);
         // Valid indices are 0 to 3, so 4 is the first one past the end.
         const uint32_t indices[3] = {0, 1, 4};
         c.drawTriangles(nullptr, q.corners, 4, indices, 3);
       },
       "past 4 vertices"},
      {"NaN corner",
       [&](Canvas& c) {
         Quad q = quad(0, 0, 4, 4, kRed);
         // Corner 0 belongs to both triangles of the quad, so both are dropped and the log line
         // counts 2.
         q.corners[0].x = nan;
         draw(c, nullptr, q);
       },
       "2 triangles"},
      {"infinite texture coordinate",
       [&](Canvas& c) {
         auto v = tex.view();
         Quad q = quad(0, 0, 4, 4);
         q.corners[2].u = inf;
         draw(c, &v, q);
       },
       "skipped"},
      {"absurd coordinates",
       [](Canvas& c) {
         const CanvasVertex tri[3] = {{-1e30f, 0, 0, 0, kRed}, {1e30f, 0, 0, 0, kRed},
                                      {0, 1e30f, 0, 0, kRed}};
         c.drawTriangles(nullptr, tri, 3, nullptr, 0);
       },
       "1 triangles"},
      {"pop without push", [](Canvas& c) { c.popClip(); }, "popClip without"},
      {"stencil test without write", [](Canvas& c) { c.beginStencilTest(false); }, "without"},
      {"end without stencil", [](Canvas& c) { c.endStencil(); }, "without"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture logs;
    Canvas canvas(4, 4);
    canvas.clear({9, 9, 9, 255});
    c.act(canvas);
    // This also shows that the bad call left no clip or stencil behind: a stencil test begun
    // without a write would hide this quad if it took effect.
    draw(canvas, nullptr, quad(0, 0, 2, 2, kGreen));  // the canvas still draws afterwards
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(canvas.pixel(x, y), x < 2 && y < 2 ? kGreen : Rgba8(9, 9, 9, 255)) << x << "," << y;
    EXPECT_TRUE(logs.contains(c.logged)) << (logs.lines.empty() ? "no log" : logs.lines[0]);
  }
}

TEST(CanvasInput, RefusedSizeGivesAnEmptyCanvas) {
  for (auto size : {std::pair<int, int>{0, 4}, {-3, 4}, {4, 1 << 20}}) {
    // The refusal is logged while the canvas is being constructed, so the capture has to exist
    // first.
    LogCapture logs;
    Canvas canvas(size.first, size.second);
    EXPECT_EQ(canvas.width(), 0);
    EXPECT_EQ(canvas.height(), 0);
    canvas.clear(kRed);
    draw(canvas, nullptr, quad(0, 0, 4, 4, kRed));
    // Calls on an empty canvas do nothing, and reading a pixel outside it gives transparent black.
    canvas.beginStencilWrite(0);
    canvas.endStencil();
    EXPECT_EQ(canvas.pixel(0, 0), kClear);
    EXPECT_TRUE(canvas.readPixels().empty());
    EXPECT_FALSE(canvas.view().valid());
    EXPECT_TRUE(logs.contains("refused"));
  }
}

}  // namespace
