// The frame's set-up and opening: touch lock, job texts, faces, sounds, the start tap and
// the once-only start of the play.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "frame/FrameTest.h"
#include "framework/OpeningEndingInfo.h"
#include "support/Bounded.h"
#include "support/LogCapture.h"

namespace {

using engine::Vec2;

// The helpers find what is on screen by size, parent or tag, searching the live nodes anew at each
// call. Their results should not be kept across a step that may remove the opening.
class OpeningTest : public FrameTest {
 protected:
  // The opening picture: the only button as large as the screen.
  engine::MenuItemImage* startButton() const {
    // The size is compared exactly, so a change of the picture's size makes this return null. Null
    // is also how the timeline test sees that the opening has been taken away.
    for (auto* item : findAll<engine::MenuItemImage>())
      if (item->getContentSize().width == 1024 && item->getContentSize().height == 614) return item;
    return nullptr;
  }
  // The faces come in the order of the button's children, and the tests rely on the main face
  // standing before the sub face.
  std::vector<engine::Sprite*> faces() const {
    std::vector<engine::Sprite*> found;
    engine::MenuItemImage* start = startButton();
    // Without an opening picture the list is empty too, just as for a picture with no faces.
    if (!start) return found;
    // The button's own two images are children as well and could pass the sprite cast, so they are
    // left out by pointer before the cast.
    for (engine::Node* child : start->getChildren())
      if (child != start->getNormalImage() && child != start->getSelectedImage())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) found.push_back(sprite);
    return found;
  }
  engine::Label* openingLabel() const {
    // Takes the first label with tag 0; other labels are told apart from it by the tag alone.
    for (auto* label : findAll<engine::Label>())
      if (label->getTag() == 0) return label;
    return nullptr;
  }
  // Files of this test's own that win over the demo pack's.
  void writeFile(const std::string& name, const std::string& content) {
    // The name may hold a folder, as in "game2_1_en/strings.json", so the folders are made first;
    // opening the stream would not create them.
    std::string path = writableDir() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The unnamed stream is closed at the end of this statement, so the content is on disk before
    // anything looks for it.
    std::ofstream(path, std::ios::binary) << content;
    // The writable folder stands first in the search order, which is what makes these files win.
    // The tests write them before openJob, so that the opening already finds them.
    engine::FileUtils::getInstance().setSearchPaths({writableDir(), assetDir()});
  }
};

TEST_F(OpeningTest, TouchesCloserThanATenthOfASecondAreRefused) {
  TestJob* j = openJob();
  startPlay();
  tap(100, 100);
  EXPECT_EQ(j->touches, 1);
  advance(0.05f);
  tap(100, 100);
  EXPECT_EQ(j->touches, 1);
  // By the two advances the third tap comes 0.15 s after the accepted one and 0.10 s after the
  // refused one, so a refused tap must not shut out the next for longer than that.
  advance(0.10f);
  tap(100, 100);
  EXPECT_EQ(j->touches, 2);
}

// --- Job texts

void expectPlacement(const FacePlacement& got, const FacePlacement& want, const char* which) {
  SCOPED_TRACE(which);
  EXPECT_EQ(got.faceIndex, want.faceIndex);
  // A negative index means no face, and then the other fields carry no meaning and are not
  // compared.
  if (want.faceIndex < 0) return;
  EXPECT_FLOAT_EQ(got.position.x, want.position.x);
  EXPECT_FLOAT_EQ(got.position.y, want.position.y);
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.rotation, want.rotation);
}

// Takes its numbers in the order of the five in the file, but y is already turned to count from
// the bottom: a 200 in the file is 614 - 200 = 414 here.
FacePlacement placement(float x, float y, int width, int rotation, int face) {
  FacePlacement p;
  p.position = Vec2(x, y);
  p.width = width;
  p.rotation = rotation;
  p.faceIndex = face;
  return p;
}

// A face is all or nothing: four numbers, a string among them or a value out of range drop that
// face alone. A file that does not parse as a whole loses everything, even an opText that stood
// before the break. Fractions survive in the position (614 - 200.25 = 413.75) but are cut towards
// zero in width and rotation, so 150.9 gives 150 and -10.7 gives -10.
TEST(JobTextsTest, ReadsTextsAndPlacementsCountingYFromTheTop) {
  const FacePlacement none;
  struct Case {
    const char* name;
    std::string json;
    std::string opText, edText;
    FacePlacement op, sub, ed;
  } cases[] = {
      {"full file",
       R"({"opText":"Hello","edText":"Bye","opVal":[100,200,150,10,2],"opSubVal":[700,300,-120,0,3],"edVal":[512,220,170,0,1]})",
       "Hello", "Bye", placement(100, 414, 150, 10, 2), placement(700, 314, -120, 0, 3), placement(512, 394, 170, 0, 1)},
      {"absent opening face", R"({"opText":"Hi","opSubVal":[700,300,-120,0,3]})", "Hi", "", none,
       placement(700, 314, -120, 0, 3), none},
      {"real numbers", R"({"edVal":[100.5,200.25,150.9,-10.7,3]})", "", "", none, none,
       placement(100.5f, 413.75f, 150, -10, 3)},
      {"too few numbers", R"({"opVal":[1,2,3,4]})", "", "", none, none, none},
      {"not numbers", R"({"opVal":[1,"2",3,4,5],"edVal":[1,2,1e300,4,5]})", "", "", none, none, none},
      {"texts not strings", R"({"opText":5,"edText":null})", "", "", none, none, none},
      {"broken file", R"({"opText":"Hello","opVal":[1,2,3,4,5])", "", "", none, none, none},
      {"not an object", R"([1,2,3])", "", "", none, none, none},
      {"empty file", "", "", "", none, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpeningEndingInfo info = OpeningEndingInfo::parse(c.json, 614);
    EXPECT_EQ(info.opText, c.opText);
    EXPECT_EQ(info.edText, c.edText);
    expectPlacement(info.opVal, c.op, "opVal");
    expectPlacement(info.opSubVal, c.sub, "opSubVal");
    expectPlacement(info.edVal, c.ed, "edVal");
  }
}

// Two kinds of huge number end differently. 1e308 still fits a double, so the file parses and just
// the face is dropped, while "Hi" stays. 1e999 fits no double, so the whole file is refused and
// the text goes with it.
TEST(JobTextsTest, HostileFilesAreReadWithinBounds) {
  const FacePlacement none;
  struct Case {
    const char* name;
    std::string json;
    std::string opText;
    FacePlacement op, ed;
  };
  // The table, or the same table with every size shrunk.
  auto casesOf = [&](size_t shrink) {
    const std::string longText(8 * bounded::kMB / shrink, 'x');
    const size_t mega = bounded::kMB / shrink;
    // The list begins with five good numbers and then runs on. As a face it is still accepted,
    // with the first five used and the rest ignored.
    const std::string manyNumbers = bounded::longArray("100,200,150,10,2", "1", 1000000 / shrink);
    return std::vector<Case>{
        {"nesting: a megabyte of [", std::string(mega, '['), "", none, none},
        {"nesting: a deep closed array for a face",
         R"({"opText":"Hi","opVal":)" + std::string(mega, '[') + std::string(mega, ']') + "}", "Hi", none, none},
        {"huge numbers: past a float, past an int",
         R"({"opText":"Hi","opVal":[1e308,2,3,4,5],"edVal":[1,2,3e9,4,99999999999999999999]})", "Hi", none, none},
        {"huge numbers: past a double", R"({"opText":"Hi","opVal":[1e999,2,3,4,5]})", "", none, none},
        {"huge arrays: a face of a million numbers", R"({"opVal":)" + manyNumbers + "}", "",
         placement(100, 414, 150, 10, 2), none},
        {"huge arrays: a text of a million numbers", R"({"opText":)" + manyNumbers + "}", "", none, none},
        {"long texts: an 8 MB opening text", R"({"opText":")" + longText + R"(","edVal":[512,220,170,0,1]})",
         longText, none, placement(512, 394, 170, 0, 1)},
    };
  };
  // Both tables come from the same lambda, so row i is the same case in each and the two can be
  // compared by index. The huge-number rows do not depend on the size and are equal in both.
  const std::vector<Case> cases = casesOf(1), smaller = casesOf(bounded::kShrink);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    engine_test::LogCapture quiet;
    OpeningEndingInfo info;
    const bounded::Cost cost = bounded::measure([&] { info = OpeningEndingInfo::parse(c.json, 614); });
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts on a failure, and one
    // of them can be 8 MB long. The size is reported instead.
    EXPECT_TRUE(info.opText == c.opText) << info.opText.size() << " characters";
    expectPlacement(info.opVal, c.op, "opVal");
    expectPlacement(info.edVal, c.ed, "edVal");
    const long long size = static_cast<long long>(c.json.size());
    EXPECT_LT(cost.seconds, bounded::kFenceSeconds);
    // The limit is a fixed share plus 16 bytes for each byte of the file: a text of 8 MB may use
    // about 32 + 128 = 160 MB at its peak.
    EXPECT_LT(cost.peakBytes, 32 * bounded::kMB + 16 * size) << "file of " << size << " bytes";
    // The fixed limits above could hide a cost that climbs faster than the file, so the small and
    // the full form of the row are also measured against each other.
    EXPECT_LT(bounded::growth([&] { OpeningEndingInfo::parse(smaller[i].json, 614); },
                              [&] { OpeningEndingInfo::parse(c.json, 614); }),
              bounded::kMostGrowth);
  }
}

TEST_F(OpeningTest, AMissingTextsFileGivesNoTextsAndNoFaces) {
  OpeningEndingInfo info = OpeningEndingInfo::read("game2_99_en/strings.json", 614);
  EXPECT_EQ(info.opText, "");
  EXPECT_EQ(info.edVal.faceIndex, -1);
}

TEST_F(OpeningTest, TheOpeningShowsTheJobsText) {
  TestJob* j = openJob();
  ASSERT_NE(j, nullptr);
  // The path ends in a slash, so a file name is simply appended to it, as in gamePath() +
  // "narr_op.mp3".
  EXPECT_EQ(frameOf(j).gamePath(), "game2_1_en/");
  engine::Label* label = openingLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "Let's be a police officer!");
  EXPECT_FLOAT_EQ(label->getPositionX(), 512);
  EXPECT_FLOAT_EQ(label->getPositionY(), 80);
  // The ending's text is already there while the opening shows, long before it is needed.
  EXPECT_EQ(frameOf(j).endingText(), "Well done, police officer!");
}

TEST_F(OpeningTest, ABrokenTextsFileStillOpensAndStarts) {
  // The file ends inside a string, so nothing of it can be used, not even "cut off".
  writeFile("game2_1_en/strings.json", "{\"opText\": \"cut off");
  TestJob* j = openJob();
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(frameOf(j).openingText(), "");
  EXPECT_TRUE(faces().empty());
  startPlay();
  EXPECT_EQ(j->begins, 1);
}

// --- Faces

TEST(FacePoseTest, ScalesToTheWidthAndShiftsByTheLastByte) {
  // The scale is the width over the picture's width, and the shift is the last byte times scaleX,
  // pushed down and then turned with the face. For width 120 on a 240 picture and byte 10 that is
  // 10 x 0.5 = 5 down, from 200 to 195. Mirrored, scaleX is -0.5 and the same byte pushes up to
  // 205. At 90 degrees, byte 12 moves the face 6 to the left, from 100 to 94. The rows with index
  // 5 and 9 expect no shift.
  struct Case {
    const char* name;
    FacePlacement placement;
    float pictureWidth;
    int lastByte;
    float scaleX, scaleY, x, y;
  } cases[] = {
      {"as wide as the picture", placement(100, 200, 240, 0, 0), 240, 0, 1, 1, 100, 200},
      {"half width, pushed down", placement(100, 200, 120, 0, 1), 240, 10, 0.5f, 0.5f, 100, 195},
      {"mirrored: the push turns round", placement(100, 200, -120, 0, 2), 240, 10, -0.5f, 0.5f, 100, 205},
      {"turned a quarter: pushed left", placement(100, 200, 120, 90, 3), 240, 12, 0.5f, 0.5f, 94, 200},
      {"negative byte", placement(100, 200, 240, 0, 4), 240, -6, 1, 1, 100, 206},
      {"index 5 is not shifted", placement(100, 200, 120, 30, 5), 240, 12, 0.5f, 0.5f, 100, 200},
      {"index 9 is not shifted", placement(100, 200, -240, 0, 9), 240, 12, -1, 1, 100, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FacePose pose = facePose(c.placement, c.pictureWidth, c.lastByte);
    EXPECT_FLOAT_EQ(pose.scaleX, c.scaleX);
    EXPECT_FLOAT_EQ(pose.scaleY, c.scaleY);
    EXPECT_NEAR(pose.position.x, c.x, 1e-3);
    EXPECT_NEAR(pose.position.y, c.y, 1e-3);
    EXPECT_FLOAT_EQ(pose.rotation, static_cast<float>(c.placement.rotation));
  }
}

TEST_F(OpeningTest, TheOpeningPictureWearsTheMainFaceAndTheMirroredSubFace) {
  // The police texts: opVal (345, 230, 150, 10, 1) and opSubVal (700, 300, -120, 0, 3).
  openJob();
  std::vector<engine::Sprite*> shown = faces();
  // Must stop the test here, since the next two lines index into the list.
  ASSERT_EQ(shown.size(), 2u);
  engine::Sprite* main = shown[0];
  engine::Sprite* sub = shown[1];
  EXPECT_FLOAT_EQ(main->getScaleX(), 150.0f / 256);
  EXPECT_FLOAT_EQ(main->getRotation(), 10);
  // Mirroring negates the x scale alone; the height keeps its positive scale, or the face would
  // stand on its head.
  EXPECT_FLOAT_EQ(sub->getScaleX(), -120.0f / 256);
  EXPECT_FLOAT_EQ(sub->getScaleY(), 120.0f / 256);
  // face0_3.png ends in the byte -6: the mirrored face moves 6 x 0.47 points down.
  EXPECT_NEAR(sub->getPositionX(), 700, 1e-3);
  // The 300 in the texts counts from the top, so y starts at 614 - 300 = 314. Both the byte and
  // the x scale are negative, and the two signs together turn the push downwards, to about 311.19.
  EXPECT_NEAR(sub->getPositionY(), 314 - 6 * 120.0f / 256, 1e-3);
}

TEST_F(OpeningTest, AMissingOrEmptyFacePictureIsLeftOut) {
  writeFile("game2_1_en/strings.json",
            R"({"opText":"Hi","opVal":[345,230,150,10,7],"opSubVal":[700,300,-120,0,4]})");
  // An empty file has no last byte to shift by, so it must be treated like the absent face 7 and
  // not merely found.
  writeFile("face0_4.png", "");
  TestJob* j = openJob();
  ASSERT_NE(j, nullptr);
  EXPECT_TRUE(faces().empty());
  EXPECT_TRUE(logged("face0_7.png is missing or empty"));
  EXPECT_TRUE(logged("face0_4.png is missing or empty"));
  startPlay();
  EXPECT_EQ(j->begins, 1);
}

// --- Sounds

TEST_F(OpeningTest, SoundServicesFollowTheSoundSwitch) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "sound on" : "sound off");
    // Set before openJob, so the scene is built under the switch position being tested.
    util()->setIsBackground(on);
    TestJob* j = openJob();
    ASSERT_NE(j, nullptr);
    clearSounds();

    frameOf(j).playEffect("sound/ui_base_1.mp3", false);
    EXPECT_EQ(played("sound/ui_base_1.mp3"), on);

    // 77 is a marker no sound gave: with the sound on it must be replaced by a real id, with the
    // sound off playNarration must leave it alone.
    frameOf(j).soundId() = 77;
    frameOf(j).playNarration(frameOf(j).gamePath() + "narr_op.mp3");
    EXPECT_EQ(played("game2_1_en/narr_op.mp3"), on);
    if (on) {
      EXPECT_NE(frameOf(j).soundId(), 77);
      EXPECT_GE(frameOf(j).soundId(), 0);
    } else {
      EXPECT_EQ(frameOf(j).soundId(), 77);
    }

    int id = frameOf(j).playEffectGetId(frameOf(j).gamePath() + "card_1.mp3", true);
    // Unlike playNarration, this call stores its result even when nothing plays, so with the sound
    // off the marker 77 gives way to -1.
    EXPECT_EQ(id, frameOf(j).soundId());
    if (on) {
      EXPECT_GE(id, 0);
      // The narration it replaced is stopped.
      EXPECT_EQ(device()->playing(engine::AudioChannel::Effect).size(), 2u);
    } else {
      EXPECT_EQ(id, -1);
    }

    // One of the two effects was started by playEffect and is not the one soundId names, so
    // stopping just the stored id would leave a voice behind.
    frameOf(j).stopEffect();
    EXPECT_TRUE(device()->voices().empty());
    EXPECT_FLOAT_EQ(musicVolume(), on ? 0.7f : 0.0f);
    EXPECT_FLOAT_EQ(engine::SimpleAudioEngine::getInstance().getEffectsVolume(), on ? 0.8f : 0.0f);
  }
}

// --- The opening timeline

TEST_F(OpeningTest, AnEarlyTapDoesNothingAndATapAfterOneSecondStartsThePlay) {
  TestJob* j = openJob();
  EXPECT_TRUE(played("sound/game_intro.mp3"));
  EXPECT_FALSE(frameOf(j).pauseMenu()->isEnabled());

  advance(0.5f);
  // The picture is on screen but must not react yet; had this tap counted, the sound checked next
  // would have been played.
  tap(kCentreX, kCentreY);
  EXPECT_FALSE(played("sound/game_base_5.mp3"));

  advance(0.7f);  // 1.2 s
  tap(kCentreX, kCentreY);
  EXPECT_TRUE(played("sound/game_base_5.mp3"));
  EXPECT_FALSE(isShown(openingLabel()));
  EXPECT_EQ(host.countOf("stopMusicJni"), 1);

  // The narration keeps to the opening's own clock and comes at 2 s whenever the tap was made. The
  // play waits for the fade of one second that began with the tap at 1.2 s.
  advance(0.85f);  // 2.05 s: the fade still runs, so the narration plays over it
  EXPECT_TRUE(played("game2_1_en/narr_op.mp3"));
  EXPECT_TRUE(frameOf(j).isPlayBlocked());
  EXPECT_EQ(j->begins, 0);

  advance(0.25f);  // 2.3 s: the fade ended at 2.2 s
  EXPECT_FALSE(frameOf(j).isPlayBlocked());
  EXPECT_TRUE(frameOf(j).pauseMenu()->isEnabled());
  EXPECT_TRUE(played("sound/play0.mp3"));
  EXPECT_FLOAT_EQ(musicVolume(), 0.7f);
  EXPECT_EQ(j->begins, 1);
  EXPECT_EQ(startButton(), nullptr);
}

TEST_F(OpeningTest, NoOpeningNarrationOnceThePlayHasStarted) {
  TestJob* j = openJob();
  startPlay();
  // Forgets what the opening itself played, so the check below sees the direct call alone.
  clearSounds();
  frameOf(j).startNarration();  // what the 2 s call does when the play is already under way
  EXPECT_FALSE(played("game2_1_en/narr_op.mp3"));
}

TEST_F(OpeningTest, TheBackKeyIsHonouredOnlyFromTwoSeconds) {
  TestJob* j = openJob();
  advance(1.5f);
  pressBack();
  EXPECT_FALSE(frameOf(j).isPaused());
  // The clock now stands at 2.5 s. The refused press must leave nothing behind: had it been kept
  // and opened the panel late, this second press would close it.
  advance(1.0f);
  pressBack();
  EXPECT_TRUE(frameOf(j).isPaused());
}

TEST_F(OpeningTest, TheFirefighterStartsItsOwnMusic) {
  // Chosen before openJob, as the index decides both the folder, here game2_0_en, and whether the
  // frame starts play0.mp3.
  util()->gameIndex = GAME_FIRE;
  openJob();
  startPlay();
  EXPECT_FALSE(played("sound/play0.mp3"));
  EXPECT_TRUE(played("game2_0_en/narr_op.mp3"));
}

// The switch acts on the two kinds of sound differently: effects and narration are not started at
// all, while music does start and is held at volume zero.
TEST_F(OpeningTest, WithTheSoundOffOnlyTheMusicStartsAtVolumeZero) {
  util()->setIsBackground(false);
  TestJob* j = openJob();
  startPlay();
  EXPECT_EQ(j->begins, 1);
  EXPECT_FALSE(played("sound/game_base_5.mp3"));
  EXPECT_FALSE(played("game2_1_en/narr_op.mp3"));
  EXPECT_TRUE(played("sound/game_intro.mp3"));
  EXPECT_TRUE(played("sound/play0.mp3"));
  EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
}

// --- The once-only start

TEST_F(OpeningTest, ThePlayStartsOnceOverManyTicks) {
  TestJob* j = openJob();
  startPlay();
  advance(5.0f);
  EXPECT_EQ(j->begins, 1);
  EXPECT_TRUE(frameOf(j).gameStarted());
}

TEST_F(OpeningTest, ThePanelOpenOverTheOpeningHoldsTheStart) {
  TestJob* j = openJob();
  advance(2.5f);
  pressBack();
  ASSERT_TRUE(frameOf(j).isPaused());
  tap(100, 100);  // on the opening picture, under the dim layer
  // Three seconds outlast the fade, so a tap that had slipped through would have begun the play by
  // now.
  advance(3.0f);
  EXPECT_FALSE(played("sound/game_base_5.mp3"));
  EXPECT_EQ(j->begins, 0);

  pressBack();
  ASSERT_FALSE(frameOf(j).isPaused());
  tap(100, 100);
  // Long enough for the one-second fade that the tap sets off, after which the play begins.
  advance(1.2f);
  EXPECT_EQ(j->begins, 1);
}

}  // namespace
