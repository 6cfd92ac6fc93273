// The play from the start tap to the ending: the yard, the fires lighting and flaring,
// animals going back, and ten rescues.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/SceneFactory.h"
#include "fire/FireTest.h"

namespace {

using PlayTest = FireTest;

// Plays the fire job through simulated taps and stepped time and reads the result off the scene,
// the sound record and the state of four fire slots. Each test starts the play, waits for a slot
// to reach a state, then measures from that moment, so the random delays are checked as ranges. A
// slot goes from a growing fire to a flared one with an open window, then back to burning if no
// rescue comes. The last test plays a whole game and checks the record it leaves.
TEST_F(PlayTest, TheStartTapOpensTheYardWithItsOwnMusic) {
  openFire();
  advance(1.2f);
  EXPECT_EQ(fireIn(0), nullptr);
  tap(kCentreX, kCentreY);
  advance(1.1f);

  EXPECT_FALSE(findAll<engine::Sprite>().empty());
  bool yard = false, nozzle = false, kid = false;
  for (auto* sprite : findAll<engine::Sprite>()) {
    yard |= sprite->getContentSize().width == 1024 && sprite->getPosition() == engine::Vec2(512, 307) &&
            isShown(sprite);
    nozzle |= shows(sprite, "a_6_car.png") && sprite->getPosition() == engine::Vec2(163, 375);
    kid |= sprite->getPosition() == engine::Vec2(66, 377) && isShown(sprite);
  }
  EXPECT_TRUE(yard);
  EXPECT_TRUE(nozzle);
  EXPECT_TRUE(kid);
  EXPECT_TRUE(played("game2_0_en/back.mp3"));
  EXPECT_TRUE(played("game2_0_en/narr_01.mp3"));
  EXPECT_FALSE(played("sound/play0.mp3")) << "the firefighter brings its own music";
  std::vector<std::string> music = device()->playing(engine::AudioChannel::Music);
  ASSERT_EQ(music.size(), 1u);
  EXPECT_NE(music[0].find("game2_0_en/back.mp3"), std::string::npos);
  EXPECT_TRUE(played("game2_0_en/snd_fire2.mp3")) << "the crackle";
  // With a 3 s period, a further 3 s holds one more crackle after the one already heard, so the
  // count is exactly two.
  advance(3.0f);
  EXPECT_EQ(timesPlayed("game2_0_en/snd_fire2.mp3"), 2) << "every 3 s";
}

TEST_F(PlayTest, TheFirstFourFiresLightHalfASecondApartAndFlareInTheirDelayRanges) {
  std::array<int, kSlots> order = {0, 1, 2, 3};
  // Draws the order the play is about to draw, then rewinds the shuffles so that the play gets the
  // same one. Without the restart the play would take the next shuffle and the slots would not
  // match.
  GameRandom::shuffle(order);
  GameRandom::restartShuffles();

  openFire();
  advance(1.2f);
  tap(kCentreX, kCentreY);
  ASSERT_TRUE(waitFor([&] { return fireIn(order[0]) != nullptr; }, 2)) << "the play starts";
  // The clock starts when the first slot lights, so fire i is due 0.5 x i later: the fourth at 1.5
  // s. That is before the earliest flare at 2.5 s, so every fire is still growing when this loop
  // looks at it.
  const double start = elapsed();

  double lit[kSlots] = {}, flared[kSlots] = {};
  for (int i = 0; i < kSlots; ++i) {
    const int slot = order[i];
    ASSERT_TRUE(waitFor([&] { return fireIn(slot) != nullptr; }, 1)) << "slot " << slot;
    lit[i] = elapsed();
    EXPECT_NEAR(lit[i] - start, 0.5 * i, 0.02) << "slot " << slot;
    EXPECT_EQ(fireState(slot), GameFire::FIRE_GROWING);
    EXPECT_EQ(fireAnimation(slot), "1");
    EXPECT_EQ(fireIn(slot)->getLocalZOrder(), 2);
    // The 150 x 200 picture at 0.9, growing and shrinking by up to 15 % as it burns.
    EXPECT_GE(fireIn(slot)->getBoundingBox().size.width, 135 - 0.5) << "slot " << slot;
    EXPECT_LE(fireIn(slot)->getBoundingBox().size.width, 135 * 1.15 + 0.5) << "slot " << slot;
  }
  for (int i = 0; i < kSlots; ++i) {
    const int slot = order[i];
    ASSERT_TRUE(waitFor([&] { return fireState(slot) == GameFire::FIRE_FLARED; }, 12)) << "slot " << slot;
    flared[i] = elapsed();
    // The order of flares is certain despite the random delays. Counted from the first lighting,
    // fire i flares by 2.5i + 4.5 s at the latest and fire i + 1 at 2.5i + 5 s at the earliest,
    // half a second apart.
    for (int later = i + 1; later < kSlots; ++later) EXPECT_NE(fireState(order[later]), GameFire::FIRE_FLARED);
    // The delay 2i + 2.5 .. 2i + 3.5 s, counted by a timer of 0.5 s steps.
    EXPECT_GE(flared[i] - lit[i], 2 * i + 2.5 - 0.02) << "slot " << slot;
    // The extra 1.0 is two steps of the timer. For the fourth fire, i = 3, the range is 8.5 to
    // 10.5 s, give or take 0.02.
    EXPECT_LE(flared[i] - lit[i], 2 * i + 3.5 + 1.0 + 0.02) << "slot " << slot;
    EXPECT_EQ(fireIn(slot)->getOpacity(), 255);
    EXPECT_NE(windowIn(slot), nullptr) << "the animal's window opens";
  }
  EXPECT_TRUE(played("game2_0_en/snd_fire3.mp3"));
  EXPECT_TRUE(played("game2_0_en/snd_fire4.mp3"));
}

TEST_F(PlayTest, AnAnimalThatRisesComesUpThroughItsWindow) {
  openAndStart();
  int slot = -1;
  ASSERT_TRUE(waitFor(
      [&] {
        // The search leaves its find in slot, which stays -1 until a window opens. The assert
        // around it must hold before slot is used as an index.
        for (int s = 0; s < kSlots; ++s)
          if (windowIn(s)) slot = s;
        return slot >= 0;
      },
      6));
  engine::TableView* window = windowIn(slot);
  EXPECT_EQ(window->getViewSize(), engine::Size(200, 168));
  EXPECT_EQ(window->getContainer()->getContentSize(), engine::Size(200, 400));
  EXPECT_FALSE(window->isTouchEnabled());
  const engine::Rect shown = window->getViewRect();
  // The table holds window centres, so the lower left corner is half of 200 x 168 away: 100 to the
  // left and 84 down.
  EXPECT_EQ(shown, engine::Rect(kWindows[slot][0] - 100, kWindows[slot][1] - 84, 200, 168));

  engine::Sprite* animal = animalIn(slot);
  ASSERT_NE(animal, nullptr);
  EXPECT_EQ(animal->getPosition(), engine::Vec2(100, 84));
  EXPECT_LT(window->getContentOffset().y, -150) << "starts below the window's edge";
  // Tags count animals from 1000 while their pictures are numbered from one, so tag 1003 shows
  // b_4_1.png or b_4_2.png.
  const int number = animal->getTag() - 1000 + 1;
  advance(0.2f);
  EXPECT_TRUE(shows(animal, "b_" + std::to_string(number) + "_1.png") ||
              shows(animal, "b_" + std::to_string(number) + "_2.png"));
  EXPECT_GT(window->getContentOffset().y, -150);
  // At 0.2 s of a 0.5 s rise the animal must be on its way, neither at the start nor up. The next
  // 0.35 s brings the total to 0.55 s, just past the end.
  EXPECT_LT(window->getContentOffset().y, -5);
  advance(0.35f);
  EXPECT_FLOAT_EQ(window->getContentOffset().y, 0) << "fully up after 0.5 s";
  // Taking the picture's middle to world coordinates checks window place, scroll offset and animal
  // place together; they must add up to the window's centre.
  engine::Vec2 centre = animal->convertToWorldSpace(engine::Vec2(animal->getContentSize().width / 2,
                                                                 animal->getContentSize().height / 2));
  EXPECT_NEAR(centre.x, kWindows[slot][0], 0.01);
  EXPECT_NEAR(centre.y, kWindows[slot][1], 0.01);
}

TEST_F(PlayTest, AnAnimalNotRescuedSinksBackAndItsFireFlaresAgainWithAnother) {
  openAndStart();
  int slot = -1;
  ASSERT_TRUE(waitFor(
      [&] {
        for (int s = 0; s < kSlots; ++s)
          if (fireState(s) == GameFire::FIRE_FLARED) slot = s;
        return slot >= 0;
      },
      6));
  const double flare = elapsed();
  // Forgets the sounds of the flare, so the one checked below can only come from the time the
  // animal sinks back.
  clearSounds();
  ASSERT_TRUE(waitFor([&] { return fireState(slot) == GameFire::FIRE_BURNING; }, 7));
  EXPECT_GE(elapsed() - flare, 4 - 0.02);
  EXPECT_LE(elapsed() - flare, 6 + 0.02);
  EXPECT_EQ(windowIn(slot), nullptr) << "its window closes";
  EXPECT_EQ(fireIn(slot)->getOpacity(), 255) << "the fire burns on";
  EXPECT_TRUE(played("sound/ui_base_2.mp3"));

  // Delay 10 - 0 + 3 x (0 .. 2) s, counted on from the flare.
  ASSERT_TRUE(waitFor([&] { return fireState(slot) == GameFire::FIRE_FLARED; }, 17)) << "flares again";
  EXPECT_GE(elapsed() - flare, 10 - 0.02);
  // The longest draw gives 10 + 3 x 2 = 16 s, and the 0.5 is one step of the timer.
  EXPECT_LE(elapsed() - flare, 16 + 0.5 + 0.02);
  EXPECT_EQ(fireAnimation(slot), "2");
  ASSERT_NE(animalIn(slot), nullptr);
}

TEST_F(PlayTest, TenRescuesFillTheRowBlockThePlayAndBringTheEnding3sLater) {
  ASSERT_NE(createGameScene(GAME_FIRE), nullptr);
  runScene(createGameScene(GAME_FIRE));
  ASSERT_NE(game(), nullptr);
  startPlay();
  Play play = playToEnding(240);

  // Must stop the test on a wrong count, since back() further down needs at least one rescue.
  ASSERT_EQ(play.rescues.size(), 10u) << play.rescues.size() << " rescues";
  EXPECT_EQ(play.lightings, 10) << "ten fires in a play";
  std::vector<int> animals;
  for (const Rescue& r : play.rescues) animals.push_back(r.animal);
  // Sorts a copy, because the order of the rescues is still needed to compare with the row of
  // cards.
  std::vector<int> sorted = animals;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "each animal once";

  // Four fires burn from the start and ten are lit in all, so only the first six rescues light a
  // new one: 4 + 6 = 10.
  for (size_t i = 0; i < play.rescues.size(); ++i)
    EXPECT_EQ(play.rescues[i].relit, i < 6) << "rescue " << i + 1 << ": the 6th relights the 10th fire, the last";
  std::vector<std::string> cards;
  for (int animal : animals) cards.push_back(std::to_string(animal) + ".png");
  EXPECT_EQ(play.row, cards) << "each card in its slot, in the order of the rescues";
  EXPECT_FALSE(play.sprayedAfterTheLast) << "no play after the 10th rescue";

  ASSERT_GT(play.endingAt, 0) << "the ending came";
  EXPECT_NEAR(play.endingAt - play.rescues.back().at, 3.0, 0.05);
}

}  // namespace
