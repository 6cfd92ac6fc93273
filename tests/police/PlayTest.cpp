// The play: holes opening at the town's spots, thieves and rabbits rising in their
// windows, the car catching a thief or hitting a rabbit, the face on the car, pausing,
// and eight catches to the ending.
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/Util.h"
#include "engine/render/SpriteFrameCache.h"
#include "police/PoliceTest.h"

namespace {

using engine::Vec2;

// Makes a play full of random choices repeatable. The tests stop the regular opening of holes,
// seed rand() so that the next draws fall in the ranges they need, open holes by hand and step the
// clock to the moment they check. A Draw is the range drawn from, then the lowest and highest
// result accepted. The draws must be listed in the order the play makes them, since one draw too
// many or too few shifts all that follow.
class PlayTest : public PoliceTest {
 protected:
  // The draws of holes that all turn 1.0 s after they open.
  static Draw onTime() { return {7, 3, 3}; }
  // What rises is drawn from 100: 0 to 59 gives a thief, 60 to 99 a rabbit.
  static Draw thief() { return {100, 0, 59}; }
  static Draw rabbit() { return {100, 60, 99}; }
  // Accepts every result. It stands for a draw whose value does not matter but which still takes
  // its place in the sequence.
  static Draw any(int range) { return {range, 0, range - 1}; }

  // The play begun, holes opening only when the test opens them.
  GamePolice* openQuiet() {
    GamePolice* job = openAndStart();
    // Without this the regular schedule would open holes of its own and use up draws meant for the
    // test.
    if (job) job->unschedule(GamePolice::kThiefSchedule);
    return job;
  }
  // Opens holes now with rand() seeded for the draws that follow.
  void openHoles(GamePolice* job, int count, const std::vector<Draw>& draws) {
    // A hole draws its turning time when it opens and what rises only when it turns, so for
    // several holes the turning draws come first, then the kinds. Seed again only when no open
    // hole still has draws to make.
    std::srand(seedFor(draws));
    for (int i = 0; i < count; ++i) job->makeGround();
  }
  // Includes windows that are still rising, which getCatchable() does not list yet.
  std::vector<engine::TableView*> windows() const { return findAll<engine::TableView>(); }
  // What rose in a window: the first child of its cell.
  static engine::Sprite* riser(engine::TableView* window) {
    // A missing window, an empty cell or a first child that is no sprite all give null.
    engine::Node* cell = window ? window->cellAtIndex(0) : nullptr;
    return cell && !cell->getChildren().empty() ? dynamic_cast<engine::Sprite*>(cell->getChildren()[0]) : nullptr;
  }
  // A window that rises now: one hole that turns in 1.0 s, then 0.5 s until it can be hit.
  engine::TableView* riseOne(GamePolice* job, const std::vector<Draw>& draws) {
    std::vector<Draw> all = {onTime()};
    all.insert(all.end(), draws.begin(), draws.end());
    openHoles(job, 1, all);
    const size_t before = job->getCatchable().size();
    // 1.0 s to turn and 0.5 s to rise make 1.5 s, which leaves 0.1 s to spare. The wait ends as
    // the window becomes catchable, so callers can time its stay from the return.
    if (!waitFor([&] { return job->getCatchable().size() > before; }, 1.6f)) return nullptr;
    // The newest window is the last in the list.
    return dynamic_cast<engine::TableView*>(job->getCatchable().back().get());
  }
  // The car put on the road beside a window, where its bottom, or 15 points over its top,
  // lies in the window: hit at the next check.
  static bool carInto(GamePolice* job, engine::Node* window) {
    int col = 0, row = 0;
    if (!roadBeside(job, window, col, row)) {
      // ASSERT macros work only in functions that return void, so the failure is recorded here and
      // false returned.
      ADD_FAILURE() << "no road beside the window at " << window->getPositionX() << ", " << window->getPositionY();
      return false;
    }
    // This only places the car. The hit comes with a later tick, so callers have to wait for it.
    putCar(job, col, row);
    return true;
  }
  // A face picture of the player's own, which wins over the demo pack's.
  void writeWritable(const std::string& name, const std::string& content) {
    std::ofstream(writableDir() + name, std::ios::binary) << content;
  }
  std::string faceShown(GamePolice* job) const {
    return shownFrame(job->getFace(), {"face0", "face1", "face2"});
  }
  // Catches a thief that rises now; false when none rose or it was not caught.
  bool catchOne(GamePolice* job) {
    const int caught = job->getCaught();
    // A thief takes one more draw, from 10, for how long it stays; a rabbit takes none.
    engine::TableView* window = riseOne(job, {thief(), any(10)});
    if (!window || !carInto(job, window)) return false;
    return waitFor([&] { return job->getCaught() == caught + 1; }, 0.2f);
  }
};

// --- Holes

TEST_F(PlayTest, EveryTwoSecondsNoneOneOrTwoHolesOpenAfterARandomWait) {
  struct Case {
    const char* what;
    std::vector<Draw> draws;
    int holes;
  };
  // A draw from 5 decides on a hole: 0 opens none, 1 to 4 open one, and a draw from 10 then sets
  // its wait. The first case fixes just one draw and still expects no hole.
  const std::vector<Case> cases = {
      {"no hole", {{5, 0, 0}}, 0},
      {"one hole", {{5, 1, 4}, any(10), {5, 0, 0}}, 1},
      {"two holes", {{5, 1, 4}, any(10), {5, 1, 4}, any(10)}, 2},
  };
  for (const Case& c : cases) {
    GamePolice* job = openQuiet();
    ASSERT_NE(job, nullptr);
    // Seeded after the play is open and right before the call, so that nothing in between can take
    // a draw.
    std::srand(seedFor(c.draws));
    job->thiefSchedule(2);
    // Every wait is under 1 s, and the schedule's own next tick 2 s away.
    advance(0.95f);
    EXPECT_EQ(job->getHoles().size(), static_cast<size_t>(c.holes)) << c.what;
  }
}

TEST_F(PlayTest, AHoleOpensAtTheNextSpotAfterItsWaitAndTurnsWithinAFewTenths) {
  GamePolice* job = openQuiet();
  ASSERT_NE(job, nullptr);
  // The wait is drawn in tenths of a second: 5 means 0.5 s, so there is no hole at 0.45 s and one
  // at 0.55 s. The closing 0 from 5 keeps a second hole from opening.
  std::srand(seedFor({{5, 1, 4}, {10, 5, 5}, {5, 0, 0}}));
  job->thiefSchedule(2);
  advance(0.45f);
  EXPECT_TRUE(job->getHoles().empty());
  advance(0.1f);
  ASSERT_EQ(job->getHoles().size(), 1u) << "half a second later";
  engine::Sprite* hole = job->getHoles()[0].get();
  // Under the spot by half a thief's height (100 in the demo pack), in the layer by its y.
  const std::vector<Vec2> snow = {{143, 381}, {271, 374}, {352, 497}, {556, 371}, {873, 364}, {178, 155},
                                  {362, 162}, {495, 157}, {616, 162}, {763, 175}, {878, 162}};
  const std::vector<Vec2> forest = {{219, 378}, {380, 411}, {544, 378}, {769, 508}, {671, 378}, {787, 385},
                                    {154, 160}, {317, 157}, {504, 267}, {524, 149}, {777, 165}};
  bool atASpot = false;
  // The test does not fix which spot comes first, so any spot of the town shown will do. For the
  // snow town's (143, 381) the hole must be at (143, 331).
  for (const Vec2& spot : job->isForestLayout() ? forest : snow) atASpot = atASpot || hole->getPosition() == spot - Vec2(0, 50);
  EXPECT_TRUE(atASpot) << hole->getPositionX() << ", " << hole->getPositionY();
  EXPECT_EQ(hole->getLocalZOrder(), 1);
  EXPECT_TRUE(shows(hole, "thief ground1.png") || shows(hole, "thief ground2.png"));
}

TEST_F(PlayTest, AtMostThreeHolesOpenAndOneThiefIsOutAtATime) {
  GamePolice* job = openQuiet();
  ASSERT_NE(job, nullptr);
  // Three holes turning together: a thief, a second thief refused, a rabbit.
  openHoles(job, 5, {onTime(), onTime(), onTime(), thief(), any(10), thief(), rabbit()});
  // Five were asked for; the last two calls opened nothing.
  EXPECT_EQ(job->getHoles().size(), 3u);
  // The count runs one ahead of the holes: three open holes give 4, and it is back at 1 after a
  // lone thief has come and gone.
  EXPECT_EQ(job->getHoleCount(), 4);
  advance(1.05f);
  ASSERT_EQ(windows().size(), 2u);
  EXPECT_EQ(job->getThiefOut(), 1);
  EXPECT_EQ(job->getHoleCount(), 3) << "the refused thief's hole no longer counts";
  // A multiset, so the order of the windows does not matter but two thieves would still show.
  std::multiset<int> kinds;
  for (engine::TableView* w : windows()) kinds.insert(w->getTag());
  EXPECT_EQ(kinds, (std::multiset<int>{GamePolice::WINDOW_THIEF, GamePolice::WINDOW_RABBIT}));
  // The holes close half a second after their thief rises, or the refused one's.
  advance(0.55f);
  EXPECT_EQ(job->getHoles().size(), 1u) << "the rabbit's hole stays 3.5 s";
}

// --- Windows

TEST_F(PlayTest, AThiefRisesInItsWindowAndEscapesUnlessCaught) {
  GamePolice* job = openQuiet();
  ASSERT_NE(job, nullptr);
  // The last draw fixes the thief's stay. The hole turns at 1.0 s, the thief can be caught from
  // 1.5 s and leaves at 6.9 s; the checks below fall at about 6.85 s and 7.05 s.
  openHoles(job, 1, {onTime(), thief(), {10, 4, 4}});
  advance(1.0f + 0.05f);
  ASSERT_EQ(windows().size(), 1u);
  engine::TableView* window = windows()[0];
  EXPECT_EQ(window->getViewSize(), engine::Size(110, 120));
  // The content is twice as tall as the view, 240 to 120, so the thief can start out of sight and
  // slide in until the offset is 0.
  EXPECT_EQ(window->getContainer()->getContentSize(), engine::Size(110, 240));
  EXPECT_FALSE(window->isTouchEnabled());
  engine::Sprite* man = riser(window);
  ASSERT_NE(man, nullptr);
  EXPECT_EQ(man->getPosition(), Vec2(55, 60));
  EXPECT_TRUE(job->getCatchable().empty()) << "still rising";
  advance(0.5f);
  ASSERT_EQ(job->getCatchable().size(), 1u);
  EXPECT_NEAR(window->getContentOffset().y, 0, 0.01) << "risen into view";
  EXPECT_TRUE(played("game2_1_en/snd_police2.mp3"));
  // Gone 5.4 s later with its sound.
  advance(5.3f);
  EXPECT_EQ(windows().size(), 1u);
  EXPECT_FALSE(played("game2_1_en/snd_police4.mp3"));
  advance(0.2f);
  EXPECT_TRUE(windows().empty());
  EXPECT_TRUE(played("game2_1_en/snd_police4.mp3"));
  EXPECT_EQ(job->getThiefOut(), 0);
  EXPECT_EQ(job->getHoleCount(), 1);
}

TEST_F(PlayTest, ARabbitLeavesQuietlyAfterThreeSeconds) {
  GamePolice* job = openQuiet();
  ASSERT_NE(job, nullptr);
  engine::TableView* window = riseOne(job, {rabbit()});
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(shows(riser(window), "rabbit1.png"));
  EXPECT_EQ(job->getThiefOut(), 0);
  // The three seconds run from the moment the rabbit can be hit, which is when riseOne returned:
  // still there at 2.9 s, gone at 3.1 s.
  advance(2.9f);
  EXPECT_EQ(windows().size(), 1u);
  advance(0.2f);
  EXPECT_TRUE(windows().empty());
  EXPECT_FALSE(played("game2_1_en/snd_police4.mp3"));
  advance(0.5f);
  EXPECT_TRUE(job->getHoles().empty());
}

// --- Hits

TEST_F(PlayTest, ARabbitHitStopsAndShakesTheCarForTwoSeconds) {
  GamePolice* job = openQuiet();
  ASSERT_NE(job, nullptr);
  engine::TableView* window = riseOne(job, {rabbit()});
  ASSERT_NE(window, nullptr);
  // Copied before the hit, because the hit removes the window and the pointer must not be used
  // after that.
  const Vec2 windowAt = window->getPosition();
  carInto(job, window);
  ASSERT_TRUE(waitFor([&] { return job->isCarStopped(); }, 0.2f));
  const Vec2 carAt = job->getCar()->getPosition();
  EXPECT_TRUE(played("game2_1_en/snd_police1.mp3"));
  EXPECT_EQ(faceShown(job), "face2");
  EXPECT_TRUE(windows().empty());
  bool picture = false;
  // The picture is a sprite of its own, so it is looked for in the whole scene by both its frame
  // and its place.
  for (auto* s : findAll<engine::Sprite>()) picture = picture || (shows(s, "rabbit2.png") && s->getPosition() == windowAt);
  EXPECT_TRUE(picture) << "the hit rabbit in the window's place";
  EXPECT_EQ(job->getCatchable().size(), 0u);

  advance(0.2f);
  // A tap during the stop must be dropped, not kept for later: the engine count below is still 0
  // when the stop is nearly over.
  tapTile(15, 6);
  advance(0.1f);
  EXPECT_NE(job->getCar()->getPosition(), carAt) << "it shakes";
  // Adds up to 1.8 s since the hit, so the car is still held; the next 0.2 s bring it to the full
  // two seconds.
  advance(1.5f);
  EXPECT_TRUE(job->isCarStopped());
  EXPECT_EQ(timesPlayed("game2_1_en/snd_police3.mp3"), 0) << "the tap did not drive it";
  advance(0.2f);
  EXPECT_FALSE(job->isCarStopped());
  EXPECT_EQ(job->getCar()->getPosition(), carAt) << "the shake ends where it began";
  EXPECT_EQ(faceShown(job), "face0") << "2 s after the hit";
  tapTile(15, 6);
  EXPECT_EQ(timesPlayed("game2_1_en/snd_police3.mp3"), 1) << "now it drives";
}

TEST_F(PlayTest, ACatchPaysACardAndTheCarJumpsForASecond) {
  GamePolice* job = openQuiet();
  ASSERT_NE(job, nullptr);
  engine::TableView* window = riseOne(job, {thief(), any(10)});
  ASSERT_NE(window, nullptr);
  const Vec2 windowAt = window->getPosition();
  carInto(job, window);
  // Taken before the catch, since the jump starts with it and changes the car's height.
  const Vec2 carAt = job->getCar()->getPosition();
  ASSERT_TRUE(waitFor([&] { return job->getCaught() == 1; }, 0.2f));
  EXPECT_TRUE(played("game2_1_en/snd_police5.mp3"));
  EXPECT_TRUE(played("game2_1_en/card_0.mp3")) << "the card of item 0";
  EXPECT_FALSE(played("game2_1_en/snd_police4.mp3")) << "a caught thief does not escape";
  EXPECT_EQ(faceShown(job), "face1");
  EXPECT_EQ(job->getThiefOut(), 0);
  bool picture = false;
  for (auto* s : findAll<engine::Sprite>()) picture = picture || (shows(s, "thief4.png") && s->getPosition() == windowAt);
  EXPECT_TRUE(picture);

  advance(0.2f);
  EXPECT_GT(job->getCar()->getPositionY(), carAt.y + 20) << "in the air";
  tapTile(15, 6);
  // 0.9 s after the catch the car is back on its spot; that the jump is over is checked only at
  // 1.1 s.
  advance(0.7f);
  EXPECT_EQ(job->getCar()->getPosition(), carAt) << "landed where it jumped; the tap did not drive it";
  EXPECT_EQ(timesPlayed("game2_1_en/snd_police3.mp3"), 0);
  advance(0.2f);
  EXPECT_FALSE(job->isJumping());
  // Brings the time since the catch to 2.1 s, just past the two seconds a hit's face is shown.
  advance(1.0f);
  EXPECT_EQ(faceShown(job), "face0");
  ASSERT_TRUE(waitFor([&] { return slotRowItem(0) != nullptr; }, 2.0f)) << "the card lands in the first slot";
  tapTile(15, 6);
  EXPECT_EQ(timesPlayed("game2_1_en/snd_police3.mp3"), 1);
}

TEST_F(PlayTest, TwoHitsWithinTwoSecondsKeepTheSecondFaceUntilTwoSecondsAfterIt) {
  GamePolice* job = openQuiet();
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(catchOne(job));
  const double first = elapsed();
  // The rabbit needs about 1.5 s to rise, which leaves less than half a second to hit it within
  // two seconds of the catch. The ASSERT below makes sure the two spans really overlap.
  engine::TableView* window = riseOne(job, {rabbit()});
  ASSERT_NE(window, nullptr);
  carInto(job, window);
  ASSERT_TRUE(waitFor([&] { return job->isCarStopped(); }, 0.2f));
  const double second = elapsed();
  ASSERT_LT(second - first, 2.0);
  EXPECT_EQ(faceShown(job), "face2");
  // If the first hit's timer still ran, it would have put face0 back 0.1 s before this check.
  advance(static_cast<float>(first + 2.1 - elapsed()));
  EXPECT_EQ(faceShown(job), "face2") << "2 s after the first hit";
  advance(static_cast<float>(second + 2.05 - elapsed()));
  EXPECT_EQ(faceShown(job), "face0") << "2 s after the second";
}

// The face pictures' offsets: their last byte times -0.25 (12, -10 and 8 in the demo pack),
// 0 for an empty file.
TEST_F(PlayTest, TheFaceMovesByTheDifferenceOfThePicturesOffsets) {
  struct Case {
    bool emptyFace0;
    float offset0, offset1;
  };
  // The written file stays for later passes of the loop, so the case with the demo pack's own
  // face0 has to come first.
  for (const Case& c : {Case{false, -3, 2.5f}, Case{true, 0, 2.5f}}) {
    // Must be in place before the play is opened, so that the play finds this picture when it
    // loads its faces.
    if (c.emptyFace0) writeWritable("face0_0.png", "");
    GamePolice* job = openQuiet();
    ASSERT_NE(job, nullptr);
    const float k = job->getCar()->getContentSize().height;
    std::set<float> heights;
    for (int i = 0; i < 72; ++i, tick()) heights.insert(job->getFace()->getPositionY());
    // The face switches between two heights one point apart, with none in between. With offset -3
    // they are k - 10 and k - 9, with the empty file k - 7 and k - 6.
    EXPECT_EQ(heights, (std::set<float>{k + c.offset0 - 7, k + c.offset0 - 6})) << c.emptyFace0;
    EXPECT_EQ(job->getFace()->getPositionX(), 53);

    engine::TableView* window = riseOne(job, {thief(), any(10)});
    ASSERT_NE(window, nullptr);
    carInto(job, window);
    float before = job->getFace()->getPositionY();
    // Keeps the height from just before the tick that makes the catch, so the difference is that
    // of the pictures: 2.5 - (-3) = 5.5, or 2.5 with the empty file. The time limit ends the loop
    // if no catch comes.
    while (job->getCaught() == 0 && elapsed() < 60) {
      before = job->getFace()->getPositionY();
      tick();
    }
    EXPECT_FLOAT_EQ(job->getFace()->getPositionY() - before, c.offset1 - c.offset0) << c.emptyFace0;
  }
}

// --- Pause and the end

TEST_F(PlayTest, PauseHoldsTheThievesInTheirWindows) {
  GamePolice* job = openQuiet();
  ASSERT_NE(job, nullptr);
  engine::TableView* window = riseOne(job, {thief(), {10, 0, 0}});
  ASSERT_NE(window, nullptr);
  engine::Sprite* man = riser(window);
  tap(kPauseButtonX, kPauseButtonY);
  tick();
  std::set<std::string> frames;
  // Collects the frames shown over 60 ticks: a single one means the animation stands still, more
  // mean it runs.
  for (int i = 0; i < 60; ++i, tick()) frames.insert(shownFrame(man, {"thief1.png", "thief2.png", "thief3.png"}));
  EXPECT_EQ(frames.size(), 1u) << "the thief stands still";
  // Longer than the thief's whole stay, so it would be gone by now if its timer ran on during the
  // pause.
  advance(8);
  EXPECT_EQ(windows().size(), 1u) << "and does not escape while paused";
  tap(kPanelCancelX, kPanelButtonY);
  tick();
  frames.clear();
  for (int i = 0; i < 60; ++i, tick()) frames.insert(shownFrame(man, {"thief1.png", "thief2.png", "thief3.png"}));
  EXPECT_GT(frames.size(), 1u) << "it moves again";
  EXPECT_TRUE(waitFor([&] { return windows().empty(); }, 5.0f)) << "and escapes in its own time";
}

TEST_F(PlayTest, TheEighthCatchEndsThePlayAndTheNextPlayHasTheOtherTown) {
  Util::getInstance()->isGameAutoPlay = false;  // the ending's tap replays this job
  GamePolice* job = openQuiet();
  ASSERT_NE(job, nullptr);
  // Remembered now because the layout changes when the ending comes; all later checks compare with
  // this first town.
  const bool forest = job->isForestLayout();
  for (int n = 1; n <= 7; ++n) {
    ASSERT_TRUE(catchOne(job)) << "catch " << n;
    // Lets the one-second jump finish, so the car is free before the next thief is sent.
    advance(1.1f);
  }
  // A rabbit still out at the end no longer counts.
  openHoles(job, 1, {onTime(), rabbit()});
  ASSERT_TRUE(catchOne(job)) << "catch 8";
  const double last = elapsed();
  EXPECT_EQ(job->getCaught(), 8);
  advance(1.2f);
  // 1.2 s after the catch the jump is over, so only the end of the play can be what holds the car
  // back.
  tapTile(3, 10);
  advance(0.5f);
  EXPECT_EQ(timesPlayed("game2_1_en/snd_police3.mp3"), 0) << "no drive after the last catch";
  ASSERT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 2.0f));
  EXPECT_NEAR(elapsed() - last, 3.0, 0.1) << "the ending 3 s after the last catch";
  EXPECT_EQ(job->isForestLayout(), !forest) << "the town behind the ending is the other one";
  for (int k = 0; k < 8; ++k) EXPECT_NE(endingRowItem(k), nullptr) << k;

  advance(3.2f);
  tap(kCentreX, kCentreY);
  advance(2.0f);
  // The replay uses the same object, so job stays valid for the checks that follow.
  ASSERT_EQ(police(), job) << "the same job again";
  // The narration was already played in the first play, so played() would be true at once; only a
  // higher count shows that the new play has begun.
  const int narrations = timesPlayed("game2_1_en/narr_01.mp3");
  startPlay();
  ASSERT_TRUE(waitFor([&] { return timesPlayed("game2_1_en/narr_01.mp3") > narrations; }, 1.5f));
  EXPECT_EQ(job->isForestLayout(), !forest);
  bool town = false;
  // forest is the first play's town, so the background looked for is that of the other one.
  for (auto* s : findAll<engine::Sprite>()) town = town || shows(s, forest ? "sbg.jpg" : "fbg.jpg");
  EXPECT_TRUE(town);
  EXPECT_EQ(job->getCaught(), 0);
  ASSERT_TRUE(catchOne(job)) << "the new play catches again";
}

}  // namespace
