// The play from the start tap to the ending: five characters in a shuffled order, each
// picture done at its 97th covered cell, the calls, the cheers and cards, and the end.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "painter/PainterTest.h"

namespace {

using engine::Vec2;

class PlayTest : public PainterTest {
 protected:
  // The play's order of characters, from the process-wide shuffle started afresh.
  static std::array<int, 5> expectedOrder() {
    // Draws the order the game is going to draw, then rewinds the shuffles so that the game gets
    // the same one. That holds only while nothing has been shuffled since the last restart, so
    // call this before openAndStart().
    std::array<int, 5> order = {0, 1, 2, 3, 4};
    GameRandom::shuffle(order);
    GameRandom::restartShuffles();
    return order;
  }
  static std::string call(int character) { return "game2_4_en/snd_char" + std::to_string(character) + "s.mp3"; }
  static std::string cheer(int character) { return "game2_4_en/snd_char" + std::to_string(character) + ".mp3"; }
  // Counts the card sounds, so a card paid twice would count twice.
  int cardsPaid() const {
    int n = 0;
    for (int c = 0; c < 5; ++c) n += timesPlayed("game2_4_en/card_" + std::to_string(c) + ".mp3");
    return n;
  }
};

// y counted down from the top, by character and variant.
constexpr float kPlaces[5][3][2] = {
    {{768, 269}, {810, 268}, {735, 265}}, {{754, 280}, {780, 280}, {797, 280}}, {{773, 290}, {792, 285}, {759, 285}},
    {{780, 278}, {788, 289}, {810, 274}}, {{818, 307}, {764, 318}, {823, 297}},
};

TEST_F(PlayTest, TheStartTapOpensTheFirstCharacterUnderItsSketch) {
  const std::array<int, 5> order = expectedOrder();
  openAndStart();
  const std::string name = pictureShown();
  ASSERT_FALSE(name.empty()) << "a coloured picture at (278, 312)";
  EXPECT_EQ(characterIndex(name), order[0]);
  EXPECT_EQ(sketchAlpha(Vec2(kPictureX, kPictureY)), 255) << "covered by its sketch";
  EXPECT_EQ(sketchAlpha(Vec2(800, 100)), 0) << "nothing drawn off the picture";
  EXPECT_EQ(sketch()->getLocalZOrder(), 1);

  engine::SkeletonAnimation* who = character();
  ASSERT_NE(who, nullptr);
  // The name ends in its variant, 1 to 3. For "olvin_2" the table gives (810, 268), which counted
  // from the bottom of a height of 614 is (810, 346).
  const int variant = name.back() - '0';
  const float* place = kPlaces[order[0]][variant - 1];
  EXPECT_EQ(who->getPosition(), Vec2(place[0], 614 - place[1]));
  ASSERT_NE(who->getCurrent(0), nullptr);
  EXPECT_EQ(who->getCurrent(0)->getAnimation()->getName(), "animation");

  EXPECT_TRUE(played("game2_4_en/narr_01.mp3"));
  EXPECT_EQ(timesPlayed(call(order[0])), 1) << "the character calls at once";
}

// Nine rows of 10 and 6 cells of the tenth make 96, and the tap on column 7 is the 97th.
// strokeRow() notes finishedAt when the sketch disappears during one of its touches, so a value
// above 0 means the picture was finished.
TEST_F(PlayTest, NinetySixCellsDoNotFinishThePictureAndTheNinetySeventhDoes) {
  const std::array<int, 5> order = expectedOrder();
  openAndStart();
  const std::string first = pictureShown();
  for (int j = 1; j <= 9; ++j) strokeRow(j, 1, 10);
  strokeRow(10, 1, 6);
  // Longer than the half second a cheer takes to follow a finish, so a picture finished too early
  // would be heard here.
  advance(1.0f);
  EXPECT_TRUE(sketchUp()) << "96 cells";
  EXPECT_GT(sketchAlpha(cell(10, 10)), 0);
  EXPECT_FALSE(played(cheer(order[0])));

  tapCell(7, 10);
  ASSERT_GT(finishedAt, 0) << "the 97th cell";
  EXPECT_EQ(sketchAlpha(cell(10, 10)), 0) << "the whole sketch goes";
  ASSERT_TRUE(waitFor([&] { return played(cheer(order[0])); }, 1));
  EXPECT_NEAR(elapsed() - finishedAt, 0.5, 0.05) << "the cheer and the card half a second later";
  EXPECT_EQ(timesPlayed("game2_4_en/card_" + std::to_string(order[0]) + ".mp3"), 1);

  // The next character two seconds after the finish.
  ASSERT_TRUE(waitFor([&] { return sketchUp(); }, 2.5));
  // sketchUp() stays false from the finish until the next picture brings its own sketch, so the
  // wait ends at that moment.
  EXPECT_NEAR(elapsed() - finishedAt, 2.0, 0.05);
  EXPECT_NE(pictureShown(), first);
  EXPECT_EQ(characterIndex(pictureShown()), order[1]);
  EXPECT_EQ(shows(slotRowItem(0), "color_" + first + ".png"), true) << "the card in the first slot";
}

TEST_F(PlayTest, TheThreeCellsLeftOverCountTowardTheNextPicture) {
  openAndStart();
  for (int j = 1; j <= 9; ++j) strokeRow(j, 1, 10);
  strokeRow(10, 1, 7);  // 97: cells 8, 9 and 10 of the top row stay
  ASSERT_GT(finishedAt, 0);
  // strokeRow() overwrites finishedAt at the next finish, so the first time is kept for the
  // comparisons below.
  const double firstDone = finishedAt;
  ASSERT_TRUE(waitFor([&] { return sketchUp(); }, 2.5));

  // The same places on the next picture: each of the three covers two cells.
  for (int j = 1; j <= 9; ++j) strokeRow(j, 1, 10);
  // The nine rows gave 90. These three cells and the three left from the first picture at the same
  // places add 6, which makes 96. Column 1 is then the 97th, with 90 + 3 + 1 = 94 of this
  // picture's own cells.
  strokeRow(10, 10, 8);
  EXPECT_EQ(finishedAt, firstDone) << "96 so far";
  tapCell(1, 10);
  EXPECT_GT(finishedAt, firstDone) << "done with 94 of its own cells";
}

TEST_F(PlayTest, TheCallRepeatsEveryFourToSixSecondsAndStopsAtAFinish) {
  const std::array<int, 5> order = expectedOrder();
  openAndStart();
  advance(30);
  std::vector<double> times = playTimes(call(order[0]));
  // With gaps of at most 6 s, 30 s hold the first call and at least four more.
  ASSERT_GE(times.size(), 5u);
  for (size_t k = 1; k < times.size(); ++k) {
    const double gap = times[k] - times[k - 1];
    EXPECT_GE(gap, 4.0 - 0.02) << "call " << k;
    EXPECT_LE(gap, 6.0 + 0.02) << "call " << k;
    // The 0.01 helps a gap that falls just short of a step: 4.495 becomes 4.505 and leaves 0.005,
    // where it would otherwise leave 0.495 and fail.
    EXPECT_NEAR(std::fmod(gap + 0.01, 0.5), 0.01, 0.02) << "in steps of half a second";
  }

  paintWholePicture();
  ASSERT_GT(finishedAt, 0);
  const size_t callsBefore = playTimes(call(order[0])).size();
  ASSERT_TRUE(waitFor([&] { return sketchUp(); }, 2.5));
  EXPECT_EQ(playTimes(call(order[0])).size(), callsBefore) << "no call after the finish";
  std::vector<double> next = playTimes(call(order[1]));
  ASSERT_EQ(next.size(), 1u) << "the next character calls at once";
  // Just past the longest gap of 6 s and short of two of the shortest, 8 s, so exactly one more
  // call is due.
  advance(6.1f);
  EXPECT_EQ(playTimes(call(order[1])).size(), 2u);
  EXPECT_EQ(playTimes(call(order[0])).size(), callsBefore);
}

TEST_F(PlayTest, FivePicturesEachCharacterOnceThenTheEnding) {
  const std::array<int, 5> order = expectedOrder();
  openAndStart();
  std::vector<std::string> pictures;
  std::vector<int> characters;
  for (int turn = 0; turn < 5; ++turn) {
    ASSERT_TRUE(waitFor([&] { return sketchUp(); }, 2.5)) << "picture " << turn + 1;
    pictures.push_back(pictureShown());
    characters.push_back(characterIndex(pictureShown()));
    // Reset each turn, or the time of the previous picture would pass for this one's finish.
    finishedAt = -1;
    paintWholePicture();
    ASSERT_GT(finishedAt, 0) << "picture " << turn + 1 << " done";
  }
  EXPECT_EQ(characters, std::vector<int>(order.begin(), order.end()));
  std::vector<int> sorted = characters;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4})) << "each character once";

  const double lastDone = finishedAt;
  int callsAtTheEnd = 0;
  for (int c = 0; c < 5; ++c) callsAtTheEnd += timesPlayed(call(c));
  // Measured from the finish, since strokeRow() has already let some time pass after it. By 2.6 s
  // a further character would have come, as the others do after 2 s, while the ending at 3.5 s is
  // still ahead.
  ASSERT_TRUE(waitFor([&] { return elapsed() - lastDone >= 2.6; }, 3));
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(shows(slotRowItem(k), "color_" + pictures[k] + ".png")) << "slot " << k;
  ASSERT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 2));
  EXPECT_NEAR(elapsed() - lastDone, 3.5, 0.05) << "the ending 3.5 s after the fifth";
  int calls = 0;
  for (int c = 0; c < 5; ++c) calls += timesPlayed(call(c));
  EXPECT_EQ(calls, callsAtTheEnd) << "no call after the fifth";
  for (int c : order) EXPECT_EQ(timesPlayed(cheer(c)), 1) << "cheer " << c;
  EXPECT_EQ(cardsPaid(), 5);
  EXPECT_FALSE(soundPlayingNow("game2_4_en/snd_paint.mp3"));
  EXPECT_EQ(sketch(), nullptr) << "the play's nodes are gone";
}

TEST_F(PlayTest, TheFifthJobButtonOpensThePainterPlayedThroughToItsEnding) {
  ASSERT_TRUE(openFromMenu());
  // The job was entered through the menu and not through openAndStart(), so its type shows that
  // the right button was pressed.
  ASSERT_NE(job<GamePainter>(), nullptr);
  startPlay();
  for (int turn = 0; turn < 5; ++turn) {
    ASSERT_TRUE(waitFor([&] { return sketchUp(); }, 2.5)) << "picture " << turn + 1;
    paintWholePicture();
  }
  // The ending comes 3.5 s after the fifth finish, so a limit of 4 s leaves half a second to
  // spare.
  ASSERT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 4)) << "the ending";
  EXPECT_EQ(cardsPaid(), 5);
  advance(1.6f);
  EXPECT_TRUE(played("game2_4_en/narr_ed.mp3"));
  for (int k = 0; k < 5; ++k) EXPECT_NE(endingRowItem(k), nullptr) << "card " << k << " in the ending's row";
}

}  // namespace
