#include "engine/skeleton/SkeletonDrawList.h"

#include <gtest/gtest.h>

#include "SkeletonFixtures.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"

using namespace engine;

namespace {

struct Hero {
  std::unique_ptr<Atlas> atlas;
  std::unique_ptr<SkeletonData> data;
  std::unique_ptr<Skeleton> skeleton;

  Hero() {
    atlas = Atlas::parse(skeleton_test::readFixture("hero.atlas"), skeleton_test::fixturePath(""),
                         [](const std::string& path) -> RefPtr<Texture2D> {
                           return TextureCache::getInstance()->addImage(path);
                         });
    data = SkeletonJson::read(skeleton_test::readFixture("hero.json"), atlas.get());
    skeleton = std::make_unique<Skeleton>(*data);
    skeleton->updateWorldTransform();
  }
};

#define EXPECT_POINT(p, px, py)    \
  do {                             \
    EXPECT_NEAR((p).x, px, 1e-3);  \
    EXPECT_NEAR((p).y, py, 1e-3);  \
  } while (0)

}  // namespace

TEST(SkeletonDrawList, QuadsInDrawOrderGroupedByTextureAndBlend) {
  Hero hero;
  ASSERT_TRUE(hero.atlas->getPages()[0]->texture);
  Texture2D* page = hero.atlas->getPages()[0]->texture;
  SkeletonDrawList list;
  list.build(*hero.skeleton, AffineTransform::translation(100, 200), Color4F(1, 1, 1, 1));

  // body and face share the page; the additive glow starts a run of its own.
  ASSERT_EQ(list.getBatches().size(), 2u);
  EXPECT_EQ(list.getBatches()[0].texture, page);
  EXPECT_EQ(list.getBatches()[0].vertexCount, 8u);
  EXPECT_EQ(list.getBatches()[0].blend, BlendFunc::ALPHA_PREMULTIPLIED);
  EXPECT_EQ(list.getBatches()[1].blend.dst, BlendFunc::Factor::ONE);

  const auto& v = list.getVertices();
  ASSERT_EQ(v.size(), 12u);
  // The body picture: 40x20 centred on its bone at (0, 10), moved by the node.
  EXPECT_POINT(v[0].pos, 80, 200);   // bottom-left
  EXPECT_POINT(v[3].pos, 120, 220);  // top-right
  EXPECT_EQ(v[0].uv, Vec2(0, 0.5f));
  EXPECT_EQ(v[3].uv, Vec2(0.5f, 0));
  // The face picture on the right half of the page.
  EXPECT_EQ(v[4].uv, Vec2(0.5f, 0.5f));
}

TEST(SkeletonDrawList, ColourIsSlotTimesAttachmentTimesTint) {
  Hero hero;
  hero.skeleton->findSlot("body")->color = Color4F(1, 0.5f, 1, 1);
  hero.skeleton->setAttachment("arm", "arm");  // its slot is set up half transparent red
  SkeletonDrawList list;
  list.build(*hero.skeleton, AffineTransform::IDENTITY, Color4F(1, 1, 0.5f, 0.5f));
  const auto& v = list.getVertices();
  ASSERT_EQ(v.size(), 16u);
  EXPECT_EQ(v[0].color, Color4B(255, 128, 128, 128));
  EXPECT_EQ(v[8].color, Color4B(255, 0, 0, 64));  // arm draws third

  // Nothing at all is drawn once the tint is fully transparent.
  list.build(*hero.skeleton, AffineTransform::IDENTITY, Color4F(1, 1, 1, 0));
  EXPECT_TRUE(list.getBatches().empty());
}

TEST(SkeletonDrawList, FaceSwapChangesTheFaceQuadOnly) {
  Hero hero;
  Texture2D* face = TextureCache::getInstance()->addImage(skeleton_test::fixturePath("face_blue.png"));
  ASSERT_TRUE(face);
  Slot* slot = hero.skeleton->findSlot("face");
  auto* region = static_cast<RegionAttachment*>(slot->getAttachment());
  const float wholePicture[8] = {1, 1, 0, 1, 0, 0, 1, 0};
  region->setTexture(face);
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(region->getUVs()[i], wholePicture[i]);

  SkeletonDrawList list;
  list.build(*hero.skeleton, AffineTransform::IDENTITY, Color4F(1, 1, 1, 1));
  ASSERT_EQ(list.getBatches().size(), 3u);
  EXPECT_NE(list.getBatches()[0].texture, face);
  EXPECT_EQ(list.getBatches()[1].texture, face);
  const auto& v = list.getVertices();
  // The face quad shows the whole picture, upright: v = 0 at its top.
  EXPECT_EQ(v[4].uv, Vec2(0, 1));
  EXPECT_EQ(v[5].uv, Vec2(1, 1));
  EXPECT_EQ(v[6].uv, Vec2(0, 0));
  EXPECT_EQ(v[7].uv, Vec2(1, 0));
  EXPECT_POINT(v[4].pos, -10, 30);

  // A part of a picture.
  region->setTexture(face, 0.25f, 0, 0.75f, 0.5f);
  list.build(*hero.skeleton, AffineTransform::IDENTITY, Color4F(1, 1, 1, 1));
  EXPECT_EQ(list.getVertices()[4].uv, Vec2(0.25f, 0.5f));
  EXPECT_EQ(list.getVertices()[7].uv, Vec2(0.75f, 0));
}
