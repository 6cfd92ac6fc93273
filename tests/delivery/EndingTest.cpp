// Ten deliveries, one to each character, from the menu's third job button to the ending.
#include <algorithm>
#include <string>
#include <vector>

#include "delivery/DeliveryTest.h"

namespace {

using engine::Vec2;

// Plays the game through to its ending once and keeps what it saw in a Play, so that the first and
// third tests can put the same checks to a play opened directly and one opened from the menu.
class EndingTest : public DeliveryTest {
 protected:
  struct Delivery {
    int character;
    double at;
  };
  struct Play {
    std::vector<Delivery> deliveries;
    int wrongGifts = 0;
    float factorAfterTheLast = 0;
    float tiltAfterTheLast = 0;
    float highestLastHop = 0;
    // Stays at -1 until the ending's sound is heard. A play that stops early keeps it, which is
    // how callers tell.
    double endingAt = -1;
  };

  // The first house gets a wrong gift; every house after it the one it asks for.
  Play playToEnding(float limit) {
    // Each early return hands back the Play as far as it got; the delivery count or endingAt then
    // fails in the caller.
    Play play;
    engine::Sprite* first = nullptr;
    if (!waitFor([&] { return (first = nextHouse()) != nullptr; }, 5)) return play;
    // The next gift round the ring of four, so it differs from the one asked for yet stays in
    // 1..4: want 1 gives 2, want 4 gives 1.
    const int wrong = wantOf(first) % 4 + 1;
    pressGift(wrong);
    if (!waitFor([&] { return missed(first); }, 10)) return play;
    ++play.wrongGifts;
    advance(2.0f);

    // The limit is looked at between deliveries, and one delivery may wait 30 s itself, so the
    // loop can run past it by that much.
    for (double end = elapsed() + limit; elapsed() < end && play.deliveries.size() < 10;) {
      const int character = deliverNext(30);
      if (!character) break;
      play.deliveries.push_back({character, elapsed()});
    }
    if (play.deliveries.size() < 10) return play;
    // The factor is read as soon as the tenth delivery is seen, the tilt one tick later.
    play.factorAfterTheLast = game()->speedFactor();
    tick();
    play.tiltAfterTheLast = truck()->getRotation();
    // Follows the truck's height above its resting y for the peak. The ending is due at 3 s, so 4
    // s leaves a second to spare.
    waitFor(
        [&] {
          play.highestLastHop = std::max(play.highestLastHop, truck()->getPositionY() - kTruckY);
          if (played("sound/end.mp3")) play.endingAt = elapsed();
          return play.endingAt > 0;
        },
        4);
    return play;
  }

  // A failed ASSERT leaves just this helper, and the calling test runs on.
  void expectAWholePlay(const Play& play) {
    EXPECT_EQ(play.wrongGifts, 1);
    ASSERT_EQ(play.deliveries.size(), 10u);
    std::vector<int> characters;
    for (const Delivery& d : play.deliveries) characters.push_back(d.character);
    std::vector<int> sorted = characters;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "each character once, the missed one too";
    for (int c = 1; c <= 10; ++c)
      EXPECT_EQ(timesPlayed("game2_2_en/snd_char" + std::to_string(c) + ".mp3"), 1) << "character " << c;
    EXPECT_EQ(timesPlayed("game2_2_en/card_0.mp3"), 10);

    EXPECT_FLOAT_EQ(play.factorAfterTheLast, 1.0f) << "the drive is back to its starting speed";
    EXPECT_FLOAT_EQ(play.tiltAfterTheLast, -20);
    EXPECT_NEAR(play.highestLastHop, 200, 4);
    EXPECT_FLOAT_EQ(truck() ? truck()->getRotation() : 0, 0) << "upright again";
    ASSERT_GT(play.endingAt, 0) << "the ending came";
    EXPECT_NEAR(play.endingAt - play.deliveries.back().at, 3.0, 0.05);
  }
};

TEST_F(EndingTest, TenDeliveriesFillTheRowAndBringTheEnding3sAfterTheLast) {
  openAndStart();
  Play play = playToEnding(300);
  expectAWholePlay(play);
  // The ending's row holds the cards in the order they were earned.
  for (size_t k = 0; k < play.deliveries.size(); ++k) {
    auto* item = dynamic_cast<engine::MenuItemSprite*>(endingRowItem(static_cast<int>(k)));
    ASSERT_NE(item, nullptr) << "item " << k;
    EXPECT_TRUE(shows(dynamic_cast<engine::Sprite*>(item->getNormalImage()),
                      std::to_string(play.deliveries[k].character) + ".png"))
        << "item " << k;
  }
}

TEST_F(EndingTest, TheGiftButtonsUnderTheEndingsCoverDoNotAnswer) {
  openAndStart();
  ASSERT_GT(playToEnding(300).endingAt, 0);
  advance(0.5f);
  clearSounds();
  tap(endingRowItem(3));  // which also stills the row's pulse
  EXPECT_TRUE(played("sound/ui_base_4.mp3")) << "the card on the cover shows again";
  advance(2.5f);

  // Between the row's items 3 and 4, over the second gift button.
  const Vec2 between((endingRowItem(3)->getPositionX() + endingRowItem(4)->getPositionX()) / 2, kButtonY);
  ASSERT_FALSE(endingRowItem(3)->getBoundingBox().containsPoint(between));
  ASSERT_FALSE(endingRowItem(4)->getBoundingBox().containsPoint(between));
  ASSERT_TRUE(button(2)->getBoundingBox().containsPoint(between));
  // Button sounds from the deliveries would otherwise count as an answer to this tap. The three
  // asserts above show that the point misses both cards and hits button 2, so silence means
  // something.
  clearSounds();
  tap(between);
  advance(0.5f);
  EXPECT_FALSE(played("sound/ui_base_2.mp3"));
  EXPECT_EQ(loadedGift(), 0);
  EXPECT_FALSE(looksPressed(2));
}

TEST_F(EndingTest, TheMenusThirdJobButtonOpensThePlayThatRunsToTheEnding) {
  ASSERT_TRUE(openFromMenu());
  ASSERT_NE(game(), nullptr);
  startPlay();
  expectAWholePlay(playToEnding(300));
}

}  // namespace
