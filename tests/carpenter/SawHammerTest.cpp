// Steps 0 and 1: the saw counts a stroke at each change of side and at the first touch
// after a lift, 30 strokes pay the first card; the hammer follows its strike table.
#include <string>
#include <vector>

#include "carpenter/CarpenterTest.h"

namespace {

using engine::Vec2;
using SawHammerTest = CarpenterTest;

// The gauge is the measure: each stroke adds a thirtieth to its scale, so 4 strokes read 4 / 30.
TEST_F(SawHammerTest, TheSawCountsAStrokeAtEachChangeOfSideAndEachNewTouch) {
  // One event a character: d (down), m (move), u (up), at the x that follows.
  struct Event {
    char kind;
    float x;
  };
  struct Case {
    const char* name;
    std::vector<Event> script;
    int strokes;
  };
  // In the last case, down at 700 is stroke 1, the move to 300 is 2, the new touch at 300 is 3
  // although the side is the same, and the move to 700 is 4. In the third case 520 still belongs
  // to the right half, so just the touch counts.
  const Case cases[] = {
      {"alternating moves", {{'d', 300}, {'m', 700}, {'m', 300}, {'m', 700}, {'u', 700}}, 4},
      {"taps in one half", {{'d', 300}, {'u', 300}, {'d', 300}, {'u', 300}, {'d', 300}, {'u', 300}}, 3},
      {"moves within one half", {{'d', 700}, {'m', 750}, {'m', 900}, {'m', 520}, {'u', 520}}, 1},
      {"over and back with a lift between", {{'d', 700}, {'m', 300}, {'u', 300}, {'d', 300}, {'m', 700}, {'u', 700}}, 4},
  };
  for (const Case& c : cases) {
    // A new play for each case, so that the gauge starts from 0 and no side is remembered from the
    // case before.
    openAndStart(1);
    ASSERT_FLOAT_EQ(gauge(), 0) << c.name;
    for (const Event& e : c.script) {
      if (e.kind == 'd') touchDown(e.x, 300);
      if (e.kind == 'm') touchMove(e.x, 300);
      if (e.kind == 'u') touchUp(e.x, 300);
      // Waits past the touch lock after every event, so that none is dropped for coming too soon.
      advance(0.15f);
    }
    EXPECT_FLOAT_EQ(gauge(), c.strokes / 30.0f) << c.name;
  }
}

TEST_F(SawHammerTest, AStrokeWhileThePuffShowsMakesNoSecondPuff) {
  openAndStart(1);
  // Counts the sprites that show one of the puff's three frames, whichever frame it has reached.
  auto puffs = [&] {
    int n = 0;
    for (auto* s : findAll<engine::Sprite>())
      for (int f = 1; f <= 3; ++f) n += shows(s, "1_3_" + std::to_string(f) + ".png");
    return n;
  };
  touchDown(300, 300);
  tick();
  EXPECT_EQ(puffs(), 1);
  touchMove(700, 300);
  tick();
  EXPECT_EQ(puffs(), 1);
  // The second stroke counts on the gauge even though it brought no puff.
  EXPECT_FLOAT_EQ(gauge(), 2 / 30.0f);
  advance(0.4f);
  EXPECT_EQ(puffs(), 0) << "faded";
  // The finger has been down since the first touch, so this is a stroke by change of side, and
  // with the old puff gone it makes a new one.
  touchMove(300, 300);
  tick();
  EXPECT_EQ(puffs(), 1);
  touchUp(300, 300);
}

TEST_F(SawHammerTest, TheThirtiethStrokeDropsThePieceAndPaysTheFirstCard) {
  openAndStart(1);
  engine::Sprite* piece = sprite("1_2.png");
  ASSERT_NE(piece, nullptr);
  // Kept before the first stroke, as the drop is measured from the piece's starting height.
  const float pieceY = piece->getPositionY();
  // The last of these, k = 28, is at 300, so the thirtieth tap at 700 goes on alternating.
  for (int k = 0; k < 29; ++k) tapAt(k % 2 ? 700 : 300, 300);
  EXPECT_FLOAT_EQ(gauge(), 29 / 30.0f);
  EXPECT_FALSE(played("game2_3_en/snd_tob3.mp3"));
  tapAt(700, 300);
  EXPECT_FLOAT_EQ(gauge(), 1);
  EXPECT_TRUE(played("game2_3_en/snd_tob3.mp3"));
  tapAt(300, 300);
  EXPECT_FLOAT_EQ(gauge(), 1) << "no stroke after the thirtieth";

  ASSERT_TRUE(waitFor([&] { return played("game2_3_en/card_0.mp3"); }, 1.5f));
  // Read the moment the card sounds: the fall of 80 points must be over by then.
  EXPECT_FLOAT_EQ(piece->getPositionY(), pieceY - 80) << "the sawn-off piece dropped";
  ASSERT_TRUE(waitFor([&] { return slotRowItem(0) != nullptr; }, 2.5f));
  EXPECT_TRUE(shows(slotRowItem(0), "1.png"));
  ASSERT_TRUE(waitFor([&] { return hammer() != nullptr; }, 1.5f)) << "the hammer step 2 s after the card";
  EXPECT_TRUE(played("game2_3_en/narr_02.mp3"));
}

TEST_F(SawHammerTest, TheHammerFollowsItsStrikeTable) {
  openAndStart(1);
  reachStep(1, 1);
  engine::SkeletonAnimation* skeleton = hammer();
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(playing(skeleton, 2), "1") << "the intro";
  tapAt(600, 200);
  EXPECT_TRUE(playing(skeleton, 21).empty()) << "no strike during the intro";

  struct Strike {
    const char* animation;
    bool tapped;
    int track;
  };
  // Twelve strikes for nine taps: "5", "9" and "13" follow the strike before them without a tap,
  // and the last one runs on track 22 instead of 21. The order matters, as each row starts from
  // where the one before left the hammer.
  const Strike table[] = {
      {"2", true, 21},  {"3", true, 21},  {"4", true, 21},  {"5", false, 21}, {"6", true, 21},  {"7", true, 21},
      {"8", true, 21},  {"9", false, 21}, {"10", true, 21}, {"11", true, 21}, {"12", true, 21}, {"13", false, 22},
  };
  auto still = [&] { return playing(skeleton, 2).empty() && playing(skeleton, 21).empty() && playing(skeleton, 22).empty(); };
  const int hammersBefore = timesPlayed("game2_3_en/snd_hammer.mp3");
  for (const Strike& s : table) {
    if (s.tapped) {
      ASSERT_TRUE(waitFor(still, 2)) << "before " << s.animation;
      // A strike that came by itself would start within this rest and fail the next check, which
      // tells the tapped strikes from the ones that follow on their own.
      advance(0.3f);
      ASSERT_TRUE(still()) << "strike " << s.animation << " waits for a tap";
      const int hammers = timesPlayed("game2_3_en/snd_hammer.mp3");
      tapAt(600, 200);
      EXPECT_EQ(timesPlayed("game2_3_en/snd_hammer.mp3"), hammers + 1);
      EXPECT_EQ(playing(skeleton, s.track), s.animation);
    } else {
      EXPECT_TRUE(waitFor([&] { return playing(skeleton, s.track) == s.animation; }, 1)) << "strike " << s.animation;
    }
  }
  EXPECT_EQ(timesPlayed("game2_3_en/snd_hammer.mp3") - hammersBefore, 9) << "a strike sound for each of the 9 taps";
  EXPECT_EQ(timesPlayed("sound/ui_base_4.mp3"), 3);

  ASSERT_TRUE(waitFor([&] { return played("game2_3_en/card_1.mp3"); }, 1.5f));
  const double card = elapsed();
  ASSERT_TRUE(waitFor([&] { return slotRowItem(1) != nullptr; }, 2.5f));
  EXPECT_TRUE(shows(slotRowItem(1), "2.png"));
  ASSERT_TRUE(waitFor([&] { return hammer() == nullptr; }, 2.5f));
  // Measured from the card's sound, with the wait for the slot row included, so the card must
  // reach its slot before the 2 s are up.
  EXPECT_NEAR(elapsed() - card, 2.0, 0.05) << "the hammer goes 2 s after the card";
}

TEST_F(SawHammerTest, TheHammerTakesTapsOnTheWorkPieceOnlyAndOneAtATime) {
  openAndStart(1);
  reachStep(1, 1);
  engine::SkeletonAnimation* skeleton = hammer();
  // Taps during the intro do nothing anywhere, so the misses below would prove nothing before it
  // ends.
  ASSERT_TRUE(waitFor([&] { return playing(skeleton, 2).empty(); }, 3));
  // One point each to the left, to the right and above the work piece. With the tap at (460, 10)
  // that does strike, they place its left edge between x 450 and 460.
  for (const Vec2& off : {Vec2(450, 200), Vec2(810, 200), Vec2(600, 465)}) {
    tapAt(off.x, off.y);
    EXPECT_TRUE(playing(skeleton, 21).empty()) << off.x << "," << off.y;
  }
  tapAt(460, 10);
  // "2" is the first strike of the table, so the three misses have not moved it on.
  EXPECT_EQ(playing(skeleton, 21), "2");
  tapAt(600, 200);
  EXPECT_EQ(playing(skeleton, 21), "2") << "a tap while it strikes does nothing";
  ASSERT_TRUE(waitFor([&] { return playing(skeleton, 21).empty(); }, 1));
  tapAt(600, 200);
  // "3" and not "4": the tap made during the strike was neither counted nor kept for later.
  EXPECT_EQ(playing(skeleton, 21), "3");
}

}  // namespace
