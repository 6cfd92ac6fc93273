/*
 * Follows a sprite from its source to the screen: the size and rectangle it takes from a file,
 * frame or texture, the corners of its quad, and the pixels the renderer produces. Most checks run
 * over tables of cases that make a fresh sprite each time and compare it with values worked out by
 * hand from sheet.png. Sprites come back as raw pointers, so the test that drains the autorelease
 * pool holds its sprite in a RefPtr.
 */
#include <gtest/gtest.h>

#include "ResourceFixture.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

using namespace engine;

namespace {

struct MadeSprite {
  const char* how;
  // Called inside the loop rather than while the table is built, so that its log lines belong to
  // its own case.
  std::function<Sprite*()> make;
  Size contentSize;
  Rect textureRect;
  bool rotated;
  bool hasTexture;
  const char* expectedLog;  // nullptr: nothing logged
};

}  // namespace

// Adds a loaded sheet to the base fixture, so that tests can name its frames directly.
class SpriteTest : public ResourceTest {
 protected:
  void SetUp() override {
    // Must come first: it sets the search path and empties the caches, which would throw away a
    // sheet loaded earlier.
    ResourceTest::SetUp();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet_format2.plist");
    // Leaves the log empty, so that a test sees only what it caused.
    logs.clear();
  }
};

TEST_F(SpriteTest, EveryWayOfMakingOneSetsItsSizeAndRect) {
  // Content size is what the sprite occupies in the scene, while the texture rectangle is where
  // its pixels lie. They differ for the trimmed frame: 16 x 16 against 10 x 8. Turning does not
  // swap either one, so the rotated frame stays 6 x 10.
  const MadeSprite cases[] = {
      {"file", [] { return Sprite::create("tiny.png"); }, Size(4, 2), Rect(0, 0, 4, 2), false, true, nullptr},
      {"file and rect", [] { return Sprite::create("sheet.png", Rect(1, 2, 3, 4)); }, Size(3, 4), Rect(1, 2, 3, 4),
       false, true, nullptr},
      {"frame name", [] { return Sprite::createWithSpriteFrameName("plain.png"); }, Size(8, 4), Rect(0, 0, 8, 4),
       false, true, nullptr},
      {"rotated frame", [] { return Sprite::createWithSpriteFrameName("rotated.png"); }, Size(6, 10),
       Rect(8, 0, 6, 10), true, true, nullptr},
      // A trimmed frame takes its untrimmed size.
      {"trimmed frame", [] { return Sprite::createWithSpriteFrameName("trimmed.png"); }, Size(16, 16),
       Rect(0, 16, 10, 8), false, true, nullptr},
      {"texture and rect",
       [] { return Sprite::createWithTexture(TextureCache::getInstance()->addImage("sheet.png"), Rect(2, 2, 5, 3), true); },
       Size(5, 3), Rect(2, 2, 5, 3), true, true, nullptr},
      {"empty", [] { return Sprite::create(); }, Size(0, 0), Rect(0, 0, 0, 0), false, false, nullptr},
      {"missing file", [] { return Sprite::create("no_such_picture.png"); }, Size(0, 0), Rect(0, 0, 0, 0), false,
       false, "no_such_picture.png"},
      {"missing frame", [] { return Sprite::createWithSpriteFrameName("no_such_frame.png"); }, Size(0, 0),
       Rect(0, 0, 0, 0), false, false, "no_such_frame.png"},
      {"null frame", [] { return Sprite::createWithSpriteFrame(nullptr); }, Size(0, 0), Rect(0, 0, 0, 0), false,
       false, "no sprite frame"},
  };
  for (const MadeSprite& c : cases) {
    SCOPED_TRACE(c.how);
    logs.clear();
    Sprite* s = c.make();
    // A failed load still gives a sprite, only a blank one without size or texture.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), c.contentSize);
    EXPECT_EQ(s->getTextureRect(), c.textureRect);
    EXPECT_EQ(s->isTextureRectRotated(), c.rotated);
    EXPECT_EQ(s->getTexture() != nullptr, c.hasTexture);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    if (c.expectedLog) {
      EXPECT_TRUE(logged(c.expectedLog)) << allLogs();
    } else {
      EXPECT_TRUE(logs.empty()) << allLogs();
    }
  }
}

TEST_F(SpriteTest, SetSpriteFrameUpdatesSizeRectAndTexture) {
  Sprite* s = Sprite::createWithSpriteFrameName("plain.png");
  SpriteFrame* plain = SpriteFrameCache::getInstance()->getSpriteFrameByName("plain.png");
  EXPECT_TRUE(s->isFrameDisplayed(plain));

  s->setSpriteFrame("trimmed.png");
  EXPECT_EQ(s->getContentSize(), Size(16, 16));
  EXPECT_EQ(s->getTextureRect(), Rect(0, 16, 10, 8));
  // Both frames lie on the same texture, so the comparison has to look at the rectangle as well.
  EXPECT_FALSE(s->isFrameDisplayed(plain));
  EXPECT_TRUE(s->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("trimmed.png")));

  Texture2D* tiny = TextureCache::getInstance()->addImage("tiny.png");
  // The rectangle is smaller than the 4 x 2 picture, which shows that the size comes from the
  // frame and not from the texture.
  s->setSpriteFrame(SpriteFrame::createWithTexture(tiny, Rect(0, 0, 3, 1)));
  EXPECT_EQ(s->getTexture(), tiny);
  EXPECT_EQ(s->getContentSize(), Size(3, 1));

  // A missing frame keeps what is shown.
  s->setSpriteFrame("no_such_frame.png");
  EXPECT_TRUE(logged("no_such_frame.png"));
  EXPECT_EQ(s->getTexture(), tiny);
  EXPECT_EQ(s->getContentSize(), Size(3, 1));

  // A frame taken from the sprite makes the same picture elsewhere.
  Sprite* copy = Sprite::createWithSpriteFrame(s->getSpriteFrame());
  EXPECT_EQ(copy->getTexture(), tiny);
  EXPECT_EQ(copy->getTextureRect(), Rect(0, 0, 3, 1));
}

TEST_F(SpriteTest, ABlankSpriteShowsAPictureOnceGivenOne) {
  // The failed load must not leave the sprite unable to take a frame later.
  Sprite* s = Sprite::create("no_such_picture.png");
  s->setSpriteFrame("plain.png");
  EXPECT_NE(s->getTexture(), nullptr);
  EXPECT_EQ(s->getContentSize(), Size(8, 4));
}

namespace {

struct QuadCase {
  const char* frame;
  bool flipX, flipY;
  // Node-space corners bl, br, tl, tr and the texture pixel each samples.
  Vec2 pos[4];
  // Counted from the sheet's top-left corner with y down, while pos has y up: the bottom-left
  // corner of plain.png at (0, 0) samples (0, 4).
  Vec2 texel[4];
};

}  // namespace

// sheet.png is 32 x 32: texture coordinates below are given in its pixels.
TEST_F(SpriteTest, QuadHandlesRotationTrimAndFlips) {
  // A flip swaps texels between corners and also mirrors the trimmed part within the full picture:
  // x from 5 to 15 of 16 becomes 1 to 11. For the rotated frame, flipping in x swaps the sheet's y
  // values 0 and 6, because the picture's width runs down the sheet.
  const QuadCase cases[] = {
      {"plain.png", false, false, {{0, 0}, {8, 0}, {0, 4}, {8, 4}}, {{0, 4}, {8, 4}, {0, 0}, {8, 0}}},
      {"plain.png", true, false, {{0, 0}, {8, 0}, {0, 4}, {8, 4}}, {{8, 4}, {0, 4}, {8, 0}, {0, 0}}},
      {"plain.png", false, true, {{0, 0}, {8, 0}, {0, 4}, {8, 4}}, {{0, 0}, {8, 0}, {0, 4}, {8, 4}}},
      // 6 x 10 picture packed turned clockwise into the 10 x 6 region at (8, 0): its
      // bottom-left corner lies at the region's top-left.
      {"rotated.png", false, false, {{0, 0}, {6, 0}, {0, 10}, {6, 10}}, {{8, 0}, {8, 6}, {18, 0}, {18, 6}}},
      {"rotated.png", true, false, {{0, 0}, {6, 0}, {0, 10}, {6, 10}}, {{8, 6}, {8, 0}, {18, 6}, {18, 0}}},
      // 10 x 8 trimmed out of 16 x 16, centre offset (2, -3): from (3 + 2, 4 - 3).
      {"trimmed.png", false, false, {{5, 1}, {15, 1}, {5, 9}, {15, 9}}, {{0, 24}, {10, 24}, {0, 16}, {10, 16}}},
      {"trimmed.png", true, false, {{1, 1}, {11, 1}, {1, 9}, {11, 9}}, {{10, 24}, {0, 24}, {10, 16}, {0, 16}}},
  };
  for (const QuadCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frame << " flipX " << c.flipX << " flipY " << c.flipY);
    Sprite* s = Sprite::createWithSpriteFrameName(c.frame);
    s->setFlippedX(c.flipX);
    s->setFlippedY(c.flipY);
    EXPECT_EQ(s->isFlippedX(), c.flipX);
    const Vertex* q = s->getQuad();
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(q[i].pos.x, c.pos[i].x);
      EXPECT_FLOAT_EQ(q[i].pos.y, c.pos[i].y);
      // Texture coordinates run from 0 to 1, so multiplying by the sheet's side of 32 gives
      // pixels.
      EXPECT_FLOAT_EQ(q[i].uv.x * 32, c.texel[i].x);
      EXPECT_FLOAT_EQ(q[i].uv.y * 32, c.texel[i].y);
    }
  }
}

TEST_F(SpriteTest, SpriteKeepsItsTextureAfterTheCachesArePurged) {
  // The pool is drained below, so the sprite needs an owner.
  RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("rotated.png");
  // With both caches and the pool emptied, the texture can survive only through what the sprite
  // itself holds.
  SpriteFrameCache::getInstance()->removeSpriteFrames();
  TextureCache::getInstance()->removeAllTextures();
  endFrame();
  ASSERT_NE(s->getTexture(), nullptr);
  EXPECT_EQ(s->getTexture()->getPixelsWide(), 32);
  EXPECT_TRUE(s->getSpriteFrame()->isRotated());
}

TEST_F(SpriteTest, BatchNodeOwnsItsTexture) {
  SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png", 10);
  ASSERT_NE(batch->getTexture(), nullptr);
  // The batch shares the cached texture instead of loading a second copy.
  EXPECT_EQ(batch->getTexture(), TextureCache::getInstance()->getTextureForKey("sheet.png"));
  batch->addChild(Sprite::createWithSpriteFrameName("plain.png"));
  EXPECT_EQ(batch->getChildrenCount(), 1u);

  // A missing picture gives a batch node without a texture, not a null pointer.
  SpriteBatchNode* missing = SpriteBatchNode::create("no_such_picture.png");
  EXPECT_EQ(missing->getTexture(), nullptr);
  EXPECT_TRUE(logged("no_such_picture.png"));
}

namespace {

struct DrawCase {
  const char* frame;
  bool flipX;
  uint8_t opacity;
  Color3B color;
  // The sheet texel (sheet.png is (8x, 8y, 0) at column x, row y) that the canvas pixel
  // (column cx, row cy from the top) shows.
  std::function<std::pair<int, int>(int cx, int cy)> texel;
};

}  // namespace

TEST_F(SpriteTest, DrawsItsFrameThroughTheRenderer) {
  // The rotated region spans columns 8 to 17 and rows 0 to 5. Going down the canvas moves left in
  // the sheet: canvas pixel (0, 0) shows texel (17, 0) and (0, 9) shows (8, 0). The last case
  // combines a tint with partial opacity.
  const DrawCase cases[] = {
      {"plain.png", false, 255, Color3B::WHITE, [](int cx, int cy) { return std::make_pair(cx, cy); }},
      {"plain.png", true, 255, Color3B::WHITE, [](int cx, int cy) { return std::make_pair(7 - cx, cy); }},
      // Canvas row 0 is the sprite's top, which the packer turned to the region's right.
      {"rotated.png", false, 255, Color3B::WHITE, [](int cx, int cy) { return std::make_pair(17 - cy, cx); }},
      {"plain.png", false, 128, Color3B(255, 0, 255), [](int cx, int cy) { return std::make_pair(cx, cy); }},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frame << " flipX " << c.flipX << " opacity " << int(c.opacity));
    Sprite* s = Sprite::createWithSpriteFrameName(c.frame);
    // Turns smoothing off, so that each canvas pixel shows one texel unmixed with its neighbours.
    s->getTexture()->setAliasTexParameters();
    // With the anchor at the corner instead of the centre, the sprite fills the canvas exactly.
    s->setAnchorPoint(Vec2::ZERO);
    s->setFlippedX(c.flipX);
    s->setOpacity(c.opacity);
    s->setColor(c.color);
    const Size size = s->getContentSize();
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    // One canvas pixel per unit of sprite size, which keeps canvas pixels and texels one to one.
    Renderer renderer(w, h, size);
    renderer.clear(Color4B(0, 0, 0, 0));
    s->visit(&renderer, AffineTransform::IDENTITY, true);
    // Drawing has to be flushed before any pixel is read back.
    renderer.flush();
    for (int cy = 0; cy < h; ++cy) {
      for (int cx = 0; cx < w; ++cx) {
        const auto [tx, ty] = c.texel(cx, cy);
        const Color4B p = renderer.readPixel(cx, cy);
        SCOPED_TRACE(::testing::Message() << "pixel " << cx << "," << cy);
        // The tint scales each channel, so a green of 0 removes green entirely. Opacity changes
        // alpha alone: at column 7 red is 56 for opacity 128 as well as 255. The tolerances absorb
        // rounding.
        EXPECT_NEAR(p.r, tx * 8 * c.color.r / 255, 2);
        EXPECT_NEAR(p.g, ty * 8 * c.color.g / 255, 2);
        EXPECT_NEAR(p.a, c.opacity, 1);
      }
    }
    // The filter was set on the sheet texture, which other sprites share, so it is put back.
    s->getTexture()->setAntiAliasTexParameters();
  }
}

TEST_F(SpriteTest, OnlyABlankSpriteDrawsNothing) {
  Renderer renderer(4, 4, Size(4, 4));
  renderer.clear(Color4B(0, 0, 0, 0));
  Sprite* missing = Sprite::create("no_such_picture.png");
  // A rectangle must not turn a sprite with a failed picture into a visible patch.
  missing->setTextureRect(Rect(0, 0, 4, 4));
  missing->setAnchorPoint(Vec2::ZERO);
  missing->visit(&renderer, AffineTransform::IDENTITY, true);
  renderer.flush();
  EXPECT_EQ(renderer.readPixel(1, 1).a, 0);

  // An empty sprite given a rectangle is a solid patch of its colour.
  Sprite* patch = Sprite::create();
  // Nothing failed to load here, so the same rectangle does draw. The canvas is not cleared again,
  // since the first sprite left it empty.
  patch->setTextureRect(Rect(0, 0, 4, 4));
  patch->setAnchorPoint(Vec2::ZERO);
  patch->setColor(Color3B(0, 255, 0));
  patch->visit(&renderer, AffineTransform::IDENTITY, true);
  renderer.flush();
  EXPECT_EQ(renderer.readPixel(1, 1), Color4B(0, 255, 0, 255));
}
