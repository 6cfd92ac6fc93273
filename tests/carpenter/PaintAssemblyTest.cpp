// Steps 2 and 3: the brush paints the coloured furniture through its texture until the 20
// check points are covered, each once; then the pieces go onto their places while the
// companions cheer, and the fourth card brings the ending.
#include <string>

#include "carpenter/CarpenterTest.h"

namespace {

using engine::Vec2;
using PaintAssemblyTest = CarpenterTest;

// The names come straight from the static cardName, so no play is opened. The sets share the cards
// of steps 0 and 1; for set 2, steps 2 and 3 take the "_2" pictures, so step 2 gives "3.png" in
// set 1 and "3_2.png" in set 2.
TEST(CarpenterCards, ByStepAndVariant) {
  struct Case {
    int step, variant;
    const char* card;
  };
  const Case cases[] = {
      {0, 1, "1.png"}, {1, 1, "2.png"}, {2, 1, "3.png"},   {3, 1, "4.png"},
      {0, 2, "1.png"}, {1, 2, "2.png"}, {2, 2, "3_2.png"}, {3, 2, "4_2.png"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameCarpenter::cardName(c.step, c.variant), c.card) << "step " << c.step << ", variant " << c.variant;
}

TEST_F(PaintAssemblyTest, TheBrushPaintsTheTextureThatShowsTheColouredPicture) {
  openAndStart(1);
  reachStep(1, 2);
  engine::RenderTexture* rt = paintTexture();
  ASSERT_NE(rt, nullptr);
  // Reads the paint's alpha at a world point, taking one texture pixel per point. readPixel is
  // given rows counted from the top while world y grows upwards, hence the flip: y 300 becomes row
  // height - 301. 0 is unpainted, 255 fully covered.
  auto alpha = [&](float x, float y) { return rt->readPixel(int(x), rt->getPixelsHigh() - 1 - int(y)).a; };
  EXPECT_TRUE(played("game2_3_en/narr_03.mp3"));
  EXPECT_EQ(alpha(400, 300), 0);

  const int brushes = timesPlayed("game2_3_en/snd_brush.mp3");
  tapAt(400, 300);
  EXPECT_EQ(alpha(400, 300), 255) << "a tap paints a dot";
  // These two reads bracket the size of the dot: 29 points above the tap is still solid, 32 points
  // above is clear, so its radius is about 30.
  EXPECT_EQ(alpha(400, 329), 255);
  EXPECT_EQ(alpha(400, 332), 0);
  // Eight moves over 200 points put a dot every 25, and the fourth lands on x 500, the column read
  // below. The read at y 250 is 50 points above the stroke, out of the brush's reach.
  stroke(Vec2(400, 200), Vec2(600, 200));
  EXPECT_EQ(alpha(500, 200), 255);
  EXPECT_EQ(alpha(500, 250), 0);
  // The tap and the stroke make two touches; the stroke's eight moves add no sound of their own.
  EXPECT_EQ(timesPlayed("game2_3_en/snd_brush.mp3"), brushes + 2) << "once a touch";
}

// Strokes at x 10 to 12 are over 160 points from check point 16 at (176, 464), yet at its height.
// If they or a repaint were counted as a new point, the total would reach 20 early and the card
// would come too soon.
TEST_F(PaintAssemblyTest, RepaintingACheckPointCountsItOnceAlsoNearTheLeftEdge) {
  openAndStart(1);
  reachStep(1, 2);
  // The point at (176, 464) first, then a stroke near the left edge at its height; then
  // every point but the last painted twice, and that edge again each time.
  stroke(checkPoint(1, 16), checkPoint(1, 16), 1);
  stroke(Vec2(10, 464), Vec2(12, 470), 2);
  // Stops at index 18, which leaves point 19 at (890, 340) as the one not covered. Its nearest
  // neighbour, (840, 310), is about 58 points away, beyond a brush of about 30.
  for (int k = 0; k < 19; ++k) {
    stroke(checkPoint(1, k), checkPoint(1, k), 1);
    // Two steps from +5 to -5 pass over the point itself at the first move, so one touch covers it
    // again and again.
    stroke(checkPoint(1, k) + Vec2(5, 5), checkPoint(1, k) - Vec2(5, 5), 2);
    stroke(Vec2(10, 464), Vec2(10, 400), 2);
  }
  advance(1);
  EXPECT_FALSE(played("game2_3_en/card_2.mp3")) << "nineteen points, some painted many times";
  EXPECT_NE(paintTexture(), nullptr);

  stroke(checkPoint(1, 19), checkPoint(1, 19), 1);
  EXPECT_TRUE(played("game2_3_en/card_2.mp3")) << "the twentieth";
}

TEST_F(PaintAssemblyTest, TwentyPointsPayTheCardOfTheSetAndTheFullPictureShows) {
  for (int variant : {1, 2}) {
    openAndStart(variant);
    reachStep(variant, 2);
    paintThrough(variant);
    ASSERT_TRUE(played("game2_3_en/card_2.mp3")) << "variant " << variant;
    EXPECT_NE(sprite("3_" + std::to_string(variant) + "_2.png"), nullptr) << "the whole coloured picture";
    ASSERT_TRUE(waitFor([&] { return slotRowItem(2) != nullptr; }, 2.5f));
    // Set 1 must put "3.png" in the row and set 2 "3_2.png"; the card's sound is the same for
    // both.
    EXPECT_TRUE(shows(slotRowItem(2), GameCarpenter::cardName(2, variant))) << "variant " << variant;
    ASSERT_TRUE(waitFor([&] { return sprite("4_4_1_" + std::to_string(variant) + ".png") != nullptr; }, 1.5f))
        << "variant " << variant << ": the assembly 2 s after the card";
    EXPECT_TRUE(played("game2_3_en/narr_04.mp3"));
  }
}

// Pieces and places are counted from 0 here, while the pile pictures count from 1, so piece 2 is
// "4_4_3_1.png". Places 2 and 6 lie at the same height, each 278 points from x 512. A filled place
// shows its own part, not the picture of the piece that was dropped there.
TEST_F(PaintAssemblyTest, PiecesTwoAndSixOfTheFirstSetFitEitherPlace) {
  openAndStart(1);
  reachStep(1, 3);
  const int voices = timesPlayed("game2_3_en/snd_mibble1.mp3");
  dragPiece(pile(1, 2), target(1, 6));
  EXPECT_EQ(timesPlayed("game2_3_en/snd_mibble1.mp3"), voices) << "taken without a sound";
  // sprite() finds shown sprites only, so null means hidden as well as removed.
  EXPECT_EQ(sprite("4_4_3_1.png"), nullptr) << "off the pile";
  EXPECT_NE(sprite("4_3_6_1.png"), nullptr) << "target 6 filled with its own part";

  dragPiece(pile(1, 6), target(1, 2));
  EXPECT_EQ(timesPlayed("game2_3_en/snd_mibble1.mp3"), voices);
  EXPECT_NE(sprite("4_3_5_1.png"), nullptr) << "target 2 filled with its own part";

  // Counted again just before the drag, so the swapped pieces above have no part in the result.
  const int cheers = timesPlayed("sound/ui_base_4.mp3");
  dragPiece(pile(1, 0), target(1, 0));
  EXPECT_EQ(timesPlayed("game2_3_en/snd_mibble1.mp3"), voices + 1) << "a piece on its own place: the voice";
  EXPECT_EQ(timesPlayed("sound/ui_base_4.mp3"), cheers + 1);
}

// A piece has two pictures: "4_4_1_2.png" on the pile and "4_3_6_2.png" in the finger and on its
// place. Each check tells by these where the piece is, and exactly one of the two is shown at a
// time.
TEST_F(PaintAssemblyTest, APieceReleasedOffItsPlaceGoesBackAndCanBeTakenAgain) {
  openAndStart(2);
  reachStep(2, 3);
  engine::Sprite* piece = sprite("4_4_1_2.png");
  ASSERT_NE(piece, nullptr);
  const Vec2 home = piece->getPosition();

  touchDown(home.x, home.y);
  tick();
  EXPECT_TRUE(played("game2_3_en/snd_pickup.mp3"));
  EXPECT_FALSE(isShown(piece)) << "in the finger";
  engine::Sprite* held = sprite("4_3_6_2.png");
  ASSERT_NE(held, nullptr);
  // Far from every place of set 2: the nearest, (790, 296), is about 259 points away, so the
  // release cannot fit the piece.
  touchMove(950, 500);
  tick();
  EXPECT_EQ(held->getPosition(), Vec2(950, 500)) << "follows the finger";
  touchUp(950, 500);
  advance(0.15f);
  EXPECT_TRUE(isShown(piece)) << "back on the pile";
  EXPECT_EQ(piece->getPosition(), home);
  EXPECT_EQ(sprite("4_3_6_2.png"), nullptr);

  // A cancelled touch lets go the same way.
  touchDown(home.x, home.y);
  touchMove(700, 500);
  touchCancel(700, 500);
  advance(0.15f);
  EXPECT_TRUE(isShown(piece));

  dragPiece(home, target(2, 0));
  EXPECT_FALSE(isShown(piece));
  EXPECT_NE(sprite("4_3_6_2.png"), nullptr) << "placed";
}

// Each companion stands in "1" on track 0 and cheers with "2" on a track of its own, 41 for the
// first and 42 for the second.
TEST_F(PaintAssemblyTest, TheCompanionsCheerEachPieceAndStandAgainAfterOnePass) {
  openAndStart(1);
  reachStep(1, 3);
  auto companions = findAll<engine::SkeletonAnimation>();
  ASSERT_EQ(companions.size(), 2u);
  for (auto* c : companions) EXPECT_EQ(playing(c, 0), "1");

  touchDown(pile(1, 1).x, pile(1, 1).y);
  touchMove(target(1, 1).x, target(1, 1).y);
  // The cheer already runs with the finger still down: the piece is taken by its place on the
  // move, not on the lift.
  EXPECT_EQ(playing(companions[0], 41), "2");
  EXPECT_EQ(playing(companions[1], 42), "2");
  EXPECT_TRUE(playing(companions[0], 0).empty());
  touchUp(target(1, 1).x, target(1, 1).y);

  // A report of a later pass changes nothing; the first pass's end brings "1" back.
  job<GameCarpenter>()->carpenterCallBack(companions[0], GameCarpenter::EVENT_CHEER_A_DONE, 2);
  EXPECT_EQ(playing(companions[0], 41), "2");
  ASSERT_TRUE(waitFor([&] { return playing(companions[0], 0) == "1" && playing(companions[1], 0) == "1"; }, 1));
  EXPECT_TRUE(playing(companions[0], 41).empty());
}

TEST_F(PaintAssemblyTest, TheLastPiecePaysTheFourthCardAndTheEndingFollows) {
  openAndStart(2);
  reachStep(2, 3);
  assembleThrough(2);
  ASSERT_TRUE(played("game2_3_en/snd_zoka2.mp3")) << "the sixth piece";
  // Read after the drag's 0.15 s rest, so the piece has been in place a little longer than this;
  // the 0.2 s tolerance leaves room for that.
  const double done = elapsed();
  ASSERT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 4));
  EXPECT_NEAR(elapsed() - done, 3.5, 0.2);
  EXPECT_EQ(cardsPaid(), 4);
  // cardsPaid sums the plays of all four card sounds, so one card paid twice could hide a missing
  // one. The row shows that each place has its card.
  for (int k = 0; k < 4; ++k) EXPECT_NE(endingRowItem(k), nullptr) << "card " << k;
}

// Opened from the menu without useVariant, so either set may come up and the test has to work with
// both.
TEST_F(PaintAssemblyTest, TheFourthJobButtonOpensTheCarpenterPlayedThroughToItsEnding) {
  ASSERT_TRUE(openFromMenu());
  ASSERT_NE(job<GameCarpenter>(), nullptr);
  startPlay();
  EXPECT_TRUE(played("game2_3_en/narr_01.mp3"));
  ASSERT_NE(sprite("1_1.png"), nullptr) << "the saw";
  sawThrough();
  ASSERT_TRUE(waitFor([&] { return hammer() != nullptr; }, 4));
  hammerThrough();
  ASSERT_TRUE(waitFor([&] { return paintTexture() != nullptr; }, 5));
  // Either set: paint both sets' points, then drag both sets' pieces.
  paintThrough(1);
  // If set 1 is in play, this pass outlasts the 2 s after the card and runs on into the assembly.
  // Its points are all at y 230 or higher, clear of the piles at y 81 or lower, so it picks up no
  // piece.
  paintThrough(2);
  ASSERT_TRUE(waitFor([&] { return sprite("4_4_1_1.png") || sprite("4_4_1_2.png"); }, 4));
  // The first piece on the pile tells the set, and just that set's pieces are dragged.
  const int set = sprite("4_4_1_1.png") ? 1 : 2;
  assembleThrough(set);
  ASSERT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 4)) << "the ending";
  EXPECT_EQ(cardsPaid(), 4);
}

}  // namespace
