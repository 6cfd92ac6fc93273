// Fesu's six tool steps as a child plays them: germs, marks, cleaning and filling the
// cavities, foam and water.
#include <string>
#include <vector>

#include "dentist/DentistTest.h"

namespace {

using FesuTest = DentistTest;
using engine::Vec2;

TEST_F(FesuTest, TheFourthToolIsARowOfFourIcons) {
  ASSERT_NE(openWith(false), nullptr);
  std::vector<engine::Sprite*> row = spritesShowing("fesu_tool_4_1.png");
  ASSERT_EQ(row.size(), 4u);
  const float xs[] = {863, 909, 955, 1000};
  for (size_t i = 0; i < row.size(); ++i) {
    EXPECT_NEAR(centerOf(row[i]).x, xs[i], 0.01) << i;
    EXPECT_NEAR(centerOf(row[i]).y, H - 298, 0.01) << i;
  }
}

TEST_F(FesuTest, TheMarksPayNoCardAndTheCleaningFollowsAtOnce) {
  ASSERT_NE(startWith(false), nullptr);
  zapGerms(kGerms);
  ASSERT_TRUE(cardPopupShows("01.png"));
  ASSERT_TRUE(waitForStep(1));
  EXPECT_TRUE(played("game2_7_en/narr_fesu1.mp3"));
  std::vector<engine::Sprite*> marks = spritesShowing("move_tool_2_point .png");
  ASSERT_EQ(marks.size(), 4u);
  advance(2.5f);  // the first card is in its slot
  const int cards = timesPlayed("card_0.mp3");

  double lastTap = 0;
  for (size_t i = 0; i < marks.size(); ++i) {
    lastTap = elapsed();
    tap(centerOf(marks[i]));
    tick();
    EXPECT_TRUE(toolShown()) << "the piston at work, mark " << i;
    EXPECT_TRUE(played("game2_7_en/snd_piston.mp3"));
    if (i + 1 < marks.size()) {
      ASSERT_TRUE(waitFor([&] { return iconShown(1); }, 2)) << i;
      advance(0.5f);
      EXPECT_LT(marks[i]->getOpacity(), 255) << "the mark fades";
      // A done mark takes no second tap.
      tap(centerOf(marks[i]));
      tick();
      EXPECT_FALSE(toolShown()) << i;
      advance(0.15f);
    }
  }
  ASSERT_TRUE(waitFor([&] { return panelStep() != 1; }, 3));
  EXPECT_EQ(panelStep(), 2);
  EXPECT_LT(elapsed() - lastTap, 0.7) << "the piston's 0.6 s, and no pause";
  EXPECT_EQ(timesPlayed("card_0.mp3"), cards) << "no card for the marks";
  EXPECT_TRUE(played("game2_7_en/narr_fesu2.mp3"));
  EXPECT_EQ(tool(), nullptr) << "the piston is put away";
}

// A cavity is chosen by one touch and cleaned by a later one that goes more than 40 points
// down on the upper teeth or up on the lower.
struct Swipe {
  int cavity;  // 3 upper, 1 lower
  float dy;
  bool cleans;
};

class FesuSwipeTest : public DentistTest, public ::testing::WithParamInterface<Swipe> {};

TEST_P(FesuSwipeTest, CleansOnlyPast40PointsTheRowsWay) {
  const Swipe swipe = GetParam();
  ASSERT_NE(startWith(false), nullptr);
  playUpTo(2);
  ASSERT_FALSE(HasFatalFailure());
  engine::Sprite* cavity = spriteShowing(named("fesu_a_2_black_%d.png", swipe.cavity));
  ASSERT_NE(cavity, nullptr);
  const Vec2 at = centerOf(cavity);
  clearSounds();
  tapAndRest(at);
  drag(at, at + Vec2(0, swipe.dy), 10);
  advance(1.1f);
  EXPECT_EQ(timesPlayed("snd_teeth2.mp3"), swipe.cleans ? 1 : 0);
  EXPECT_EQ(cavity->getOpacity() == 0, swipe.cleans);
}

INSTANTIATE_TEST_SUITE_P(Swipes, FesuSwipeTest,
                         ::testing::Values(Swipe{3, -40, false}, Swipe{3, -41, true}, Swipe{3, 50, false},
                                           Swipe{1, 40, false}, Swipe{1, 41, true}, Swipe{1, -50, false}));

TEST_F(FesuTest, ACleanedCavityIsNotChosenAgainAndTheArrowStandsRightOnBothRows) {
  ASSERT_NE(startWith(false), nullptr);
  playUpTo(2);
  ASSERT_FALSE(HasFatalFailure());
  // Cavity 1 on the lower teeth (cleaning point (704, H - 383)), 3 on the upper
  // ((587, H - 303)).
  struct Case {
    int cavity;
    Vec2 arrowAt;
  };
  for (const Case& c : {Case{1, Vec2(804, H - 383)}, Case{3, Vec2(687, H - 303)}}) {
    engine::Sprite* cavity = spriteShowing(named("fesu_a_2_black_%d.png", c.cavity));
    const Vec2 at = centerOf(cavity);
    tapAndRest(at);
    std::vector<engine::Sprite*> arrows;
    for (auto* sprite : findAll<engine::Sprite>())
      if (sprite->getLocalZOrder() == 11 && isShown(sprite)) arrows.push_back(sprite);
    ASSERT_EQ(arrows.size(), 1u) << "cavity " << c.cavity;
    advance(0.1f);
    EXPECT_EQ(arrows[0]->getOpacity(), 255);
    EXPECT_NEAR(arrows[0]->getPositionX(), c.arrowAt.x, 0.01) << "cavity " << c.cavity;
    const float way = GameDentist::onUpperRow(at.y, H) ? -50.0f : 50.0f;
    drag(at, at + Vec2(0, way), 10);
    ASSERT_TRUE(waitFor([&] { return iconShown(2); }, 2));
    advance(0.15f);

    clearSounds();
    tapAndRest(at);
    EXPECT_FALSE(played("snd_teeth1.mp3")) << "cleaned cavity " << c.cavity << " is not chosen again";
  }
}

TEST_F(FesuTest, EachCavityComesBackWhiteAndIsFilledOnce) {
  ASSERT_NE(startWith(false), nullptr);
  playUpTo(2);
  ASSERT_FALSE(HasFatalFailure());
  swipeAll(numbered("fesu_a_2_black_%d.png", 1, 4), 2, 50);
  ASSERT_TRUE(cardPopupShows("06.png"));
  ASSERT_TRUE(waitForStep(3));

  std::vector<engine::Sprite*> cavities = numbered("a_2_white_%d_1.png", 5, 8);
  ASSERT_EQ(cavities.size(), 4u);
  const float homes[][2] = {{704, H - 497}, {437, H - 538}, {591, H - 190}, {275, H - 187}};
  for (size_t k = 0; k < cavities.size(); ++k) {
    EXPECT_EQ(cavities[k]->getOpacity(), 255) << k;
    EXPECT_EQ(cavities[k]->getPosition(), Vec2(homes[k][0], homes[k][1])) << "back in place, " << k;
  }
  for (size_t k = 0; k < cavities.size(); ++k) {
    clearSounds();
    tap(centerOf(cavities[k]));
    tick();
    EXPECT_TRUE(played("snd_teeth3.mp3")) << k;
    EXPECT_TRUE(shows(cavities[k], named("fesu_a_2_white_%d.png", int(k) + 5))) << k;
    ASSERT_TRUE(waitFor([&] { return iconShown(3); }, 1)) << k;
    EXPECT_NE(spriteShowing("fesu_a_3_twinkle.png"), nullptr) << "the filling twinkles, " << k;
    if (k + 1 == cavities.size()) break;
    advance(0.15f);
    clearSounds();
    tap(centerOf(cavities[k]));
    tick();
    EXPECT_FALSE(played("snd_teeth3.mp3")) << "filled once, " << k;
    advance(0.15f);
  }
  EXPECT_TRUE(cardPopupShows("07.png"));
}

TEST_F(FesuTest, FoamCompletesAt45Of46AndTheBubblesPlayOnUntilTheFingerLifts) {
  ASSERT_NE(startWith(false), nullptr);
  playUpTo(4);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(foams().size(), 46u);

  rubFoam(44);
  EXPECT_FALSE(cardPopupShows("04.png"));
  std::vector<engine::Sprite*> all = foams();
  touchMove(all[44]->getPositionX() + 50, all[44]->getPositionY());
  tick();
  EXPECT_TRUE(cardPopupShows("04.png"));
  advance(0.5f);
  EXPECT_TRUE(soundPlayingNow("snd_bubble.mp3")) << "fesu's step end leaves the bubbles on";
  // The same finger goes on over the last spot once the step is done.
  touchMove(all[45]->getPositionX() + 50, all[45]->getPositionY());
  tick();
  EXPECT_EQ(all[45]->getOpacity(), 0) << "the forty-sixth stays clean";
  touchUp(0, 0);
  tick();
  EXPECT_FALSE(soundPlayingNow("snd_bubble.mp3"));
  ASSERT_TRUE(waitForStep(5));
  EXPECT_EQ(all[45]->getOpacity(), 0) << "and clean when the water comes";
  EXPECT_NE(spriteShowing("fesu_a_5.png"), nullptr) << "the clean mouth comes";
}

}  // namespace
