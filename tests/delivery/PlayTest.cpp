// The drive from the start tap: the town and the truck, houses coming in from the right,
// the gift buttons, and the houses that pass without a gift.
#include <algorithm>
#include <string>
#include <vector>

#include "delivery/DeliveryTest.h"

namespace {

using PlayTest = DeliveryTest;

TEST_F(PlayTest, TheStartTapOpensTheTownWithTheHeroDrivingTheTruck) {
  openJob();
  advance(1.2f);
  EXPECT_EQ(truck(), nullptr);
  tap(kCentreX, kCentreY);
  advance(1.1f);

  engine::SkeletonAnimation* hero = truck();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->getPosition(), engine::Vec2(kTruckX, kTruckY));
  EXPECT_TRUE(isShown(hero));
  ASSERT_NE(hero->getCurrent(0), nullptr);
  EXPECT_EQ(hero->getCurrent(0)->getAnimation()->getName(), "1");
  EXPECT_TRUE(hero->getCurrent(0)->getLoop());
  engine::Slot* head = hero->findSlot("source/3_5_head");
  ASSERT_NE(head, nullptr);
  auto* face = dynamic_cast<engine::RegionAttachment*>(head->getAttachment());
  ASSERT_NE(face, nullptr);
  // Compares texture pointers, not pictures: the head must draw the very texture object that the
  // cache hands out for this file.
  EXPECT_EQ(face->getTexture(), engine::TextureCache::getInstance()->addImage("face0_0.png")) << "the hero's face";

  EXPECT_EQ(loadedGift(), 0) << "nothing loaded yet";
  for (int w = 1; w <= 4; ++w) {
    ASSERT_NE(button(w), nullptr) << "button " << w;
    EXPECT_FLOAT_EQ(button(w)->getScale(), 0.8f);
    EXPECT_TRUE(button(w)->isEnabled());
    EXPECT_FALSE(looksPressed(w));
  }
  EXPECT_TRUE(played("game2_2_en/narr_01.mp3"));
  EXPECT_TRUE(played("sound/play0.mp3"));

  engine::Node* town = scroll();
  ASSERT_NE(town, nullptr);
  // x is taken before the second passes, so a positive difference means movement to the left, here
  // about 196.9 points.
  const float x = town->getPositionX();
  advance(1.0f);
  // 1280 / 6.5 points a second.
  EXPECT_NEAR(x - town->getPositionX(), 1280 / 6.5, 4) << "the town scrolls left";
  EXPECT_FLOAT_EQ(speedOf(town), 1.0f);
}

// Polls the houses on screen and examines each newcomer at the moment it shows up, before it has
// moved far from where it was placed.
TEST_F(PlayTest, HousesComeEvery3_25sFromRightOfTheWindowWithTheirSign) {
  openAndStart();
  const double start = elapsed();
  std::vector<double> arrivals;
  std::vector<int> characters;
  size_t seen = 0;
  waitFor(
      [&] {
        std::vector<engine::Sprite*> now = houses();
        // A larger count than at the last poll means an arrival, and the newest house is the last
        // in the list.
        if (now.size() > seen) {
          arrivals.push_back(elapsed() - start);
          engine::Sprite* house = now.back();
          characters.push_back(characterOf(house));
          // The house may have moved a little before the poll sees it, hence 4 points of slack.
          // The upper bound comes to 1024 + 764 = 1788.
          EXPECT_GE(house->getPositionX(), 1024 - 4) << "off screen to the right";
          EXPECT_LT(house->getPositionX(), 1024 + (1024 - 260)) << "by less than the window minus the house";
          EXPECT_GE(wantOf(house), 1);
          // The tag packs both numbers as character * 1000 + gift: character 3 wanting gift 2 has
          // tag 3002.
          EXPECT_EQ(house->getTag() % 1000, wantOf(house));
          engine::Node* sign = house->getChildByTag(0);
          EXPECT_EQ(sign->getAnchorPoint(), engine::Vec2(1, 0));
          // With its anchor at its own lower right corner, the sign sits flush in the lower right
          // corner of the house.
          EXPECT_EQ(sign->getPosition(), engine::Vec2(house->getContentSize().width, 0));
          EXPECT_TRUE(shows(house, "1_" + std::to_string(characterOf(house)) + ".png") ||
                      shows(house, "1_" + std::to_string(characterOf(house)) + "_2.png"));
          EXPECT_FLOAT_EQ(speedOf(house), 1.0f);
        }
        // Set on every poll, not just on arrivals: when a house leaves, the count drops, and the
        // next arrival must still read as growth.
        seen = now.size();
        return arrivals.size() == 3;
      },
      12);
  ASSERT_EQ(arrivals.size(), 3u);
  // The play began 1 s after the tap, 0.2 s before the start was taken.
  EXPECT_NEAR(arrivals[0], 3.25 - 0.2, 0.02);
  for (size_t i = 1; i < arrivals.size(); ++i) EXPECT_NEAR(arrivals[i] - arrivals[i - 1], 3.25, 0.02) << "house " << i;
  // Neighbours in the queue must differ, or one character would come twice running.
  EXPECT_NE(characters[0], characters[1]);
  EXPECT_NE(characters[1], characters[2]);

  // The drive's pace: a house moves as the town does.
  engine::Sprite* house = houses().front();
  const float x = house->getPositionX();
  advance(1.0f);
  EXPECT_NEAR(x - house->getPositionX(), 196, 4);
}

TEST_F(PlayTest, AButtonLoadsItsGiftTheSameOneDoesNothingAnotherReplacesIt) {
  openAndStart();
  engine::Sprite* onTruck = gift();
  ASSERT_NE(onTruck, nullptr);
  // The checks straight after the press catch the gift at the start of its growth, at scale 0;
  // half a second later it must be full size and back in place.
  pressGift(2);
  EXPECT_TRUE(played("sound/ui_base_2.mp3"));
  EXPECT_EQ(loadedGift(), 2);
  EXPECT_EQ(onTruck->getPosition(), engine::Vec2(kGiftX, kGiftY));
  EXPECT_FLOAT_EQ(onTruck->getScale(), 0) << "grows from nothing";
  advance(0.5f);
  EXPECT_FLOAT_EQ(onTruck->getScale(), 1);
  EXPECT_EQ(onTruck->getPosition(), engine::Vec2(kGiftX, kGiftY)) << "the hop lands where it began; no bob";
  advance(0.5f);
  EXPECT_EQ(onTruck->getPosition(), engine::Vec2(kGiftX, kGiftY));
  // The loaded gift's button is disabled as well as drawn pressed, which is why the second press
  // below gets no sound.
  EXPECT_FALSE(button(2)->isEnabled());
  EXPECT_TRUE(looksPressed(2));
  EXPECT_FLOAT_EQ(button(2)->getScale(), 1.0f);
  for (int w : {1, 3, 4}) {
    EXPECT_TRUE(button(w)->isEnabled());
    EXPECT_FALSE(looksPressed(w));
    EXPECT_FLOAT_EQ(button(w)->getScale(), 0.8f);
  }

  // Forgets the sound of the first press, so that one heard from here on belongs to the second.
  clearSounds();
  pressGift(2);
  EXPECT_FALSE(played("sound/ui_base_2.mp3")) << "the loaded gift's button is dead";
  EXPECT_FLOAT_EQ(onTruck->getScale(), 1);

  pressGift(4);
  EXPECT_TRUE(played("sound/ui_base_2.mp3"));
  EXPECT_EQ(loadedGift(), 4);
  // Loading gift 4 must also release button 2, so that one button at a time looks pressed.
  EXPECT_TRUE(button(2)->isEnabled());
  EXPECT_FALSE(looksPressed(2));
  EXPECT_FLOAT_EQ(button(2)->getScale(), 0.8f);
  EXPECT_TRUE(looksPressed(4));
  EXPECT_FLOAT_EQ(button(4)->getScale(), 1.0f);
}

// No gift is ever loaded here, so each house goes by unserved and its character has to rejoin the
// queue behind the other nine.
TEST_F(PlayTest, AHousePassingWithNoGiftLoadedComesBackAfterTheOthers) {
  openAndStart();
  std::vector<int> order;
  int firstHouseLeftAt = -1;
  // Holds a reference, so the sprite can still be asked for its parent after the game has taken it
  // off the screen.
  engine::RefPtr<engine::Sprite> first;
  // Eleven houses at 3.25 s: the first left the screen long before the queue ran out.
  ASSERT_TRUE(waitFor(
      [&] {
        std::vector<engine::Sprite*> now = houses();
        if (!first && !now.empty()) first = now.front();
        // Notes how many houses had been counted when the first one lost its parent. The test for
        // -1 keeps the first such moment.
        if (first && firstHouseLeftAt < 0 && !first->getParent()) firstHouseLeftAt = static_cast<int>(order.size());
        for (engine::Sprite* house : now) {
          if (house->getUserData()) continue;  // counted already
          // Any non-null pointer would do as the mark; it makes a house count once however many
          // polls see it.
          house->setUserData(house);
          order.push_back(characterOf(house));
        }
        return order.size() == 11;
      },
      40));
  // Fails both when the first house never left, which keeps -1, and when it left before a house
  // had been counted.
  EXPECT_GE(firstHouseLeftAt, 1);
  EXPECT_EQ(order[10], order[0]) << "the first character is back at the end of the queue";
  std::vector<int> firstTen(order.begin(), order.begin() + 10);
  std::sort(firstTen.begin(), firstTen.end());
  EXPECT_EQ(firstTen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  for (engine::Sprite* house : houses()) EXPECT_FALSE(served(house));
}

TEST_F(PlayTest, AHouseAsWideAsTheWindowOrWiderStartsJustOffScreen) {
  GameDelivery* job = openAndStart();
  engine::Texture2D* wide = engine::TextureCache::getInstance()->addImage("game2_2_en/bg.jpg");
  ASSERT_NE(wide, nullptr);
  // The room left for a random start is the window minus the house: 0, -76 and -256 points here.
  // None of them may shift the house from 1024.
  for (float width : {1024.0f, 1100.0f, 1280.0f}) {
    // Replaces the ten characters' house frames under their usual names, so that whichever
    // character comes next gets a picture of this width.
    for (int c = 1; c <= 10; ++c)
      engine::SpriteFrameCache::getInstance()->addSpriteFrame(
          engine::SpriteFrame::createWithTexture(wide, engine::Rect(0, 0, width, 300)), "1_" + std::to_string(c) + ".png");
    const size_t before = houses().size();
    // Called directly, with no time passing before the checks, so the position read is the one the
    // house was given.
    job->makeHouse(0);
    ASSERT_EQ(houses().size(), before + 1) << width;
    engine::Sprite* house = houses().back();
    EXPECT_FLOAT_EQ(house->getContentSize().width, width);
    EXPECT_FLOAT_EQ(house->getPositionX(), 1024) << "no room to vary: width " << width;
  }
}

}  // namespace
