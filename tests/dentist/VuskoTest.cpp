// Vusko's five tool steps as a child plays them: germs, plaque, tartar, foam and water.
// What both characters share (the swipe, its arrow, the foam) is in BothCharactersTest.cpp.
#include <string>
#include <vector>

#include "dentist/DentistTest.h"

namespace {

using VuskoTest = DentistTest;
using engine::Vec2;

TEST_F(VuskoTest, ARowChangeSwapsTheZapperOnceAndASecondTapDuringAZapIsIgnored) {
  ASSERT_NE(startWith(true), nullptr);
  EXPECT_EQ(panelStep(), 0);
  // Germs are sorted by row because the zapper changes its variant with the row, and the test goes
  // from two lower germs to an upper one.
  std::vector<engine::Sprite*> lower, upper;
  for (engine::Sprite* germ : liveGerms())
    (GameDentist::onUpperRow(centerOf(germ).y, H) ? upper : lower).push_back(germ);
  ASSERT_GE(lower.size(), 3u);
  ASSERT_GE(upper.size(), 1u);
  // Each tool held, so a new one cannot land in a freed one's memory and look the same.
  engine::RefPtr<engine::SkeletonAnimation> first(tool());
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(toolShown()) << "waits in the column";

  clearSounds();
  tap(centerOf(lower[0]));
  tick();
  engine::RefPtr<engine::SkeletonAnimation> bottom(tool());
  EXPECT_NE(bottom, first) << "the lower teeth take the bottom variant";
  EXPECT_TRUE(toolShown());
  EXPECT_FALSE(toolReachesUp());
  EXPECT_FALSE(iconShown(0)) << "the tool is in the hand";
  EXPECT_TRUE(shows(lower[0], "vusko_a_1_4.png") || lower[0]->getOpacity() < 255) << "hit";

  advance(0.2f);
  tap(centerOf(lower[1]));
  advance(0.1f);
  EXPECT_EQ(liveGerms().size(), 6u) << "a second tap while the zap runs does nothing";
  // A zap may play any one of three sounds, so the three counts are added: a total of one means
  // one zap, whichever file it was.
  int lasers = 0;
  for (int n = 1; n <= 3; ++n) lasers += timesPlayed(named("snd_lazer%d.mp3", n));
  EXPECT_EQ(lasers, 1);

  ASSERT_TRUE(waitFor([&] { return iconShown(0); }, 1)) << "the zap ends with the animation";
  EXPECT_FALSE(toolShown());
  advance(0.15f);
  // This germ is still alive because its first tap was ignored, so the tap now starts a fresh zap
  // and takes the count from 6 to 5.
  tap(centerOf(lower[1]));
  tick();
  EXPECT_EQ(tool(), bottom.get()) << "the same row keeps its variant";
  EXPECT_EQ(liveGerms().size(), 5u);

  ASSERT_TRUE(waitFor([&] { return iconShown(0); }, 1));
  advance(0.15f);
  tap(centerOf(upper[0]));
  tick();
  EXPECT_NE(tool(), bottom.get());
  EXPECT_TRUE(toolReachesUp());
}

TEST_F(VuskoTest, SevenGermsPayTheFirstCardAndTheScraperFollows2sLater) {
  ASSERT_NE(startWith(true), nullptr);
  // One germ short of the full set, so no card may come yet, and the one left is what front()
  // returns below.
  zapGerms(kGerms - 1);
  EXPECT_FALSE(cardPopupShows("01.png"));
  tap(centerOf(liveGerms().front()));
  ASSERT_TRUE(waitFor([&] { return cardPopupShows("01.png"); }, 1));
  EXPECT_TRUE(played("game2_7_en/card_0.mp3"));
  EXPECT_TRUE(iconShown(0)) << "the zap's end pays";
  const double paid = elapsed();
  ASSERT_TRUE(waitForStep(1));
  EXPECT_NEAR(elapsed() - paid, 2.0, 0.05);
  EXPECT_EQ(tool(), nullptr) << "the zapper is put away";
  EXPECT_TRUE(played("game2_7_en/narr_vusko1.mp3"));
}

TEST_F(VuskoTest, ASwipeUnderwayWhenThePauseOpensScrapesNothingAndTheNextOneDoes) {
  ASSERT_NE(startWith(true), nullptr);
  playUpTo(1);
  ASSERT_FALSE(HasFatalFailure());
  engine::Sprite* plaque = spriteShowing(named("vusko_b_%d.png", 1));
  ASSERT_NE(plaque, nullptr);
  const Vec2 at = centerOf(plaque);
  // This tap chooses the tooth. The choice has to outlast the pause, since the last swipe scrapes
  // without a new tap.
  tapAndRest(at);
  clearSounds();
  touchDown(at.x, at.y);
  touchMove(at.x, at.y - 10);
  tick();
  pressBack();
  // The first back press opened the pause and the next one closes it, so the finger travels
  // before, during and after it. That is 40 points in all, more than the 30 of the swipe that does
  // scrape below, so a short stroke cannot be why nothing happens.
  touchMove(at.x, at.y - 30);
  tick();
  pressBack();
  touchMove(at.x, at.y - 40);
  tick();
  touchUp(at.x, at.y - 40);
  advance(0.6f);
  EXPECT_FALSE(played("snd_teeth2.mp3"));
  EXPECT_NE(plaque->getOpacity(), 0);

  advance(0.15f);
  drag(at, at + Vec2(0, -30), 10);
  advance(0.6f);
  EXPECT_TRUE(played("snd_teeth2.mp3")) << "the tooth chosen before still takes its scrape";
  EXPECT_EQ(plaque->getOpacity(), 0);
}

TEST_F(VuskoTest, TartarScalingCountsOnTheSecondPassOfTheLoop) {
  ASSERT_NE(startWith(true), nullptr);
  playUpTo(2);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<engine::Sprite*> tartars = numbered("vusko_c_%d.png", 1, 5);
  ASSERT_EQ(tartars.size(), 5u);
  EXPECT_TRUE(played("game2_7_en/narr_vusko2.mp3"));

  clearSounds();
  tap(centerOf(tartars[0]));
  advance(0.6f);  // one pass of 0.5 s
  EXPECT_FALSE(iconShown(2)) << "still scaling after the first pass";
  EXPECT_TRUE(toolShown());
  tap(centerOf(tartars[1]));
  tick();
  EXPECT_EQ(timesPlayed("snd_scaling.mp3"), 1) << "another tartar waits";
  // The two waits and the tick between them come to just over 1.05 s, past the end of the second
  // pass but well short of a third, so a tool that kept looping would still be out.
  advance(0.45f);  // the second pass ends at 1.0 s
  EXPECT_TRUE(iconShown(2));
  EXPECT_FALSE(toolShown());
  EXPECT_EQ(tartars[0]->getOpacity(), 0);
}

TEST_F(VuskoTest, AFingerRubbingWhenThePauseOpensPaysNoCardAndTheNextRubDoes) {
  ASSERT_NE(startWith(true), nullptr);
  playUpTo(3);
  ASSERT_FALSE(HasFatalFailure());
  rubFoam(30);
  pressBack();  // the panel opens over the finger
  EXPECT_TRUE(iconShown(3)) << "the brush went back";
  std::vector<engine::Sprite*> all = foams();
  // The spots after the first 30 are passed over twice by the same finger, once under the panel
  // and once after it closes. Neither pass may dab them, because the pause has already ended that
  // touch.
  for (size_t i = 30; i < all.size(); ++i) {
    touchMove(all[i]->getPositionX() + 50, all[i]->getPositionY());
    tick();
  }
  pressBack();
  for (size_t i = 30; i < all.size(); ++i) {
    touchMove(all[i]->getPositionX() + 50, all[i]->getPositionY());
    tick();
  }
  touchUp(0, 0);
  advance(1.5f);
  EXPECT_FALSE(cardPopupShows("04.png"));
  EXPECT_FALSE(soundPlayingNow("snd_bubble.mp3"));
  int dabbed = 0;
  for (engine::Sprite* foam : foams()) dabbed += foam->getOpacity() >= 210;
  EXPECT_EQ(dabbed, 30);

  // A new touch dabs again and finishes the foam, so the pause cost only the touch it interrupted.
  rubFoam(39);
  EXPECT_TRUE(cardPopupShows("04.png"));
  touchUp(0, 0);
}

TEST_F(VuskoTest, LiftingTheFingerStopsTheLoopAndPutsTheToolBack) {
  ASSERT_NE(startWith(true), nullptr);
  playUpTo(3);
  ASSERT_FALSE(HasFatalFailure());
  touchDown(500, 300);
  advance(0.3f);
  EXPECT_TRUE(soundPlayingNow("snd_bubble.mp3"));
  EXPECT_FALSE(iconShown(3));
  touchUp(500, 300);
  tick();
  EXPECT_FALSE(soundPlayingNow("snd_bubble.mp3"));
  EXPECT_TRUE(iconShown(3));
  advance(0.15f);
  // A touch taken away (a call, the app going away) ends as a lifted finger does.
  touchDown(500, 300);
  advance(0.3f);
  EXPECT_TRUE(soundPlayingNow("snd_bubble.mp3"));
  touchCancel(500, 300);
  tick();
  EXPECT_FALSE(soundPlayingNow("snd_bubble.mp3"));
  EXPECT_TRUE(iconShown(3));
  advance(0.15f);
  // Finishes the foam to bring the next step, so that the water can be put through the same lift
  // as the brush.
  rubFoam(39);
  touchUp(0, 0);
  ASSERT_TRUE(waitForStep(4));

  EXPECT_TRUE(spriteShowing("vusko_teeth_white.png")) << "the teeth turn white";
  touchDown(500, 300);
  advance(0.3f);
  EXPECT_TRUE(soundPlayingNow("snd_water.mp3"));
  EXPECT_TRUE(toolShown());
  EXPECT_FALSE(iconShown(4));
  touchUp(500, 300);
  tick();
  EXPECT_FALSE(soundPlayingNow("snd_water.mp3"));
  EXPECT_FALSE(toolShown());
  EXPECT_TRUE(iconShown(4));
}

TEST_F(VuskoTest, TheWashNeedsEveryDabbedSpotAndPaysTheLastCard1sAfter) {
  ASSERT_NE(startWith(true), nullptr);
  playUpTo(4);
  ASSERT_FALSE(HasFatalFailure());

  // The lower teeth first: the upper ones are still foamy, so the water goes on.
  touchDown(340, 200);
  for (float x : {340.f, 490.f, 640.f, 790.f, 910.f}) {
    touchMove(x, 200);
    advance(0.55f);
  }
  advance(1.0f);
  EXPECT_TRUE(toolShown()) << "dabbed spots are left";
  EXPECT_FALSE(cardPopupShows("05.png"));
  int washed = 0;
  // Counts the spots that lie below the finger's path and have faded out completely; a partly
  // washed one adds nothing.
  for (engine::Sprite* foam : foams()) washed += foam->getPositionY() < 200 && foam->getOpacity() == 0;
  EXPECT_GE(washed, 10);
  // Negative until the water stops, which lets the check after the loops tell a wash that never
  // ended from a real time.
  double done = -1;
  for (float y : {350.f, 500.f, 600.f}) {
    for (float x : {340.f, 490.f, 640.f, 790.f, 910.f}) {
      touchMove(x, y);
      // The wait doubles as the time spent at each stop: 0.55 s pass while the tool is still out.
      // Once it is gone the condition already holds, so the remaining stops add almost no time,
      // and the test on done keeps the first moment instead of a later one.
      if (waitFor([&] { return !toolShown(); }, 0.55f) && done < 0) done = elapsed();
    }
  }
  ASSERT_GT(done, 0) << "the water stops when every spot is washed";
  ASSERT_TRUE(waitFor([&] { return cardPopupShows("05.png"); }, 2));
  EXPECT_NEAR(elapsed() - done, 1.0, 0.05);
  EXPECT_FALSE(soundPlayingNow("snd_water.mp3")) << "the step's end stops the water";
  touchUp(910, 600);
}

}  // namespace
