#pragma once
#include <deque>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "framework/GameScene.h"

namespace engine {
class Event;
class Layer;
class Node;
class Scene;
class SkeletonAnimation;
class Sprite;
class Touch;
}  // namespace engine

// The train driver: the hero drives a train through scenery scrolling to the left while
// animals walk past on two ground lanes and birds fly above them. Every fourth to sixth of
// them carries a boarding marker; a tap on a marked one flies it into the next of eight
// seats, where it becomes a bobbing card and pays out its reward. A tap on an unmarked one
// makes it hop under a red X. The eighth passenger to arrive ends the play.
class GameTrain : public GameScene {
 public:
  static constexpr int kSeats = 8;
  static constexpr int kAnimals = 20;
  static constexpr int kBirds = 6;
  // A character's children by tag.
  static constexpr int kMarkerTag = 100;
  static constexpr int kCrossTag = 200;

  static engine::Scene* createScene();
  bool init() override;

  // --- Set-up and the play's start
  void addCache();
  void gameBegin() override;
  void initGame();
  void makeBg();
  void bgChange(engine::Node* strip);
  void bgChange2(engine::Node* strip);

  // --- The characters
  void characterSchedule(float dt);
  void makeBird(bool marked);
  void makeAnimal(bool marked);
  void removeCharacter(engine::Node* node);
  void removeX(engine::Node* node);

  // --- Passengers
  void enterTrain(engine::Sprite* character);
  void cardAnimation(engine::Node* node);
  void makeRepeatSound();
  void endGame();

  // --- Touch
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  int getPassengers() const { return passengers; }
  int getArrivals() const { return arrivals; }
  int getMarkerStep() const { return markerStep; }
  const std::vector<engine::RefPtr<engine::Sprite>>& getCharacters() const { return characters; }

 private:
  void placeMarker(engine::Sprite* character, float above);

  engine::Size winSize;
  int heroIdx = 0;
  int soundTurn = -1;
  int markerStep = 0;
  int passengers = 0;
  // Passengers arrived in their seats: the play ends at the eighth.
  int arrivals = 0;
  float scrollTime[3] = {7.5f, 7.5f, 7.5f};
  float scrollWidth[3] = {0, 1536, 2048};
  engine::Layer* worldLayer = nullptr;
  engine::Layer* trainLayer = nullptr;
  std::deque<int> birdQueue;
  std::deque<int> animalQueue;
  std::vector<engine::RefPtr<engine::Sprite>> characters;
  engine::SkeletonAnimation* engineer = nullptr;
};
