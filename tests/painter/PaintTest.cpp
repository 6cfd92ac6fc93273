// The brush on a picture: where a stroke may start, where it paints, the loop of its
// sound, and what pausing and a cancelled touch do to it.
#include <string>

#include "painter/PainterTest.h"

namespace {

using engine::Vec2;
using PaintTest = PainterTest;

TEST_F(PaintTest, TheBrushPaintsFromItsTipAndFollowsTheFinger) {
  openAndStart();
  ASSERT_NE(picture(), nullptr);
  const Vec2 finger(300, 250), tip(260, 290);
  EXPECT_EQ(sketchAlpha(finger), 255);
  EXPECT_EQ(sketchAlpha(tip), 255);
  ASSERT_NE(brush(), nullptr);
  EXPECT_FALSE(isShown(brush()));

  const int loops = timesPlayed("game2_4_en/snd_paint.mp3");
  touchDown(finger.x, finger.y);
  tick();
  EXPECT_EQ(sketchAlpha(tip), 0) << "the brush's upper left corner paints";
  EXPECT_EQ(sketchAlpha(finger), 255) << "not under the finger";
  EXPECT_TRUE(isShown(brush()));
  EXPECT_EQ(brush()->getPosition(), finger);
  EXPECT_TRUE(soundPlayingNow("game2_4_en/snd_paint.mp3"));
  EXPECT_EQ(timesPlayed("game2_4_en/snd_paint.mp3"), loops + 1);

  touchMove(340, 250);
  tick();
  EXPECT_EQ(brush()->getPosition(), Vec2(340, 250));
  EXPECT_EQ(sketchAlpha(Vec2(300, 290)), 0);
  EXPECT_EQ(timesPlayed("game2_4_en/snd_paint.mp3"), loops + 1) << "one loop for the stroke";

  touchUp(340, 250);
  tick();
  EXPECT_FALSE(isShown(brush()));
  EXPECT_FALSE(soundPlayingNow("game2_4_en/snd_paint.mp3")) << "lifting stops the loop";
  advance(0.2f);
  touchDown(finger.x, finger.y);
  tick();
  EXPECT_TRUE(soundPlayingNow("game2_4_en/snd_paint.mp3")) << "touching again starts it again";
  EXPECT_EQ(timesPlayed("game2_4_en/snd_paint.mp3"), loops + 2);
  touchUp(finger.x, finger.y);
}

TEST_F(PaintTest, AStrokeStartsOnlyOnThePictureOrJustBesideOrBelowIt) {
  // The picture spans x 78 .. 478 and y 82 .. 542; the area takes 50 more each side and
  // 100 more below.
  struct Case {
    const char* name;
    Vec2 finger;
    bool paints;
  };
  const Case cases[] = {
      {"on the picture", {300, 300}, true},
      {"just left of it", {40, 300}, true},
      {"below it", {278, 0}, true},
      {"too far left", {20, 300}, false},
      {"right, towards the character", {540, 300}, false},
      {"above it", {278, 550}, false},
  };
  for (const Case& c : cases) {
    openAndStart();  // a fresh sketch for each
    const int loops = timesPlayed("game2_4_en/snd_paint.mp3");
    touchDown(c.finger.x, c.finger.y);
    tick();
    EXPECT_EQ(isShown(brush()), c.paints) << c.name;
    EXPECT_EQ(timesPlayed("game2_4_en/snd_paint.mp3"), loops + (c.paints ? 1 : 0)) << c.name;

    // On to the middle of the picture: only a stroke that started well paints there.
    const Vec2 onto(330, 330);
    touchMove(onto.x, onto.y);
    tick();
    EXPECT_EQ(sketchAlpha(onto - Vec2(40, -40)), c.paints ? 0 : 255) << c.name;
    touchUp(onto.x, onto.y);
    tick();
  }
}

TEST_F(PaintTest, WithTheSoundOffTheBrushPaintsSilently) {
  Util::getInstance()->isBackSound = false;
  openAndStart();
  clearSounds();
  touchDown(300, 250);
  tick();
  EXPECT_EQ(sketchAlpha(Vec2(260, 290)), 0) << "it paints all the same";
  touchUp(300, 250);
  advance(7.0f);  // past the character's next call
  for (const auto& play : sounds())
    EXPECT_EQ(play.channel, engine::AudioChannel::Music) << play.file << " played with the sound off";
}

TEST_F(PaintTest, ACancelledTouchLiftsTheBrush) {
  openAndStart();
  touchDown(300, 300);
  tick();
  ASSERT_TRUE(soundPlayingNow("game2_4_en/snd_paint.mp3"));
  touchCancel(300, 300);
  tick();
  EXPECT_FALSE(soundPlayingNow("game2_4_en/snd_paint.mp3"));
  EXPECT_FALSE(isShown(brush()));

  // The next touch starts off the picture: it must not paint on its way over.
  advance(0.2f);
  touchDown(600, 300);
  touchMove(400, 400);
  tick();
  EXPECT_EQ(sketchAlpha(Vec2(360, 440)), 255);
  EXPECT_FALSE(soundPlayingNow("game2_4_en/snd_paint.mp3"));
  touchUp(400, 400);
}

TEST_F(PaintTest, NothingIsDrawnWhileThePausePanelIsOpenAndTheStrokeShowsAfter) {
  openAndStart();
  advance(1.0f);  // the back key is taken 2 s after the opening
  touchDown(300, 250);
  pressBack();
  advance(0.5f);
  EXPECT_EQ(sketchAlpha(Vec2(260, 290)), 255) << "queued, not drawn";
  pressBack();
  tick();
  EXPECT_EQ(sketchAlpha(Vec2(260, 290)), 0);
  touchUp(300, 250);
}

TEST_F(PaintTest, SeveralMovesInOneFrameAllPaintInThatFrame) {
  openAndStart();
  touchDown(200, 200);
  touchMove(260, 200);
  touchMove(320, 200);
  touchMove(320, 300);
  EXPECT_EQ(sketchAlpha(Vec2(220, 240)), 255);
  tick();
  for (const Vec2& tip : {Vec2(160, 240), Vec2(220, 240), Vec2(280, 240), Vec2(280, 300), Vec2(280, 340)})
    EXPECT_EQ(sketchAlpha(tip), 0) << tip.x << "," << tip.y;
  EXPECT_EQ(sketchAlpha(Vec2(400, 240)), 255);
  touchUp(320, 300);
}

}  // namespace
