// The brush of the painting jobs: where a segment is checked for covered points, and the
// queued segments drawn into a render texture once, erasing or painting.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/scene/RenderTexture.h"
#include "games/PointNode.h"
#include "support/GameTest.h"

namespace {

using engine::Vec2;

// The number of samples works out as floor(length / radius) + 1: 29.9 gives one, 30 gives two, and
// 95 gives four at 95 / 4 = 23.75 apart. The start point is not a sample, so in a longer stroke a
// segment relies on the one before it having ended exactly there.
TEST(BrushSamples, AreSpacedAtMostARadiusApartAndEndOnTheNewPoint) {
  struct Case {
    const char* name;
    Vec2 a, b;
    std::vector<Vec2> samples;
  };
  const Case cases[] = {
      {"a tap: one sample on the point", {200, 200}, {200, 200}, {{200, 200}}},
      {"just under a radius", {0, 0}, {29.9f, 0}, {{29.9f, 0}}},
      {"one radius: two", {0, 0}, {0, 30}, {{0, 15}, {0, 30}}},
      {"95 points: four, 23.75 apart", {10, 10}, {105, 10}, {{33.75f, 10}, {57.5f, 10}, {81.25f, 10}, {105, 10}}},
      {"backwards and slanted, 50 points", {100, 100}, {70, 60}, {{85, 80}, {70, 60}}},
  };
  for (const Case& c : cases) {
    std::vector<Vec2> got = brushSamples(c.a, c.b, 30);
    ASSERT_EQ(got.size(), c.samples.size()) << c.name;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].x, c.samples[k].x, 1e-3) << c.name << " sample " << k;
      EXPECT_NEAR(got[k].y, c.samples[k].y, 1e-3) << c.name << " sample " << k;
    }
    EXPECT_EQ(got.back(), c.b) << c.name;
  }
}

// A point is covered when one of the samples is within 30 of it; being near the line is not
// enough. (45, 25) is about 25.1 from the sample at 47.5, so it is covered. (-25, 0) is 25 from
// the start but 48.75 from the first sample at 23.75, so it is not. The slanted case lies exactly
// on the edge: 18 * 18 + 24 * 24 = 900.
TEST(BrushSamples, CoverPointsWithinTheRadiusEdgeIncluded) {
  struct Case {
    const char* name;
    Vec2 a, b, point;
    bool covered;
  };
  const Case cases[] = {
      {"exactly 30 from a tap", {100, 100}, {100, 100}, {130, 100}, true},
      {"exactly 30, slanted", {100, 100}, {100, 100}, {118, 124}, true},
      {"just past 30", {100, 100}, {100, 100}, {130.05f, 100}, false},
      {"between two samples", {0, 0}, {95, 0}, {45, 25}, true},
      {"near the start but far from every sample", {0, 0}, {95, 0}, {-25, 0}, false},
      {"beside the end", {0, 0}, {95, 0}, {95, -30}, true},
  };
  for (const Case& c : cases) {
    bool covered = false;
    for (const Vec2& sample : brushSamples(c.a, c.b, 30)) covered |= brushCovers(sample, c.point, 30);
    EXPECT_EQ(covered, c.covered) << c.name;
  }
}

class BrushStrokesTest : public engine_test::GameTest {
 protected:
  // World point (origin bottom left) to the texture's pixel.
  static engine::Color4B texel(const engine::RenderTexture* rt, float x, float y) {
    // Rows of the texture count from the top: with 614 rows, y 100 is read from row 513.
    return rt->readPixel(static_cast<int>(x), rt->getPixelsHigh() - 1 - static_cast<int>(y));
  }
};

TEST_F(BrushStrokesTest, AFramesSegmentsEraseTheTextureInOnePass) {
  engine::RenderTexture* rt = engine::RenderTexture::create(1024, 614);
  ASSERT_NE(rt, nullptr);
  rt->clear(0, 0, 1, 1);
  BrushStrokes strokes;
  strokes.queue(Vec2(100, 100), Vec2(300, 100));
  strokes.queue(Vec2(300, 100), Vec2(300, 400));
  strokes.queue(Vec2(300, 400), Vec2(600, 400));
  EXPECT_EQ(strokes.size(), 3u);
  // Taken after the clear, so that the difference below comes from drawInto() alone.
  const uint32_t version = rt->getTexture()->getVersion();

  strokes.drawInto(rt, engine::BlendFunc::ERASE);
  EXPECT_TRUE(strokes.empty());
  EXPECT_EQ(rt->getTexture()->getVersion(), version + 1) << "one pass for the whole queue";
  // These points probe the brush from inside: 28 left of the start, 29 above the last segment, 28
  // past its end. Unlike the samples, the drawing covers the stroke's start too. The points of the
  // next list are 32 or more away and must keep the blue.
  for (const Vec2& under : {Vec2(200, 100), Vec2(72, 100), Vec2(300, 250), Vec2(450, 429), Vec2(628, 400)})
    EXPECT_EQ(texel(rt, under.x, under.y).a, 0) << "under the brush at " << under.x << "," << under.y;
  for (const Vec2& beside : {Vec2(200, 132), Vec2(68, 100), Vec2(450, 300), Vec2(632, 400), Vec2(800, 100)})
    EXPECT_EQ(texel(rt, beside.x, beside.y), engine::Color4B(0, 0, 255, 255)) << "at " << beside.x << "," << beside.y;

  strokes.drawInto(rt, engine::BlendFunc::ERASE);
  EXPECT_EQ(rt->getTexture()->getVersion(), version + 1) << "an empty queue draws nothing";
}

TEST_F(BrushStrokesTest, TheDefaultBlendPaintsOpaque) {
  engine::RenderTexture* rt = engine::RenderTexture::create(1024, 614);
  ASSERT_NE(rt, nullptr);
  BrushStrokes strokes;
  // A zero-length segment is a tap and leaves a spot around the point: 29 above the centre is
  // painted, 32 above is not. The texture is not cleared first, so the last check also relies on a
  // new one being transparent.
  strokes.queue(Vec2(500, 300), Vec2(500, 300));
  strokes.drawInto(rt, engine::BlendFunc::ALPHA_PREMULTIPLIED);
  EXPECT_EQ(texel(rt, 500, 300).a, 255);
  EXPECT_EQ(texel(rt, 500, 329).a, 255);
  EXPECT_EQ(texel(rt, 500, 332).a, 0);
}

}  // namespace
