// Gifts meeting signs: the right gift delivered, the drive speeding up, a wrong gift
// freezing the town, and the houses that hide others from the comparison.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "delivery/DeliveryTest.h"

namespace {

class DeliverTest : public DeliveryTest {
 protected:
  // A house made now and held still with its sign's corner at x, or off the gift.
  engine::Sprite* holdHouse(GameDelivery* job, float cornerX) {
    const size_t before = houses().size();
    job->makeHouse(0);
    std::vector<engine::Sprite*> now = houses();
    EXPECT_EQ(now.size(), before + 1);
    engine::Sprite* house = now.back();
    house->stopAllActions();
    placeCorner(house, cornerX);
    return house;
  }
  static void placeCorner(engine::Sprite* house, float cornerX) {
    const float signWidth = house->getChildByTag(0)->getContentSize().width;
    house->setPositionX(cornerX - house->getContentSize().width + signWidth);
  }
  // The house's gift loaded and its sign put on it.
  void serve(GameDelivery* job, engine::Sprite* house) {
    load(wantOf(house));
    placeCorner(house, kGiftX);
    job->checkGift(0);
  }
  // A gift the house does not want.
  static int wrongFor(engine::Sprite* house) { return wantOf(house) % 4 + 1; }
  // Loads a gift and waits out its hop, so it sits still at its place.
  void load(int gift) {
    advance(0.15f);
    pressGift(gift);
    advance(0.6f);
  }
  engine::Texture2D* faceOnTruck() const {
    engine::Slot* head = truck()->findSlot("source/3_5_head");
    auto* face = head ? dynamic_cast<engine::RegionAttachment*>(head->getAttachment()) : nullptr;
    return face ? face->getTexture() : nullptr;
  }
  static engine::Texture2D* face(int n) {
    return engine::TextureCache::getInstance()->addImage("face0_" + std::to_string(n) + ".png");
  }
};

TEST_F(DeliverTest, TheRightGiftPaysTheCharactersCardAndTheTruckHops) {
  openAndStart();
  engine::Sprite* house = nullptr;
  ASSERT_TRUE(waitFor([&] { return (house = nextHouse()) != nullptr; }, 5));
  engine::RefPtr<engine::Sprite> keep(house);
  const int character = characterOf(house);
  pressGift(wantOf(house));
  ASSERT_TRUE(waitFor([&] { return served(house); }, 10));

  EXPECT_TRUE(house->getParent()) << "a served house drives on";
  EXPECT_LE(signCorner(house).x, kGiftX + 40 + 1) << "served as its sign met the gift";
  EXPECT_EQ(loadedGift(), 0) << "the gift is handed over";
  EXPECT_EQ(gift()->getOpacity(), 0);
  const int w = wantOf(house);
  EXPECT_TRUE(button(w)->isEnabled());
  EXPECT_FALSE(looksPressed(w));
  EXPECT_FLOAT_EQ(button(w)->getScale(), 0.8f);
  EXPECT_TRUE(played("game2_2_en/snd_char" + std::to_string(character) + ".mp3"));
  EXPECT_TRUE(played("game2_2_en/card_0.mp3")) << "item 0 for every card";
  EXPECT_EQ(faceOnTruck(), face(1)) << "happy";

  // A copy of the gift rises and fades over 0.5 s.
  std::vector<engine::Sprite*> copies;
  for (auto* sprite : findAll<engine::Sprite>())
    if (sprite->getPositionX() == kGiftX && sprite->getLocalZOrder() == 0 && shows(sprite, "4_" + std::to_string(w) + ".png"))
      copies.push_back(sprite);
  ASSERT_EQ(copies.size(), 1u);
  engine::RefPtr<engine::Sprite> copy(copies[0]);

  float highest = 0;
  waitFor(
      [&] {
        highest = std::max(highest, truck()->getPositionY() - kTruckY);
        return false;
      },
      1.05f);
  EXPECT_NEAR(highest, 100, 3) << "the first hop is 100 high";
  EXPECT_FLOAT_EQ(truck()->getPositionY(), kTruckY);
  EXPECT_FALSE(copy->getParent()) << "the copy is gone";
  EXPECT_EQ(faceOnTruck(), face(0)) << "the face is back to normal 1 s later";

  advance(1.2f);
  engine::Sprite* card = slotRowItem(0);
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(shows(card, std::to_string(character) + ".png"));
}

TEST_F(DeliverTest, EachDeliverySpeedsTheDriveByAFifthUpTo2AndTheHousesComeSooner) {
  GameDelivery* job = openAndStart();
  // In single precision: 1.0f + 0.2f five times passes 2.0, so it stays there.
  const float kFactors[] = {1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.0f, 2.0f};
  float fifth = 0;
  for (size_t k = 0; k < std::size(kFactors); ++k) {
    ASSERT_NE(deliverNext(), 0) << "delivery " << k + 1;
    const double at = elapsed();
    EXPECT_NEAR(job->speedFactor(), kFactors[k], 1e-6) << "after delivery " << k + 1;
    EXPECT_FLOAT_EQ(speedOf(scroll()), job->speedFactor());
    for (engine::Sprite* house : houses()) EXPECT_FLOAT_EQ(speedOf(house), job->speedFactor()) << "every house";
    if (k == 4) fifth = job->speedFactor();
    if (k >= 5) {
      EXPECT_EQ(job->speedFactor(), fifth) << "held";
    }

    // The house timer starts again with the period 3.25 s / factor.
    for (engine::Sprite* house : houses()) house->setUserData(house);
    ASSERT_TRUE(waitFor(
        [&] {
          for (engine::Sprite* house : houses())
            if (!house->getUserData()) return true;
          return false;
        },
        4));
    EXPECT_NEAR(elapsed() - at, 3.25 / kFactors[k], 0.02) << "after delivery " << k + 1;
  }
}

TEST_F(DeliverTest, AWrongGiftFreezesTheTownFor2sWhileTheTruckShakes) {
  GameDelivery* job = openAndStart();
  ASSERT_NE(deliverNext(), 0);
  ASSERT_NE(deliverNext(), 0);
  ASSERT_NEAR(job->speedFactor(), 1.4f, 1e-6);

  engine::Sprite* house = nullptr;
  ASSERT_TRUE(waitFor([&] { return (house = nextHouse()) != nullptr; }, 5));
  const int wrong = wrongFor(house);
  load(wrong);
  clearSounds();
  ASSERT_TRUE(waitFor([&] { return missed(house); }, 10));

  EXPECT_FALSE(served(house));
  EXPECT_TRUE(played("sound/game_base_6.mp3"));
  EXPECT_EQ(faceOnTruck(), face(2)) << "sad";
  engine::Node* cross = gift()->getChildByTag(0);
  ASSERT_NE(cross, nullptr) << "a cross on the gift";
  EXPECT_FLOAT_EQ(cross->getScale(), 0.5f);
  EXPECT_EQ(cross->getPosition(), engine::Vec2(40, 40));
  EXPECT_FLOAT_EQ(speedOf(scroll()), 1.0f) << "back to the starting speed";
  for (engine::Sprite* h : houses()) EXPECT_FLOAT_EQ(speedOf(h), 1.0f);

  // Frozen: the town, the houses, the truck's own animation; the buttons are dead.
  const float townX = scroll()->getPositionX();
  std::vector<float> houseX;
  for (engine::Sprite* h : houses()) houseX.push_back(h->getPositionX());
  const float track = truck()->getCurrent(0)->getTrackTime();
  const size_t houseCount = houses().size();
  clearSounds();
  advance(0.2f);
  pressGift(wrong % 4 + 1);
  EXPECT_FALSE(played("sound/ui_base_2.mp3"));
  EXPECT_EQ(loadedGift(), wrong) << "the gift is kept";

  float low = kTruckY, high = kTruckY;
  advance(0.05f);
  waitFor(
      [&] {
        const float y = truck()->convertToWorldSpace(engine::Vec2()).y;
        low = std::min(low, y);
        high = std::max(high, y);
        return false;
      },
      1.6f);
  // One point up and down in 0.025 s steps, seen in frames of 1/60 s.
  EXPECT_GT(high - kTruckY, 0.5) << "the truck shakes while frozen";
  EXPECT_LE(high - kTruckY, 1.001);
  EXPECT_GT(kTruckY - low, 0.5);
  EXPECT_LE(kTruckY - low, 1.001);
  EXPECT_FLOAT_EQ(scroll()->getPositionX(), townX);
  ASSERT_EQ(houses().size(), houseCount) << "no house comes while frozen";
  for (size_t i = 0; i < houseCount; ++i) EXPECT_FLOAT_EQ(houses()[i]->getPositionX(), houseX[i]);
  EXPECT_FLOAT_EQ(truck()->getCurrent(0)->getTrackTime(), track);

  // 2 s after the wrong gift it all goes on, at the starting speed, with the gift kept.
  advance(0.2f);
  EXPECT_EQ(truck()->convertToWorldSpace(engine::Vec2()), engine::Vec2(kTruckX, kTruckY)) << "the shake ends at rest";
  EXPECT_EQ(gift()->getChildByTag(0), nullptr) << "the cross goes";
  EXPECT_EQ(faceOnTruck(), face(0));
  EXPECT_EQ(loadedGift(), wrong);
  EXPECT_LT(scroll()->getPositionX(), townX);
  EXPECT_GT(truck()->getCurrent(0)->getTrackTime(), track);
  EXPECT_FLOAT_EQ(job->speedFactor(), 1.0f);
  const float x = house->getPositionX();
  advance(0.5f);
  EXPECT_NEAR(x - house->getPositionX(), 196 * 0.5, 3) << "at factor 1";
  EXPECT_TRUE(missed(house));

  clearSounds();
  pressGift(wrong % 4 + 1);
  EXPECT_TRUE(played("sound/ui_base_2.mp3")) << "the buttons work again";
}

TEST_F(DeliverTest, AServedHouseOnScreenHidesTheHousesBehindIt) {
  GameDelivery* job = openAndStart();
  engine::Sprite* first = holdHouse(job, 700);
  engine::Sprite* second = holdHouse(job, 900);
  serve(job, first);
  ASSERT_TRUE(served(first));

  placeCorner(first, -100);  // past the gift, still on screen
  load(wantOf(second));
  placeCorner(second, kGiftX);
  advance(0.3f);
  EXPECT_FALSE(served(second)) << "the served house ends the scan";

  job->removeNode(first);
  advance(0.15f);
  EXPECT_TRUE(served(second)) << "once it has left";
}

TEST_F(DeliverTest, AfterAWrongGiftNoGiftIsComparedUntilItHasBeenOverNoHouse) {
  GameDelivery* job = openAndStart();
  engine::Sprite* first = holdHouse(job, 700);
  engine::Sprite* second = holdHouse(job, 900);
  const int firstCharacter = characterOf(first);
  // The second house wants the gift that is wrong for the first.
  second->setTag(characterOf(second) * 1000 + wrongFor(first));
  second->getChildByTag(0)->removeFromParent();
  auto* sign = engine::Sprite::createWithSpriteFrameName("2_" + std::to_string(wrongFor(first)) + ".png");
  sign->setAnchorPoint(engine::Vec2(1, 0));
  sign->setPosition(second->getContentSize().width, 0);
  second->addChild(sign, 0, 0);

  load(wrongFor(first));
  placeCorner(first, kGiftX);
  job->checkGift(0);
  ASSERT_TRUE(missed(first));
  advance(2.1f);

  // The missed house, still on screen, ends every scan: the lock stays on.
  placeCorner(second, 600);
  advance(0.15f);
  placeCorner(second, kGiftX);
  advance(0.3f);
  EXPECT_FALSE(served(second)) << "hidden by the missed house";

  job->removeNode(first);
  advance(0.3f);
  EXPECT_FALSE(served(second)) << "the gift never was over no house";
  placeCorner(second, 600);
  advance(0.15f);
  placeCorner(second, kGiftX);
  advance(0.15f);
  EXPECT_TRUE(served(second)) << "the lock is off once the gift was over no house";

  // The missed character went back to the queue's end: with the queue run down, it is
  // the last house to come.
  int last = 0;
  for (size_t count = houses().size();; count = houses().size()) {
    job->makeHouse(0);
    if (houses().size() == count) break;
    last = characterOf(houses().back());
  }
  EXPECT_EQ(last, firstCharacter);
}

TEST_F(DeliverTest, AWrongGiftDuringTheTrucksHopHoldsTheHopAndStillShakesTheTruck) {
  GameDelivery* job = openAndStart();
  engine::Sprite* first = holdHouse(job, 700);
  engine::Sprite* second = holdHouse(job, 900);
  serve(job, first);
  ASSERT_TRUE(served(first));
  job->removeNode(first);
  pressGift(wrongFor(second));
  advance(0.3f);  // the gift has grown
  const float raised = truck()->getPositionY();
  ASSERT_GT(raised, kTruckY + 10) << "hopping";

  placeCorner(second, kGiftX);
  job->checkGift(0);
  ASSERT_TRUE(missed(second));
  float low = 1e9f, high = -1e9f;
  waitFor(
      [&] {
        EXPECT_FLOAT_EQ(truck()->getPositionY(), raised) << "the hop holds";
        const float y = truck()->convertToWorldSpace(engine::Vec2()).y - raised;
        low = std::min(low, y);
        high = std::max(high, y);
        return false;
      },
      1.9f);
  EXPECT_GT(high, 0.5f) << "the shake runs while the truck is frozen";
  EXPECT_LT(low, -0.5f);
  advance(1.0f);
  EXPECT_FLOAT_EQ(truck()->getPositionY(), kTruckY) << "the hop went on and landed";
}

}  // namespace
