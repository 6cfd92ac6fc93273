/*
 * Checks how Util::changeSpineFace swaps the picture on a skeleton's face slot. Each test loads a
 * small rig, looks up the head attachment, makes the call and then compares the attachment's
 * texture and texture coordinates with their earlier state.
 */
#include "AppStateFixture.h"

#include "engine/render/Texture2D.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

class FaceSkeletonTest : public AppStateTest {
 protected:
  engine::SkeletonAnimation* rig() {
    auto* skeleton = engine::SkeletonAnimation::createWithJsonFile("face_rig.json", "face_rig.atlas");
    EXPECT_TRUE(skeleton->isLoaded());
    return skeleton;
  }

  // The cast is unchecked and relies on the rig's "head" being a region attachment.
  static engine::RegionAttachment* head(engine::SkeletonAnimation* skeleton) {
    return static_cast<engine::RegionAttachment*>(skeleton->getAttachment("face0_0", "head"));
  }
};

TEST_F(FaceSkeletonTest, FacePictureCoversTheWholeRegion) {
  engine::SkeletonAnimation* skeleton = rig();
  ASSERT_NE(head(skeleton), nullptr);
  engine::Texture2D* before = head(skeleton)->getTexture();

  // The two numbers select the picture: 0 and 1 give face0_1.png, as the log check below shows.
  EXPECT_TRUE(Util::changeSpineFace(skeleton, 0, 1, "face0_0"));

  engine::RegionAttachment* region = head(skeleton);
  ASSERT_NE(region->getTexture(), nullptr);
  EXPECT_NE(region->getTexture(), before);
  EXPECT_EQ(region->getTexture()->getPixelsWide(), 8);
  // Four (u, v) corner pairs spanning 0 to 1, so the region shows the entire new picture instead
  // of a part of an atlas page.
  const float whole[8] = {1, 1, 0, 1, 0, 0, 1, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(region->getUVs()[i], whole[i]) << i;
  EXPECT_TRUE(logged("changeSpineFace facePath === face0_1.png"));
  EXPECT_TRUE(logged("changeSpineFace attachmentName === head"));
}

TEST_F(FaceSkeletonTest, NothingChangesWithoutASlotAnAttachmentOrAPicture) {
  engine::SkeletonAnimation* skeleton = rig();
  engine::RegionAttachment* region = head(skeleton);
  engine::Texture2D* before = region->getTexture();
  // The values are copied because getUVs gives access to the region's own data; a kept pointer
  // would only be compared with itself.
  float uvs[8];
  for (int i = 0; i < 8; ++i) uvs[i] = region->getUVs()[i];

  EXPECT_FALSE(Util::changeSpineFace(skeleton, 0, 1, "no_such_slot"));
  EXPECT_FALSE(Util::changeSpineFace(skeleton, 0, 1, "hidden"));   // shows no attachment
  EXPECT_EQ(skeleton->findSlot("hidden")->getAttachment(), nullptr);
  EXPECT_FALSE(Util::changeSpineFace(skeleton, 7, 7, "face0_0"));  // no such picture
  EXPECT_FALSE(Util::changeSpineFace(nullptr, 0, 1, "face0_0"));

  EXPECT_EQ(region->getTexture(), before);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(region->getUVs()[i], uvs[i]) << i;
}

}  // namespace
