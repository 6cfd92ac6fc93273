// Rewards: the popup, the flight into the slot row, the re-show from the ending and the
// slot-row services.
#include <string>
#include <vector>

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "frame/FrameTest.h"

namespace {

using engine::Vec2;

// The counts come from the sprites on screen, not from the frame's own fields, so a test sees what
// a player would, however many popups run at once.
class RewardTest : public FrameTest {
 protected:
  // Lights on screen: one behind each popup (the reward layer's own is hidden).
  int lightsShown() const {
    engine::SpriteFrame* light = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("light.png");
    int n = 0;
    for (auto* sprite : findAll<engine::Sprite>()) n += (isShown(sprite) && sprite->isFrameDisplayed(light)) ? 1 : 0;
    return n;
  }
  // Popups on screen whose card shows too: a card that is shown, seen and grown past a dot,
  // beside a light that is shown.
  int cardsShown() const {
    engine::SpriteFrame* light = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("light.png");
    int n = 0;
    for (auto* card : findAll<engine::Sprite>()) {
      // A light has to be skipped here, since it would find itself among its siblings below and
      // count as a card. The parent is checked because the next loop reads its children.
      if (!isShown(card) || card->isFrameDisplayed(light) || card->getDisplayedOpacity() == 0 ||
          card->getScale() < 0.1f || !card->getParent())
        continue;
      bool lit = false;
      // The light is looked for among the card's siblings, so items in the slot row or other loose
      // sprites do not count unless a shown light shares their parent.
      for (engine::Node* beside : card->getParent()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(beside);
        lit = lit || (sprite && isShown(sprite) && sprite->isFrameDisplayed(light));
      }
      n += lit ? 1 : 0;
    }
    return n;
  }
  // The ending row's button for a slot.
  engine::MenuItem* endingItem(int slot) const { return dynamic_cast<engine::MenuItem*>(endingRowItem(slot)); }
};

// Follows one award along its time line: the popup until about 1 s, the flight until about 2 s,
// then the landing. The earned count rises when the item leaves the popup, not when it lands.
TEST_F(RewardTest, AnAwardPopsUpThenFliesIntoTheNextSlot) {
  TestJob* j = openJob(5);
  startPlay();
  clearSounds();

  j->award(3);
  EXPECT_FLOAT_EQ(musicVolume(), 0.35f);
  EXPECT_TRUE(played("game2_1_en/card_3.mp3"));
  EXPECT_TRUE(played("sound/game_base_3.mp3"));
  EXPECT_EQ(lightsShown(), 1);

  // The card is counted only from here on: it has to grow past a scale of 0.1 first, while the
  // light shows from the moment of the award.
  advance(0.5f);
  EXPECT_EQ(lightsShown(), 1);
  EXPECT_EQ(cardsShown(), 1) << "the card pops up in front of its light";
  advance(0.4f);
  // At 0.9 s the popup is still up, so the row is empty and nothing counts as earned yet.
  EXPECT_EQ(slotRowItem(0), nullptr);
  EXPECT_EQ(frameOf(j).earnedCount(), 0);

  advance(0.2f);  // 1.1 s: the popup is gone and the item is on its way
  ASSERT_NE(slotRowItem(0), nullptr);
  EXPECT_EQ(frameOf(j).earnedCount(), 1);
  EXPECT_EQ(frameOf(j).earnedItemIds()[0], 3);
  EXPECT_EQ(lightsShown(), 0);
  EXPECT_EQ(cardsShown(), 0);
  EXPECT_TRUE(slotRowItem(0)->isFrameDisplayed(TestJob::card(3)));
  // The music stays lowered through the flight and comes back to 0.7 only once the item has
  // landed.
  EXPECT_FLOAT_EQ(musicVolume(), 0.35f);

  advance(1.0f);  // 2.1 s: in its slot
  engine::Sprite* item = slotRowItem(0);
  EXPECT_FLOAT_EQ(item->getPositionX(), 40);
  EXPECT_FLOAT_EQ(item->getPositionY(), 574);
  // This scale goes with the itemScaleIndex of 1 that TestJob sets before the frame's set-up.
  EXPECT_FLOAT_EQ(item->getScale(), 0.15f);
  EXPECT_FLOAT_EQ(musicVolume(), 0.7f);
}

// Item 0 is a real item, not a mark for "none": it has its own voice and takes a slot.
TEST_F(RewardTest, ItemZeroPlaysCardZeroAndNextAwardsTakeTheNextSlots) {
  TestJob* j = openJob(5);
  startPlay();
  j->award(0);
  advance(2.1f);
  EXPECT_TRUE(played("game2_1_en/card_0.mp3"));
  j->award(5);
  // The earned count rises only about a second after an award, so it cannot keep these two apart.
  // Each slot has to be claimed at the moment of the award, or both cards would head for slot 1.
  j->award(6);  // two popups at once: each gets its own slot
  EXPECT_EQ(lightsShown(), 2);
  advance(0.5f);
  EXPECT_EQ(cardsShown(), 2);
  advance(1.6f);
  EXPECT_EQ(frameOf(j).earnedCount(), 3);
  EXPECT_EQ(frameOf(j).earnedItemIds()[1], 5);
  EXPECT_EQ(frameOf(j).earnedItemIds()[2], 6);
  ASSERT_NE(slotRowItem(2), nullptr);
  // Slot 0 is at 40, so slot 2 at 190 means 75 points from one slot to the next.
  EXPECT_FLOAT_EQ(slotRowItem(2)->getPositionX(), 190);
}

TEST_F(RewardTest, WithTheSoundOffAnAwardIsSilentAndLeavesTheMusicAlone) {
  // Switched off before the job opens, so the set-up and the opening run without sound as well.
  util()->setIsBackground(false);
  TestJob* j = openJob(5);
  startPlay();
  clearSounds();
  j->award(1);
  advance(2.1f);
  EXPECT_TRUE(sounds().empty());
  // Still zero after the landing: the end of a reward must not raise the music to 0.7 when the
  // sound is off.
  EXPECT_FLOAT_EQ(musicVolume(), 0.0f);
  EXPECT_EQ(frameOf(j).earnedCount(), 1);
}

TEST_F(RewardTest, AnAwardPastTheLastSlotIsIgnored) {
  TestJob* j = openJob(2);
  startPlay();
  j->award(0);
  j->award(1);
  clearSounds();
  // The first two items are still in their popups and the earned count is 0, so the refusal has to
  // count claimed slots as well as filled ones.
  j->award(2);  // both slots are spoken for
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(lightsShown(), 2);
  advance(0.5f);
  EXPECT_EQ(cardsShown(), 2);
  advance(1.6f);
  // The same refusal once the row is really full, with no popup under way.
  j->award(3);
  EXPECT_TRUE(sounds().empty());
  advance(2.1f);
  EXPECT_EQ(frameOf(j).earnedCount(), 2);
  EXPECT_EQ(slotRowItem(2), nullptr);
  EXPECT_TRUE(logged("no free slot for item 3"));
}

TEST_F(RewardTest, AJobWithNoSlotsAwardsNothing) {
  TestJob* j = openJob(0);
  startPlay();
  j->award(0);
  advance(2.1f);
  EXPECT_EQ(frameOf(j).earnedCount(), 0);
  // The slot layer exists even for a job without slots; it is just empty.
  EXPECT_EQ(frameOf(j).itemSlotLayer()->getChildrenCount(), 0u);
}

TEST_F(RewardTest, TappingAnEarnedItemOnTheEndingShowsItAgain) {
  TestJob* j = openJob(5);
  startPlay();
  j->award(2);
  j->award(4);
  advance(2.1f);
  j->endGame();
  advance(1.0f);
  // Slots fill in the order of the awards, so slot 1 holds item 4 and tapping it must bring up
  // card 4.
  engine::MenuItem* second = endingItem(1);
  ASSERT_NE(second, nullptr);
  EXPECT_GT(second->getNumberOfRunningActions(), 0u);  // pulsing
  clearSounds();

  tap(second);
  EXPECT_TRUE(played("sound/ui_base_4.mp3"));
  EXPECT_FLOAT_EQ(musicVolume(), 0.35f);
  EXPECT_TRUE(isShown(frameOf(j).rewardSprite()));
  EXPECT_TRUE(frameOf(j).rewardSprite()->isFrameDisplayed(TestJob::card(4)));
  // One tap stops the pulse of the whole row, not just of the tapped item, and puts each item back
  // at its resting scale instead of leaving it in mid-pulse.
  for (int slot : {0, 1}) {
    EXPECT_EQ(endingItem(slot)->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(endingItem(slot)->getScale(), 0.21f);
  }

  advance(1.0f);
  EXPECT_FLOAT_EQ(frameOf(j).rewardSprite()->getScale(), 1.0f);
  advance(1.1f);  // the popup, a second's look, and away
  EXPECT_FALSE(isShown(frameOf(j).rewardSprite()));
  EXPECT_FLOAT_EQ(musicVolume(), 0.7f);
  advance(3.0f);
  EXPECT_EQ(endingItem(0)->getNumberOfRunningActions(), 0u);  // the pulses stay off
}

TEST_F(RewardTest, AReShowPassesTheComplementOfTheSlot) {
  TestJob* j = openJob(5);
  startPlay();
  clearSounds();
  // A re-show passes ~slot in place of an item id: ~2 is -3, and ~0 is -1, so slot 0 is negative
  // too and cannot be taken for item 0. The picture comes from the frame passed in, so it shows
  // although nothing was earned.
  frameOf(j).showGetItemPopup(TestJob::card(7), ~2);
  EXPECT_FALSE(played("game2_1_en/card_-3.mp3"));
  EXPECT_TRUE(played("sound/ui_base_4.mp3"));
  EXPECT_EQ(frameOf(j).earnedCount(), 0);
  EXPECT_TRUE(frameOf(j).rewardSprite()->isFrameDisplayed(TestJob::card(7)));
}

TEST_F(RewardTest, SlotRowServices) {
  TestJob* j = openJob(5);
  startPlay();
  clearSounds();

  // The id and the picture are independent: the row records 8 while the sprite shows card 1. After
  // the half second the item appears in its slot at its final scale and fades in there, with no
  // popup, flight or sound.
  frameOf(j).showGetItem(TestJob::card(1), 8, 0.5f);  // a plain wait with row 1
  advance(0.4f);
  EXPECT_EQ(frameOf(j).earnedCount(), 0);
  advance(0.2f);
  ASSERT_NE(slotRowItem(0), nullptr);
  EXPECT_EQ(frameOf(j).earnedItemIds()[0], 8);
  EXPECT_FLOAT_EQ(slotRowItem(0)->getPositionX(), 40);
  EXPECT_FLOAT_EQ(slotRowItem(0)->getScale(), 0.15f);
  EXPECT_LT(slotRowItem(0)->getOpacity(), 255);
  advance(1.1f);
  EXPECT_EQ(slotRowItem(0)->getOpacity(), 255);
  EXPECT_TRUE(sounds().empty());
  EXPECT_FLOAT_EQ(j->getScale(), 1.0f);

  frameOf(j).setItemOtherAnimation(TestJob::card(2), 9);
  EXPECT_EQ(frameOf(j).earnedCount(), 2);
  // Items 2, 3 and 4 bring the count from 2 to 5, which fills the row, so the next call must leave
  // it at 5.
  for (int i = 2; i < 5; ++i) frameOf(j).setItemOtherAnimation(TestJob::card(i), i);
  frameOf(j).setItemOtherAnimation(TestJob::card(5), 5);  // no sixth slot
  EXPECT_EQ(frameOf(j).earnedCount(), 5);

  // The number counts slots from one while the tags count from zero: 3 reaches the slot tagged 2
  // and leaves the one tagged 3 alone.
  frameOf(j).setVisibleCardLayer(false, 3);
  EXPECT_FALSE(frameOf(j).itemSlotLayer()->getChildByTag(2)->isVisible());
  EXPECT_TRUE(frameOf(j).itemSlotLayer()->getChildByTag(3)->isVisible());

  // Only the earned items go. The five slots themselves stay, ready to be filled again.
  frameOf(j).setInitCardLayer();
  EXPECT_EQ(frameOf(j).earnedCount(), 0);
  EXPECT_EQ(slotRowItem(0), nullptr);
  EXPECT_EQ(slotRowItem(4), nullptr);
  EXPECT_EQ(frameOf(j).itemSlotLayer()->getChildrenCount(), 5u);

  // This sets 0.8, not the 0.7 that the music returns to after a reward.
  frameOf(j).setOriginSoundVolum();
  EXPECT_FLOAT_EQ(musicVolume(), 0.8f);
}

}  // namespace
