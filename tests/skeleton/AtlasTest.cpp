#include "engine/skeleton/Atlas.h"

#include <gtest/gtest.h>

#include "SkeletonFixtures.h"
#include "engine/skeleton/Attachment.h"

using namespace engine;
using skeleton_test::LogCapture;

TEST(Atlas, ReadsPagesAndRegionsOfTheFixture) {
  auto atlas = Atlas::parse(skeleton_test::readFixture("hero.atlas"), "", nullptr);
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->getPages().size(), 1u);
  const AtlasPage& page = *atlas->getPages()[0];
  EXPECT_EQ(page.name, "hero.png");
  EXPECT_EQ(page.width, 32);
  EXPECT_EQ(page.format, "RGBA8888");
  EXPECT_TRUE(page.linearFilter);

  struct Case {
    const char* name;
    float u, v, u2, v2;
  } cases[] = {{"body", 0, 0, 0.5f, 0.5f}, {"face", 0.5f, 0, 1, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AtlasRegion* r = atlas->findRegion(c.name);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->page, &page);
    EXPECT_FLOAT_EQ(r->u, c.u);
    EXPECT_FLOAT_EQ(r->v, c.v);
    EXPECT_FLOAT_EQ(r->u2, c.u2);
    EXPECT_FLOAT_EQ(r->v2, c.v2);
  }
  EXPECT_EQ(atlas->findRegion("nothing"), nullptr);
}

TEST(Atlas, SeveralPagesFilterRotationAndTrimming) {
  const char* text =
      "a.png\n"
      "size: 64, 32\n"
      "filter: Nearest, Nearest\n"
      "repeat: xy\n"
      "turned\n"
      "  rotate: true\n"
      "  xy: 0, 0\n"
      "  size: 16, 8\n"
      "  orig: 16, 8\n"
      "  offset: 0, 0\n"
      "  index: 3\n"
      "\n"
      "b.png\n"
      "size: 10,10\n"
      "trimmed\n"
      "  xy: 2, 2\n"
      "  size: 4, 4\n"
      "  orig: 8, 8\n"
      "  offset: 4, 0\n";
  auto atlas = Atlas::parse(text, "", nullptr);
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->getPages().size(), 2u);
  EXPECT_FALSE(atlas->getPages()[0]->linearFilter);
  EXPECT_TRUE(atlas->getPages()[0]->repeatX && atlas->getPages()[0]->repeatY);

  const AtlasRegion* turned = atlas->findRegion("turned");
  ASSERT_TRUE(turned);
  EXPECT_TRUE(turned->rotate);
  EXPECT_EQ(turned->index, 3);
  // Packed on its side: 8 wide and 16 high on the page.
  EXPECT_FLOAT_EQ(turned->u2, 8.f / 64);
  EXPECT_FLOAT_EQ(turned->v2, 16.f / 32);

  // The picture's top-left corner is packed at the page rectangle's bottom-left.
  RegionAttachment a("a");
  a.width = 16;
  a.height = 8;
  a.setRegion(*turned);
  const float* uv = a.getUVs();
  EXPECT_FLOAT_EQ(uv[4], turned->u);   // top-left u
  EXPECT_FLOAT_EQ(uv[5], turned->v2);  // top-left v
  EXPECT_FLOAT_EQ(uv[6], turned->u);   // top-right
  EXPECT_FLOAT_EQ(uv[7], turned->v);

  const AtlasRegion* trimmed = atlas->findRegion("trimmed");
  ASSERT_TRUE(trimmed);
  EXPECT_EQ(trimmed->page, atlas->getPages()[1].get());
  // An 8x8 picture trimmed to its bottom-right 4x4 quarter, shown at 16x16 centred.
  RegionAttachment t("t");
  t.width = 16;
  t.height = 16;
  t.setRegion(*trimmed);
  const float* o = t.getOffset();
  EXPECT_FLOAT_EQ(o[2], 0);   // bottom-left x
  EXPECT_FLOAT_EQ(o[3], -8);  // bottom-left y
  EXPECT_FLOAT_EQ(o[6], 8);   // top-right x
  EXPECT_FLOAT_EQ(o[7], 0);   // top-right y
}

TEST(Atlas, BadTextGivesNothingAndALogLine) {
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {
      {"empty", ""},
      {"blank lines only", "\n\n  \n"},
      {"key before any page", "size: 2,2\n"},
      {"letters for numbers", "p.png\nsize: 4,4\nr\n  xy: a, b\n"},
      {"one number for two", "p.png\nsize: 4\n"},
      {"negative size", "p.png\nsize: 4,4\nr\n  size: -1, 2\n"},
      {"huge number", "p.png\nsize: 99999999999999999999,4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture logs;
    EXPECT_EQ(Atlas::parse(c.text, "", nullptr), nullptr);
    EXPECT_TRUE(logs.contains("atlas"));
  }
}
