/*
 * Checks how Atlas::parse turns atlas text into pages and regions, and what it does with text that
 * is malformed, too long or names pictures outside its folder. The parser takes the text, a prefix
 * for the picture paths and a loader. Tests of geometry pass a null loader, while tests of which
 * pictures get opened pass the one from Loads, which records the path and returns no texture.
 * Where LogCapture is used, each case makes its own, so a line logged by one case cannot satisfy
 * the next.
 */
#include "engine/skeleton/Atlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkeletonFixtures.h"
#include "engine/render/Texture2D.h"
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

  // The page is 32 wide, so a u2 of 0.5 is pixel 16; face begins at the u where body ends.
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
  // A blank line ends a page: b.png after one opens the second page, while turned, with none
  // before it, is a region of the first.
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
  // Without the swap of sides these would be 16/64 = 0.25 and 8/32 = 0.25, so both checks tell a
  // turned region from an upright one.
  EXPECT_FLOAT_EQ(turned->v2, 16.f / 32);

  // The picture's top-left corner is packed at the page rectangle's bottom-left.
  RegionAttachment a("a");
  // The same size as the region's orig, so neither scaling nor trimming plays a part in this half.
  a.width = 16;
  a.height = 8;
  a.setRegion(*turned);
  // Corners are pairs of floats in the order getOffset uses too: bottom-left at 2, top-left at 4,
  // top-right at 6.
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
  // Twice the untrimmed 8x8, so a packed pixel covers two units. The left edge is -8 + 4 * 2 = 0
  // and the right 0 + 4 * 2 = 8; the bottom is -8 + 0 * 2 = -8 and the top -8 + 4 * 2 = 0.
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
  // A single bad value rejects the whole text, even after a good page line. The huge number has
  // twenty digits and does not fit in 64 bits.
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

namespace {

// The pages' picture paths the atlas asked for.
struct Loads {
  std::vector<std::string> paths;
  // The returned function keeps a pointer to this object, so the Loads must stay alive and in
  // place until parsing is done.
  Atlas::TextureLoader loader() {
    return [this](const std::string& path) {
      paths.push_back(path);
      return RefPtr<Texture2D>();
    };
  }
};

std::string pages(size_t count, size_t regionsEach) {
  std::string text;
  for (size_t p = 0; p < count; ++p) {
    // The leading newline closes the page before; without it the next picture name would read as
    // one more region.
    text += "\np" + std::to_string(p) + ".png\nsize: 8,8\n";
    for (size_t r = 0; r < regionsEach; ++r)
      text += "r" + std::to_string(p) + "_" + std::to_string(r) + "\n  xy: 0, 0\n";
  }
  return text;
}

}  // namespace

TEST(Atlas, APageNamedOutsideItsFolderIsNotOpened) {
  struct Case {
    const char* name;
    bool opened;
  } cases[] = {
      {"../outside.png", false},
      {"art/../../outside.png", false},
      {"..", false},
      {"/etc/outside.png", false},
      {"art/inside.png", true},
      {"inside..png", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture logs;
    Loads loads;
    const std::string text = std::string(c.name) + "\nsize: 4,4\nr\n  xy: 1, 1\n  size: 2, 2\n";
    auto atlas = Atlas::parse(text, "pack/", loads.loader());
    // The atlas stands either way; a page not opened is one whose picture is missing.
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->findRegion("r"));
    // (1 + 2) / 4: the region keeps its coordinates from the size in the text, with no picture
    // loaded.
    EXPECT_FLOAT_EQ(atlas->findRegion("r")->u2, 0.75f);
    if (c.opened) {
      EXPECT_EQ(loads.paths, std::vector<std::string>{std::string("pack/") + c.name});
      EXPECT_FALSE(logs.contains("outside"));
    } else {
      // The message is evaluated only when the check fails, so front() is not called on an empty
      // list.
      EXPECT_TRUE(loads.paths.empty()) << loads.paths.front();
      // Just the refusal: a page that was never asked for does not also log a missing picture.
      EXPECT_EQ(logs.lines.size(), 1u);
      EXPECT_TRUE(logs.contains("lies outside"));
    }
  }
}

TEST(Atlas, PagesAndRegionsPastTheirCeilingAreNotRead) {
  const size_t kPages = Atlas::kMaxPages, kRegions = Atlas::kMaxRegions;
  // Reading stops at a ceiling instead of skipping ahead. With 500,000 regions on each of two
  // pages, the first page uses up all 16384 and the second is never reached, hence one page. With
  // 40 pages of two regions, 16 pages and 32 regions remain.
  struct Case {
    const char* what;
    std::string text;
    size_t pages, regions;
    const char* logged;  // the one line, or none
  } cases[] = {
      {"pages at the ceiling", pages(kPages, 2), kPages, 2 * kPages, nullptr},
      {"40 pages", pages(40, 2), kPages, 2 * kPages, "more than 16 pages"},
      {"regions at the ceiling", pages(1, kRegions), 1, kRegions, nullptr},
      {"a million regions", pages(1, 1000000), 1, kRegions, "more than 16384 regions"},
      {"a million regions over two pages", pages(2, 500000), 1, kRegions, "more than 16384 regions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture logs;
    Loads loads;
    auto atlas = Atlas::parse(c.text, "", loads.loader());
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->getPages().size(), c.pages);
    EXPECT_EQ(loads.paths.size(), c.pages);
    EXPECT_EQ(atlas->getRegions().size(), c.regions);
    // What was read before the ceiling stands whole.
    EXPECT_TRUE(atlas->findRegion("r0_0"));
    // Regions of a refused page must not end up on the last page kept, nor may a page be kept past
    // the last region.
    EXPECT_EQ(atlas->getRegions().back().page, atlas->getPages().back().get());
    // One line for a missing picture per page, and the ceiling's.
    EXPECT_EQ(logs.lines.size(), c.pages + (c.logged ? 1 : 0));
    if (c.logged) {
      EXPECT_TRUE(logs.contains(c.logged));
    }
  }
}
