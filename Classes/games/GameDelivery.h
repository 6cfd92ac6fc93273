#pragma once
#include <deque>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "framework/GameScene.h"

namespace engine {
class Event;
class Layer;
class Menu;
class MenuItem;
class Node;
class Scene;
class SkeletonAnimation;
class Sprite;
class Touch;
}  // namespace engine

// The parcel deliverer: the hero's truck stays at the left while the town scrolls past.
// Houses of ten characters come in from the right, each with a sign of the gift it
// wants; the child loads one of four gifts on the truck, and when a sign passes over it
// the gift is compared. The right gift is delivered (card, voice, a faster drive); a
// wrong one freezes the town for 2 s. A house that passes unserved comes back later;
// ten deliveries, one to each character, end the play.
class GameDelivery : public GameScene {
 public:
  static constexpr int kCharacterCount = 10;
  static constexpr int kGiftCount = 4;
  // A house's tag once it has been served.
  static constexpr int kServedTag = -1;
  // A house that got a wrong gift is marked by this opacity.
  static constexpr int kMissedOpacity = 254;

  static engine::Scene* createScene();
  bool init() override;

  // --- Set-up and the play's start
  void addCache();
  void initGame();
  void makeBg();
  void gameBegin() override;

  // --- Houses and gifts
  void makeHouse(float dt);
  void removeNode(engine::Node* house);
  void bgChange(engine::Node* scroll);
  void onClickGift(engine::Ref* button);
  void checkGift(float dt);

  // --- The truck
  void changeFace(int n);
  void pauseAllAnimation();
  void resumeAllAnimation();
  void endGame();

  // --- Touch: taken, and nothing more; the gift buttons are the play.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  // The drive's speed factor: 1.0 at the start, up by 0.2 a delivery to 2.0.
  float speedFactor() const { return speed; }

 private:
  void deliver(engine::Sprite* house);
  // The scroll's repeat and every house's move run at this factor.
  void setSpeedFactor(float factor);
  void scheduleHouses(float period);
  void showButtonUnpressed(engine::MenuItem* button);
  engine::MenuItem* giftButton(int gift) const;
  void jumpTruck(const float (&heights)[3], const float (&durations)[3]);

  engine::Size winSize;
  int heroFaceIndex = 0;
  int delivered = 0;
  int scrollSpeed = 0;
  float houseInterval = 6.5f;
  float speed = 1.0f;
  bool mismatchLock = false;
  bool giftLocked = false;

  // The play's nodes, all in playLayer, which goes with them on a replay.
  engine::Layer* playLayer = nullptr;
  engine::Sprite* giftSprite = nullptr;
  engine::SkeletonAnimation* truck = nullptr;
  // Holds the truck and takes its shake, which must run while the truck is frozen.
  engine::Node* truckCarrier = nullptr;
  engine::Node* scroll = nullptr;
  engine::Menu* giftMenu = nullptr;

  std::deque<int> characterQueue;
  std::vector<engine::RefPtr<engine::Sprite>> houses;
};
