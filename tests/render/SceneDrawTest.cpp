// What a frame shows: sprites at their places, blends through nodes, opacity cascading
// from a menu down to what its items hold, labels, and the screenshot of a frame.
#include <cstdio>
#include <string>
#include <vector>

#include "NodeFixture.h"
#include "engine/render/Font.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"

namespace {

using namespace engine;
using render_test::kBlack;
using render_test::kBlue;
using render_test::kGreen;
using render_test::kRed;
using render_test::kWhite;
using render_test::near;
using render_test::solidSprite;

using SceneDrawTest = render_test::NodeTest;

TEST_F(SceneDrawTest, SpriteShowsAtItsPlaceInItsColour) {
  struct Probe {
    // Points are in world units. The halves aim at pixel centres, away from edges where rounding
    // would decide the result.
    float x, y;
  };
  struct Case {
    const char* name;
    Vec2 position, anchor;
    float scale, rotation;
    uint8_t opacity;
    std::vector<Probe> inside, outside;
    Color4B seen;
  };
  // A 20 x 10 white picture tinted red.
  const Case cases[] = {
      {"centred", {100, 50}, {0.5f, 0.5f}, 1, 0, 255, {{90.5f, 45.5f}, {109.5f, 54.5f}}, {{89.5f, 50}, {100, 55.5f}, {110.5f, 50}}, kRed},
      {"by its corner", {100, 50}, {0, 0}, 1, 0, 255, {{100.5f, 50.5f}, {119.5f, 59.5f}}, {{99.5f, 55}, {120.5f, 55}, {110, 60.5f}}, kRed},
      {"scaled twice", {300, 300}, {0.5f, 0.5f}, 2, 0, 255, {{280.5f, 290.5f}, {319.5f, 309.5f}}, {{279.5f, 300}, {300, 310.5f}}, kRed},
      {"turned a quarter clockwise", {500, 300}, {0.5f, 0.5f}, 1, 90, 255, {{495.5f, 290.5f}, {504.5f, 309.5f}}, {{506.5f, 300}, {500, 311.5f}}, kRed},
      {"half opacity", {100, 50}, {0.5f, 0.5f}, 1, 0, 128, {{100, 50}}, {{89.5f, 50}}, Color4B(128, 0, 0, 255)},
  };
  // The probes follow from the 20 x 10 size. Centred on (100,50) it covers x 90..110, y 45..55;
  // anchored by its corner, x 100..120, y 50..60. Doubled about (300,300) it covers x 280..320, y
  // 290..310. The quarter turn swaps the sides, giving x 495..505, y 290..310.
  for (const Case& c : cases) {
    Sprite* s = solidSprite(0, 0, 20, 10, kWhite);
    // The tint multiplies the picture's colour, so white turns pure red.
    s->setColor(Color3B(255, 0, 0));
    s->setAnchorPoint(c.anchor);
    s->setPosition(c.position);
    s->setScale(c.scale);
    s->setRotation(c.rotation);
    s->setOpacity(c.opacity);
    scene->addChild(s);
    tick();
    for (const Probe& p : c.inside) EXPECT_TRUE(near(screen(p.x, p.y), c.seen)) << c.name << " at " << p.x << "," << p.y;
    for (const Probe& p : c.outside) EXPECT_EQ(screen(p.x, p.y), kBlack) << c.name << " at " << p.x << "," << p.y;
    // Without this, the sprite would still be drawn in the next case, and several cases share the
    // same spot.
    s->removeFromParent();
  }
}

TEST_F(SceneDrawTest, BlendFunctionsOfSpritesAndDrawNodes) {
  using F = BlendFunc::Factor;
  struct Case {
    const char* name;
    bool drawNode;
    BlendFunc blend;
    // Half red over blue keeps 127/255 of the blue, hence (128,0,127). The multiply case scales
    // the backdrop by the source, channel by channel: blue 255 x 128 / 255 = 128, while red and
    // green stay 0 because the backdrop has none.
    Color4B source;  // straight
    Color4B seen;    // straight, over opaque blue
  };
  const Case cases[] = {
      {"sprite, premultiplied half red", false, BlendFunc::ALPHA_PREMULTIPLIED, Color4B(255, 0, 0, 128), Color4B(128, 0, 127, 255)},
      {"sprite, additive red", false, BlendFunc::ADDITIVE, kRed, Color4B(255, 0, 255, 255)},
      {"sprite, erase", false, BlendFunc::ERASE, kRed, Color4B(0, 0, 0, 0)},
      {"draw node, default half red", true, BlendFunc::ALPHA_PREMULTIPLIED, Color4B(255, 0, 0, 128), Color4B(128, 0, 127, 255)},
      {"draw node, erase with half alpha", true, BlendFunc::ERASE, Color4B(255, 0, 0, 128), Color4B(0, 0, 255, 127)},
      {"draw node, multiply by the source", true, BlendFunc{F::DST_COLOR, F::ZERO}, Color4B(255, 0, 128, 255), Color4B(0, 0, 128, 255)},
  };
  // The layer is added first, so it is drawn beneath each node and gives the blends an opaque
  // backdrop.
  scene->addChild(LayerColor::create(kBlue));
  for (const Case& c : cases) {
    Node* node = nullptr;
    if (c.drawNode) {
      DrawNode* d = DrawNode::create();
      // This covers the same square, 10..50 both ways, as the sprite in the other branch, so one
      // pair of probes serves both kinds of node.
      d->drawSolidRect(Vec2(10, 10), Vec2(50, 50), Color4F(c.source));
      d->setBlendFunc(c.blend);
      node = d;
    } else {
      Sprite* s = solidSprite(10, 10, 40, 40, c.source);
      s->setBlendFunc(c.blend);
      node = s;
    }
    scene->addChild(node);
    tick();
    EXPECT_TRUE(near(screen(30, 30), c.seen)) << c.name;
    // The blend must stay within the node: a point ten units to its right keeps the backdrop's
    // colour.
    EXPECT_EQ(screen(60, 30), kBlue) << c.name;
    // The layer stays in the scene and repaints the square on the next tick, so an erased hole
    // does not carry over to the next case.
    node->removeFromParent();
  }
}

TEST_F(SceneDrawTest, MenuOpacityReachesTheChildrenOfItsItems) {
  // The item's picture, and a badge the game adds to the item beside it.
  Sprite* picture = solidSprite(0, 0, 40, 40, kRed);
  // The badge starts at x 45, beyond the 40 wide picture, so each can be probed without the other
  // covering it.
  Sprite* badge = solidSprite(45, 5, 10, 10, kGreen);
  MenuItemSprite* item = MenuItemSprite::create(picture, nullptr);
  item->addChild(badge, 1);
  item->setPosition(Vec2(100, 100));
  Menu* menu = Menu::create(item, nullptr);
  // With the menu at the origin, the item's position is also its place in the world.
  menu->setPosition(Vec2(0, 0));
  scene->addChild(menu);
  tick();
  // Converting from the item's own space keeps the probes right whatever its anchor is. (30,30)
  // lies in the picture and (50,10) is the middle of the badge.
  const Vec2 redAt = item->convertToWorldSpace(Vec2(30, 30)), greenAt = item->convertToWorldSpace(Vec2(50, 10));
  EXPECT_EQ(screen(redAt.x, redAt.y), kRed);
  EXPECT_EQ(screen(greenAt.x, greenAt.y), kGreen);

  menu->setOpacity(128);
  tick();
  // The badge's own opacity was never changed. The value comes down from the menu through the
  // item, and 255 x 128 / 255 = 128.
  EXPECT_EQ(badge->getDisplayedOpacity(), 128);
  // Over the black background half opacity halves the colour, while the frame itself stays opaque.
  EXPECT_TRUE(near(screen(redAt.x, redAt.y), Color4B(128, 0, 0, 255)));
  EXPECT_TRUE(near(screen(greenAt.x, greenAt.y), Color4B(0, 128, 0, 255)));

  menu->setOpacity(0);
  tick();
  EXPECT_EQ(screen(redAt.x, redAt.y), kBlack);
  EXPECT_EQ(screen(greenAt.x, greenAt.y), kBlack);
}

TEST_F(SceneDrawTest, LabelDrawsThroughTheCanvasAndRastersOncePerChange) {
  Label* label = Label::createWithTTF("Hello", Font::fallbackPath(), 40);
  label->setPosition(Vec2(512, 307));
  scene->addChild(label);
  // A plain sprite drawn after the label shows that drawing text does not upset what follows it.
  Sprite* sprite = solidSprite(700, 300, 20, 20, kGreen);
  scene->addChild(sprite);
  tick();

  // Counts the bright pixels within the label's box, sampling pixel centres one unit apart. The
  // threshold on red leaves out the faint edges of the glyphs. The box is read anew at each call,
  // so it follows a change of text.
  auto inkInLabel = [&] {
    const Rect box = label->getBoundingBox();
    int ink = 0;
    for (float y = box.getMinY() + 0.5f; y < box.getMaxY(); y += 1)
      for (float x = box.getMinX() + 0.5f; x < box.getMaxX(); x += 1)
        if (screen(x, y).r > 128) ++ink;
    return ink;
  };
  const int ink = inkInLabel();
  EXPECT_GT(ink, 100) << "the glyphs show";
  EXPECT_EQ(screen(710, 310), kGreen);

  // Held, so new glyphs cannot land in its freed memory and look like the same texture.
  RefPtr<Texture2D> glyphs(label->getTexture());
  // The test reads the version through this pointer next, so a missing texture has to end it here.
  ASSERT_NE(glyphs, nullptr);
  const uint32_t version = glyphs->getVersion();
  // Rastering again could show as another texture or as a higher version of the same one, so both
  // are compared after these frames.
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(label->getTexture(), glyphs);
  EXPECT_EQ(glyphs->getVersion(), version) << "no new glyphs while the text stays";
  EXPECT_EQ(inkInLabel(), ink);

  label->setString("Hello, painter");
  tick();
  Texture2D* changed = label->getTexture();
  const uint32_t changedVersion = changed->getVersion();
  // Either way of updating is accepted: a new texture, or the old one refilled under a new
  // version.
  EXPECT_TRUE(changed != glyphs || changedVersion != version) << "new glyphs for new text";
  // The changed text must settle as well: once rastered, it is not rastered again while it stays
  // the same.
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(label->getTexture(), changed);
  EXPECT_EQ(changed->getVersion(), changedVersion);
  // The new string holds the old one and more letters, so it must leave more ink.
  EXPECT_GT(inkInLabel(), ink);
}

TEST_F(SceneDrawTest, ScreenshotWritesTheFrameAsPng) {
  scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 200, 100));
  scene->addChild(solidSprite(50, 50, 30, 20, kRed));
  // Half white over the black background should be saved as opaque grey, 128 in each colour.
  scene->addChild(solidSprite(900, 500, 10, 10, Color4B(255, 255, 255, 128)));
  tick();
  const std::string path = writableDir() + "shot.png";
  ASSERT_TRUE(director()->getFrameRenderer()->savePNG(path));

  const std::vector<Color4B> png = render_test::readPng(path, 1024, 614);
  // An unreadable file or one of another size gives an empty vector, so the lookups below depend
  // on this check.
  ASSERT_EQ(png.size(), size_t(1024 * 614));
  // PNG rows run from the top, so design y = 60 is row 613 - 60 = 553, and (60,60) is found at 553
  // x 1024 + 60.
  auto at = [&](int x, int y) { return png[size_t(613 - y) * 1024 + size_t(x)]; };  // design y up
  EXPECT_EQ(at(60, 60), kRed);
  // This point is on the blue layer but outside the red sprite, which covers x 50..80, y 50..70.
  EXPECT_EQ(at(150, 80), kBlue);
  EXPECT_EQ(at(300, 300), kBlack);
  EXPECT_TRUE(near(at(905, 505), Color4B(128, 128, 128, 255)));

  // The folder does not exist, so the save must report failure through its return value.
  EXPECT_FALSE(director()->getFrameRenderer()->savePNG(writableDir() + "no-such-folder/shot.png"));
}

}  // namespace
