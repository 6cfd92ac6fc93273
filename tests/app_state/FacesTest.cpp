/*
 * Checks how face pictures become offsets, which folder a picture is taken from, and what the demo
 * set-up leaves on disk and in the record list. Pictures are written into the fixture's asset and
 * writable folders first and Util is asked afterwards, so the order of writing and asking is part
 * of each test. The demo test goes furthest: names, samples and a stored weight feed one record,
 * which is then sorted against one already in the list.
 */
#include "AppStateFixture.h"

namespace {

using FacesTest = AppStateTest;

// A stand-in picture: some bytes, then the offset byte the game reads.
std::vector<unsigned char> faceFile(unsigned char lastByte) {
  return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, lastByte};
}

TEST_F(FacesTest, OffsetsComeFromTheSignedLastByte) {
  // Each byte is read as two's complement: 0xF6 is 246 unsigned, and 246 - 256 gives -10. 0x80 and
  // 0x7F are the two ends of the range, -128 and 127.
  const unsigned char set0[5] = {0xF6, 0x0A, 0x80, 0x7F, 0x00};
  for (int i = 0; i < 5; ++i) writeFile(assets() + "face0_" + std::to_string(i) + ".png", faceFile(set0[i]));
  writeFile(assets() + "face3_0.png", faceFile(0x01));
  writeFile(assets() + "face3_1.png", {});  // empty
  writeFile(assets() + "face3_2.png", {0xFE});  // the offset byte alone
  // face3_3 and face3_4 are missing

  IndexData hero;
  // A record with id -1 reads set 0, the face0_ pictures, while id 3 below reads its own face3_
  // pictures.
  hero.id = -1;
  Util::makeFaceData(&hero);
  const float expectedHero[5] = {-10.0f, 10.0f, -128.0f, 127.0f, 0.0f};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(hero.faceOffsets[i], expectedHero[i]) << i;

  IndexData other;
  other.id = 3;
  // Filled with 99 beforehand, so the zeros expected for the empty and missing pictures prove that
  // makeFaceData writes those slots too and leaves no old value.
  for (float& offset : other.faceOffsets) offset = 99.0f;
  Util::makeFaceData(&other);
  const float expectedOther[5] = {1.0f, 0.0f, -2.0f, 0.0f, 0.0f};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(other.faceOffsets[i], expectedOther[i]) << i;

  Util::makeFaceData(nullptr);
}

TEST_F(FacesTest, FacePathPrefersTheWritableFolder) {
  writeFile(assets() + "face0_2.png", faceFile(1));
  EXPECT_EQ(Util::getFacePath(2), "face0_2.png");
  EXPECT_EQ(Util::getFacePath(4), "face0_4.png");  // nowhere: still the bare name
  // The name now exists in both folders, with last bytes 1 and 2. The offset 2 read below shows
  // that the writable copy is the one opened.
  writeFile(writable() + "face0_2.png", faceFile(2));
  EXPECT_EQ(Util::getFacePath(2), writable() + "face0_2.png");
  EXPECT_EQ(Util::readFaceOffset(Util::getFacePath(2)), 2.0f);
  EXPECT_EQ(Util::getFacePath(1), "face0_1.png");
}

TEST_F(FacesTest, StoredFaceRecordAfterTheDemoSetUp) {
  Util* util = Util::getInstance();
  util->initFaceData();
  EXPECT_TRUE(util->idxVector.empty());

  // The menu's own record comes first; the stored one is heavier only when told so.
  util->idxVector.push_back(std::make_unique<IndexData>());
  util->idxVector.back()->id = -1;
  writeFile(writable() + "sample0.png", faceFile(0x05));
  writeFile(writable() + "sample9.png", faceFile(0x06));
  writeFile(writable() + "sample_v1.wav", {1, 2, 3});
  util->initResData("Ari", "Bo");
  // Has to be stored before the second initFaceData, which gives the record this weight and sorts
  // it ahead of the menu's record, although that one was pushed first.
  engine::KeyValueStore::getInstance().setIntegerForKey("weight_0", 5);
  util->initFaceData();

  ASSERT_EQ(util->idxVector.size(), 2u);
  const IndexData& stored = *util->idxVector[0];
  EXPECT_EQ(stored.id, 0);
  EXPECT_EQ(stored.grade, 6);
  EXPECT_EQ(stored.weight, 5);
  EXPECT_TRUE(stored.visible);
  EXPECT_EQ(stored.name, "Ari");
  EXPECT_EQ(stored.body, "a_0");
  EXPECT_EQ(util->idxVector[1]->id, -1);

  auto& saved = reopenedStore();
  EXPECT_FALSE(saved.getBoolForKey("isFirst", true));
  EXPECT_EQ(saved.getStringForKey("name_-1"), "Bo");
  EXPECT_EQ(saved.getIntegerForKey("story0_0_en"), -1);
  EXPECT_EQ(saved.getIntegerForKey("game0_0_en"), -1);
  EXPECT_EQ(saved.getIntegerForKey("dur1_-1"), 293);

  auto& files = engine::FileUtils::getInstance();
  // The samples arrive byte for byte under the names the game reads: sample0 as face0_0, sample9
  // as face0_9, sample_v1 as name0_1. A name with no sample behind it, such as face0_1, gets no
  // file.
  EXPECT_EQ(files.getDataFromFile(writable() + "face0_0.png"), faceFile(0x05));
  EXPECT_EQ(files.getDataFromFile(writable() + "face0_9.png"), faceFile(0x06));
  EXPECT_FALSE(files.isFileExist(writable() + "face0_1.png"));
  EXPECT_FALSE(files.isFileExist(writable() + "name0_0.wav"));
  EXPECT_EQ(files.getDataFromFile(writable() + "name0_1.wav"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(FaceOrder, HeavierRecordsSortFirst) {
  IndexData light, heavy;
  light.weight = 1;
  heavy.weight = 3;
  EXPECT_TRUE(sortFunc(&heavy, &light));
  EXPECT_FALSE(sortFunc(&light, &heavy));
  // Equal weights must compare false, since the standard sorts need a strict ordering.
  EXPECT_FALSE(sortFunc(&light, &light));
}

}  // namespace
