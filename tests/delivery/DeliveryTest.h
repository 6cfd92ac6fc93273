#pragma once
// The parcel deliverer played through the harness: what a child sees of the town (the
// truck, the gift on it, the houses and their signs, the four buttons) and the moves a
// child makes (load a gift, wait for a house).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/Util.h"
#include "engine/engine.h"
#include "games/GameDelivery.h"
#include "support/JobTest.h"

class DeliveryTest : public engine_test::JobTest {
 protected:
  // The gift buttons 1..4 along the bottom, and where the gift rides on the truck.
  static constexpr float kButtonX[4] = {193, 398, 605, 812};
  static constexpr float kButtonY = 69;
  static constexpr float kGiftX = 101, kGiftY = 243;
  static constexpr float kHouseY = 392;
  static constexpr float kTruckX = 168, kTruckY = 274;

  DeliveryTest() : JobTest(GAME_DELIVERY) {}

  GameDelivery* game() const { return job<GameDelivery>(); }
  GameDelivery* openAndStart() {
    openJob();
    startPlay();
    return game();
  }

  // --- What a child sees
  // Houses on screen, oldest first: they stand with their middle at y 392, drawn from
  // their left edge.
  std::vector<engine::Sprite*> houses() const {
    std::vector<engine::Sprite*> found;
    for (auto* sprite : findAll<engine::Sprite>())
      if (sprite->getPositionY() == kHouseY && sprite->getAnchorPoint() == engine::Vec2(0, 0.5f) &&
          sprite->getChildByTag(0))
        found.push_back(sprite);
    return found;
  }
  static int characterOf(engine::Sprite* house) { return house->getTag() / 1000; }
  // The gift its sign asks for, read off the sign's picture; 0 when none shows.
  static int wantOf(engine::Sprite* house) {
    auto* sign = dynamic_cast<engine::Sprite*>(house->getChildByTag(0));
    for (int w = 1; w <= 4; ++w)
      if (shows(sign, "2_" + std::to_string(w) + ".png")) return w;
    return 0;
  }
  static bool served(engine::Sprite* house) { return house->getTag() == GameDelivery::kServedTag; }
  static bool missed(engine::Sprite* house) { return house->getOpacity() == GameDelivery::kMissedOpacity; }
  // The lower left corner of a house's sign, which the gift must meet.
  static engine::Vec2 signCorner(engine::Sprite* house) {
    engine::Node* sign = house->getChildByTag(0);
    return sign->convertToWorldSpace(engine::Vec2());
  }

  engine::Sprite* gift() const {
    for (auto* sprite : findAll<engine::Sprite>())
      // The copy that flies off on a delivery starts there too, but below the truck.
      if (sprite->getPositionX() == kGiftX && sprite->getLocalZOrder() == 2) return sprite;
    return nullptr;
  }
  // The gift loaded on the truck, 1..4; 0 when none shows.
  int loadedGift() const {
    engine::Sprite* g = gift();
    if (!g || g->getOpacity() == 0) return 0;
    for (int w = 1; w <= 4; ++w)
      if (shows(g, "4_" + std::to_string(w) + ".png")) return w;
    return 0;
  }
  engine::SkeletonAnimation* truck() const {
    auto found = findAll<engine::SkeletonAnimation>();
    return found.size() == 1 ? found[0] : nullptr;
  }
  engine::MenuItemSprite* button(int gift) const {
    for (auto* item : findAll<engine::MenuItemSprite>())
      if (item->getPositionX() == kButtonX[gift - 1] && item->getPositionY() == kButtonY) return item;
    return nullptr;
  }
  // The button shows its pressed picture.
  bool looksPressed(int gift) const {
    engine::MenuItemSprite* item = button(gift);
    if (!item) return false;
    for (engine::Node* image : item->getChildren())
      if (image->isVisible())
        return shows(dynamic_cast<engine::Sprite*>(image), std::to_string(5 + gift) + "_2.png");
    return false;
  }
  void pressGift(int gift) { tap(kButtonX[gift - 1], kButtonY); }

  // The speed control of the scroll or of a house: the drive's factor as it runs.
  static float speedOf(engine::Node* node) {
    auto* control = dynamic_cast<engine::Speed*>(node->getActionByTag(0));
    return control ? control->getSpeed() : 0;
  }
  // The town's background: the node holding the two copies of the picture.
  engine::Node* scroll() const {
    for (auto* sprite : findAll<engine::Sprite>())
      if (sprite->getContentSize().width == 1280 && sprite->getParent()->getChildrenCount() == 2)
        return sprite->getParent();
    return nullptr;
  }

  // --- The child's moves
  // The next house to reach the gift: the nearest whose sign's corner has not yet passed
  // it and that is neither served nor missed.
  engine::Sprite* nextHouse() const {
    engine::Sprite* next = nullptr;
    for (engine::Sprite* house : houses()) {
      if (served(house) || missed(house) || signCorner(house).x < kGiftX - 40) continue;
      if (!next || signCorner(house).x < signCorner(next).x) next = house;
    }
    return next;
  }
  // Plays until a house is served: loads the gift of the next house to come (a house
  // hidden behind a served one may pass unserved). The character served, or 0 when none
  // was in `limit` seconds.
  int deliverNext(float limit = 30) {
    std::vector<std::pair<engine::RefPtr<engine::Sprite>, int>> waiting;  // unserved, with their character
    double lastPress = -1;
    int character = 0;
    waitFor(
        [&] {
          for (auto& [house, c] : waiting)
            if (served(house.get())) character = c;
          if (character) return true;
          for (engine::Sprite* house : houses()) {
            if (served(house)) continue;
            bool known = false;
            for (auto& entry : waiting) known |= entry.first.get() == house;
            if (!known) waiting.push_back({house, characterOf(house)});
          }
          engine::Sprite* next = nextHouse();
          // A tap waits out the touch lock of the one before.
          if (next && loadedGift() != wantOf(next) && elapsed() - lastPress > 0.15) {
            pressGift(wantOf(next));
            lastPress = elapsed();
          }
          return false;
        },
        limit);
    return character;
  }
};
