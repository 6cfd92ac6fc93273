// The steps both characters have, played over a table of the two: the select-then-swipe
// step with its arrow (vusko's plaque, fesu's cavities) and the foam.
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "dentist/DentistTest.h"

namespace {

using engine::Vec2;

// An item is chosen by one touch and swiped by a later one that goes further than the
// character's length (vusko 20 points, fesu 40) the row's way: down on the upper teeth, up
// on the lower.
struct Swipe {
  Patient patient;
  int item;  // vusko's plaque 1 is upper, 3 lower; fesu's cavity 3 upper, 1 lower
  bool fromChoosingTouch;
  float dy;
  bool takes;
};

void PrintTo(const Swipe& s, std::ostream* os) {
  *os << s.patient.name << " item " << s.item << " dy " << s.dy;
  if (s.fromChoosingTouch) *os << " from the choosing touch";
}

class DentistSwipeTest : public DentistTest, public ::testing::WithParamInterface<Swipe> {};

TEST_P(DentistSwipeTest, TakesTheItemOnlyPastTheLengthTheRowsWayFromALaterTouch) {
  const Swipe swipe = GetParam();
  const Patient& p = swipe.patient;
  startAndPlayUpTo(p, p.strokeStep);
  ASSERT_FALSE(HasFatalFailure());
  engine::Sprite* item = spriteShowing(named(p.strokeItem, swipe.item));
  ASSERT_NE(item, nullptr);
  const Vec2 at = centerOf(item);
  clearSounds();
  if (!swipe.fromChoosingTouch) {
    tapAndRest(at);
    EXPECT_TRUE(played("game2_7_en/snd_teeth1.mp3")) << "chosen";
  }
  drag(at, at + Vec2(0, swipe.dy), 10);
  advance(p.strokeSettle);
  EXPECT_EQ(timesPlayed("snd_teeth2.mp3"), swipe.takes ? 1 : 0);
  EXPECT_EQ(item->getOpacity() == 0, swipe.takes);
  EXPECT_EQ(iconShown(p.strokeStep), swipe.takes) << "the tool goes back after a swipe that takes only";
}

INSTANTIATE_TEST_SUITE_P(
    Swipes, DentistSwipeTest,
    ::testing::Values(Swipe{kVusko, 1, false, -20, false}, Swipe{kVusko, 1, false, -21, true},
                      Swipe{kVusko, 1, false, 30, false}, Swipe{kVusko, 3, false, 20, false},
                      Swipe{kVusko, 3, false, 21, true}, Swipe{kVusko, 3, false, -30, false},
                      Swipe{kVusko, 1, true, -40, false}, Swipe{kFesu, 3, false, -40, false},
                      Swipe{kFesu, 3, false, -41, true}, Swipe{kFesu, 3, false, 50, false},
                      Swipe{kFesu, 1, false, 40, false}, Swipe{kFesu, 1, false, 41, true},
                      Swipe{kFesu, 1, false, -50, false}, Swipe{kFesu, 3, true, -60, false}),
    [](const ::testing::TestParamInfo<Swipe>& info) {
      const Swipe& s = info.param;
      return std::string(s.patient.name) + "_" + std::to_string(s.item) + (s.dy < 0 ? "_Down" : "_Up") +
             std::to_string(static_cast<int>(std::abs(s.dy))) + (s.fromChoosingTouch ? "_ChoosingTouch" : "");
    });

// The arrow beside the chosen item: 100 points right of its tool's point on the upper
// teeth, and on the lower right for fesu but left for vusko; it drifts 20 points the row's
// way each second.
struct ArrowAt {
  int item;
  Vec2 from;
  float way;
};
struct ArrowPlay {
  Patient patient;
  ArrowAt items[2];
};

void PrintTo(const ArrowPlay& play, std::ostream* os) { *os << play.patient.name; }

class DentistArrowTest : public DentistTest, public ::testing::WithParamInterface<ArrowPlay> {};

TEST_P(DentistArrowTest, TheArrowShowsBesideTheToolRunsTheRowsWayAndADoneItemIsNotChosenAgain) {
  const ArrowPlay play = GetParam();
  const Patient& p = play.patient;
  startAndPlayUpTo(p, p.strokeStep);
  ASSERT_FALSE(HasFatalFailure());
  for (const ArrowAt& c : play.items) {
    engine::Sprite* item = spriteShowing(named(p.strokeItem, c.item));
    ASSERT_NE(item, nullptr) << "item " << c.item;
    const Vec2 at = centerOf(item);
    tapAndRest(at);
    std::vector<engine::Sprite*> arrows;
    for (auto* sprite : findAll<engine::Sprite>())
      if (sprite->getLocalZOrder() == 11 && isShown(sprite)) arrows.push_back(sprite);
    ASSERT_EQ(arrows.size(), 1u) << "item " << c.item;
    engine::Sprite* arrow = arrows[0];
    advance(0.35f);
    EXPECT_EQ(arrow->getOpacity(), 255) << "seen, not only shown";
    EXPECT_NEAR(arrow->getPositionX(), c.from.x, 0.01) << "item " << c.item;
    EXPECT_NEAR(arrow->getPositionY(), c.from.y + c.way * 0.5f, 1.0) << "half way after 0.5 s, item " << c.item;
    drag(at, at + Vec2(0, c.way > 0 ? p.strokeReach : -p.strokeReach), 10);
    ASSERT_TRUE(waitFor([&] { return iconShown(p.strokeStep); }, 2));
    EXPECT_FALSE(isShown(arrow)) << "gone with the swipe";
    advance(0.15f);

    clearSounds();
    tapAndRest(at);
    EXPECT_FALSE(played("snd_teeth1.mp3")) << "done item " << c.item << " is not chosen again";
  }
}

constexpr float H = DentistTest::H;

INSTANTIATE_TEST_SUITE_P(
    Characters, DentistArrowTest,
    // Vusko's plaque 1 is on the upper teeth (hit point (724, H - 271)), 3 on the lower
    // ((329, H - 382)); fesu's cavity 1 on the lower (cleaning point (704, H - 383)), 3 on
    // the upper ((587, H - 303)).
    ::testing::Values(ArrowPlay{kVusko, {{1, Vec2(824, H - 271), -20}, {3, Vec2(229, H - 382), 20}}},
                      ArrowPlay{kFesu, {{1, Vec2(804, H - 383), 20}, {3, Vec2(687, H - 303), -20}}}),
    [](const ::testing::TestParamInfo<ArrowPlay>& info) { return std::string(info.param.patient.name); });

class DentistFoamTest : public DentistTest, public ::testing::WithParamInterface<Patient> {};

TEST_P(DentistFoamTest, FoamCompletesOneSpotShortOfAllAndTheBubblesEndAsTheCharacterHasIt) {
  const Patient& p = GetParam();
  startAndPlayUpTo(p, p.foamStep);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(static_cast<int>(foams().size()), p.foamSpots);
  for (engine::Sprite* foam : foams()) EXPECT_EQ(foam->getOpacity(), 0);

  const int last = p.foamSpots - 1;
  auto dabbed = [this] {
    int n = 0;
    for (engine::Sprite* foam : foams()) n += foam->getOpacity() >= 210;
    return n;
  };
  // Some spots lie on one another: still one spot a move.
  rubFoam(last - 1, [&](int moves) { EXPECT_EQ(dabbed(), moves) << "one spot a move, after move " << moves; });
  EXPECT_TRUE(soundPlayingNow("snd_bubble.mp3"));
  EXPECT_FALSE(iconShown(p.foamStep));
  EXPECT_FALSE(cardPopupShows("04.png"));
  EXPECT_EQ(dabbed(), last - 1) << "one spot a move";

  std::vector<engine::Sprite*> all = foams();
  touchMove(all[last - 1]->getPositionX() + 50, all[last - 1]->getPositionY());
  tick();
  EXPECT_TRUE(cardPopupShows("04.png"));
  EXPECT_EQ(soundPlayingNow("snd_bubble.mp3"), !p.bubblesEndWithStep) << "as the step completes";
  advance(0.5f);
  EXPECT_EQ(soundPlayingNow("snd_bubble.mp3"), !p.bubblesEndWithStep) << "with the finger still down";
  // The same finger goes on over the last spot once the step is done.
  touchMove(all[last]->getPositionX() + 50, all[last]->getPositionY());
  tick();
  EXPECT_EQ(all[last]->getOpacity(), 0) << "the last spot stays clean";
  touchUp(0, 0);
  tick();
  EXPECT_FALSE(soundPlayingNow("snd_bubble.mp3"));
  ASSERT_TRUE(waitForStep(p.foamStep + 1));
  EXPECT_EQ(all[last]->getOpacity(), 0) << "and clean when the water comes";
  EXPECT_NE(spriteShowing(p.cleanMouth), nullptr) << "the clean mouth comes";
}

INSTANTIATE_TEST_SUITE_P(Characters, DentistFoamTest, ::testing::Values(kVusko, kFesu),
                         [](const ::testing::TestParamInfo<Patient>& info) { return std::string(info.param.name); });

}  // namespace
