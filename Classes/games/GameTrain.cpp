/*
 * Runs a play in which animals and birds cross a scrolling landscape and a tap on a marked one
 * seats it on the train. A repeating timer takes ids from two shuffled queues and puts a character
 * into `characters` and the world layer. An id returns to its queue when its character leaves the
 * screen, but not once it has boarded. A boarding character flies to its seat, becomes a card on
 * the train layer, and the last seat's arrival starts the ending. `passengers` counts accepted
 * taps and `arrivals` finished flights, so the two differ while someone is in the air.
 */
#include "games/GameTrain.h"

#include <algorithm>
#include <cstdlib>

#include "common/EffectSound.h"
#include "common/GameRandom.h"
#include "common/Util.h"
#include "engine/engine.h"
#include "framework/JobKit.h"

namespace {

using engine::Vec2;

// gameBegin starts the timer under this key and endGame stops it by the same key, so both must use
// one name.
const char* const kCharacterSchedule = "characterSchedule";

// Seat k takes passenger k + 1; y counted down from the window's top.
constexpr float kSeatPlaces[GameTrain::kSeats][2] = {
    {70, 518}, {142, 519}, {245, 520}, {317, 517}, {425, 514}, {497, 517}, {600, 517}, {672, 518},
};

// The sound a bird makes when it comes, by id; nullptr for none.
constexpr const char* kBirdSounds[GameTrain::kBirds] = {
    "snd_train1.mp3", "snd_train2.mp3", "snd_train2.mp3", "snd_train3.mp3", "snd_train3.mp3", nullptr,
};

// Depths in the world layer.
constexpr int kSkyZ = 0;
// Depths 1 and 2 belong to the ground strips, and makeAnimal puts its animals at the same depths,
// so birds pass in front of both lanes.
constexpr int kBirdZ = 3;
// This depth doubles as a state: onTouchBegan skips a character that has it, so no other character
// may be placed at this depth.
constexpr int kBoardingZ = 4;
constexpr int kTrainZ = 5;

// The last character id that is an animal; birds carry their id + 20.
constexpr int kLastAnimalTag = 20;

Util& util() { return *Util::getInstance(); }

}  // namespace

engine::Scene* GameTrain::createScene() { return createJobScene<GameTrain>(); }

// --- Set-up and caches

bool GameTrain::init() {
  itemScaleIndex = 1;
  itemSlotCount = kSeats;
  if (!GameScene::init()) return false;

  winSize = engine::Director::getInstance()->getWinSize();
  GameRandom::seedFromClock();
  worldLayer = engine::Layer::create();
  addChild(worldLayer);
  installTouchListener();

  heroIdx = util().heroIdx;
  // A record index the face list does not hold keeps the faces as they are.
  if (heroIdx >= 0 && heroIdx < static_cast<int>(util().idxVector.size())) {
    engine::log("Util::getInstance()->idxVector.at(heroIdx) === %d", util().idxVector[heroIdx]->id);
    Util::makeFaceData(util().idxVector[heroIdx].get());
  } else {
    engine::log("GameTrain: no face record %d", heroIdx);
  }

  // makeBird and makeAnimal find their pictures and animations by name in the shared caches, so
  // these are filled before play can begin.
  addCache();
  initOpeningScene(nullptr);
  scheduleGameSchedule();
  return true;
}

void GameTrain::addCache() {
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(gamePath + "data_item.plist", gamePath + "data_item.png");
  frames->addSpriteFramesWithFile(gamePath + "data_card.plist", gamePath + "data_card.png");

  engine::AnimationCache* animations = engine::AnimationCache::getInstance();
  for (int n = 1; n <= kBirds; ++n) {
    // Only the character number is formatted here and the frame number stays open: n = 3 gives
    // "a_3_%d.png", which then covers frames 1 and 2.
    const std::string pattern = engine::format("a_%d_", n) + "%d.png";
    animations->addAnimation(jobkit::frameAnimation(jobkit::numberedFrames(pattern.c_str(), 1, 2), 0.2f),
                             engine::format("a_animation_%d", n));
  }
  for (int n = 1; n <= kAnimals; ++n) {
    const std::string pattern = engine::format("b_%d_", n) + "%d.png";
    animations->addAnimation(jobkit::frameAnimation(jobkit::numberedFrames(pattern.c_str(), 1, 2), 0.5f),
                             engine::format("b_animation_%d", n));
  }
}

// --- The play's start

void GameTrain::gameBegin() {
  // initGame must come before makeBg, which places and moves the strips by the scroll widths and
  // times set there.
  initGame();
  makeBg();
  schedulePlayTimer(kCharacterSchedule, 1.0f, [this](float dt) { characterSchedule(dt); });
  playEffect(gamePath + "narr_01.mp3", false);
  soundTurn = -1;
  makeRepeatSound();
}

void GameTrain::initGame() {
  characters.clear();
  birdQueue.clear();
  animalQueue.clear();
  passengers = 0;
  arrivals = 0;
  // A marker is due on the tick that finds 5 here. Starting from 0 to 4, the first one falls on
  // tick 6 at the latest and tick 2 at the earliest.
  markerStep = std::rand() % 5;
  std::vector<int> birds, animals;
  for (int id = 1; id <= kBirds; ++id) birds.push_back(id);
  for (int id = 1; id <= kAnimals; ++id) animals.push_back(id);
  GameRandom::shuffle(birds);
  GameRandom::shuffle(animals);
  birdQueue.assign(birds.begin(), birds.end());
  animalQueue.assign(animals.begin(), animals.end());
  for (float& seconds : scrollTime) seconds = 7.5f;
  engine::Texture2D* sky = engine::TextureCache::getInstance()->addImage(gamePath + "a_baak.jpg");
  scrollWidth[0] = sky ? sky->getContentSize().width : 0;
  scrollWidth[1] = 1536;
  scrollWidth[2] = 2048;
}

void GameTrain::makeBg() {
  worldLayer->removeAllChildren();
  const float h = winSize.height;

  // The sky: two pictures side by side, scrolled by one width and set back.
  auto* sky = engine::ParallaxNode::create();
  for (int i = 0; i < 2; ++i) {
    auto* picture = engine::Sprite::create(gamePath + "a_baak.jpg");
    picture->setAnchorPoint(Vec2(0, 0));
    picture->setTag(i + 1);
    sky->addChild(picture, 0, Vec2(1, 1), Vec2(scrollWidth[0] * static_cast<float>(i), 0));
  }
  sky->setAnchorPoint(Vec2(0, 0));
  sky->setPosition(0, 0);
  worldLayer->addChild(sky, kSkyZ);
  // MoveBy is relative, so without the callback each round would carry the strip further left
  // until it was gone. After one width the second picture stands where the first began, so the
  // jump back does not show.
  sky->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::MoveBy::create(scrollTime[0], Vec2(-scrollWidth[0], 0)),
      jobkit::callWithNode([this](engine::Node* strip) { bgChange(strip); }), nullptr)));

  // The far (1) and the near (2) ground: four tiles, scrolled by two.
  for (int n = 1; n <= 2; ++n) {
    auto* ground = engine::ParallaxNode::create();
    constexpr int kTileTags[] = {1, 3, 2, 4};
    // Tiles three and four repeat one and two, so the view looks the same after two tiles have
    // passed. The loop is seamless only while scrollWidth[n] equals two tile widths.
    constexpr int kTilePictures[] = {1, 2, 1, 2};
    float w = 0;
    for (int i = 0; i < 4; ++i) {
      auto* tile = engine::Sprite::create(gamePath + engine::format("b_babk_%d_", n) +
                                          engine::format("%d.png", kTilePictures[i]));
      tile->setAnchorPoint(Vec2(0, 0));
      tile->setTag(kTileTags[i]);
      if (i == 0) w = tile->getContentSize().width;
      ground->addChild(tile, 0, Vec2(1, 1), Vec2(w * static_cast<float>(i), 0));
    }
    ground->setAnchorPoint(Vec2(0, 0));
    ground->setPosition(0, 0);
    worldLayer->addChild(ground, n);
    // The 7.5 seconds here and scrollTime[n], from which makeAnimal works out its speed, must stay
    // equal, or animals would slide over the ground.
    ground->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(7.5f, Vec2(-scrollWidth[n], 0)),
        jobkit::callWithNode([this](engine::Node* strip) { bgChange2(strip); }), nullptr)));
    // bgChange sets back only x and keeps y, so this lowering of the far strip lasts through every
    // round.
    if (n == 1) ground->setPositionY(-30);
  }

  trainLayer = engine::Layer::create();
  trainLayer->setAnchorPoint(Vec2(0.5f, 0));
  worldLayer->addChild(trainLayer, kTrainZ);

  engineer = engine::SkeletonAnimation::createWithJsonFile(gamePath + "engineer_b.json",
                                                           gamePath + "engineer_b.atlas", 1);
  engineer->setAnchorPoint(Vec2(0.5f, 0.5f));
  engineer->setPosition(517, h - 487);
  trainLayer->addChild(engineer, 1);
  engineer->setToSetupPose();
  engineer->setAnimation(0, "1", true);
  // The skeleton's events choose which of the hero's face pictures it wears.
  engine::SkeletonAnimation* skeleton = engineer;
  // The skeleton holds this listener, so it captures a plain pointer: a counted reference would
  // make the skeleton keep itself alive.
  engineer->setEventListener([this, skeleton](int, const engine::SkeletonEvent& event) {
    Util::changeSpineFace(skeleton, heroIdx, event.intValue, "face0_0");
  });
}

// The strips' pictures sit at fixed offsets in them: setting a strip back puts them back.
void GameTrain::bgChange(engine::Node* strip) { strip->setPosition(0, strip->getPositionY()); }

void GameTrain::bgChange2(engine::Node* strip) { bgChange(strip); }

// --- The characters

void GameTrain::characterSchedule(float) {
  bool marked = false;
  if (markerStep == 5) {
    marked = true;
    // After a marked turn the count restarts at 0 to 2, so the next marked turn comes 4 to 6 ticks
    // later. The turn is used up even if the chosen queue is empty and nobody appears.
    markerStep = std::rand() % 3;
  } else {
    ++markerStep;
  }
  // Five draws in six bring an animal and one a bird.
  if (std::rand() % 6 != 0) {
    makeAnimal(marked);
  } else {
    makeBird(marked);
  }
}

void GameTrain::makeBird(bool marked) {
  // Ids out on screen are missing from the queue, so the same bird is not shown twice at once;
  // with none left the tick passes without a bird.
  if (birdQueue.empty()) return;
  const float y = winSize.height - 150 - 20.0f * static_cast<float>(std::rand() % 10);
  const int id = birdQueue.front();
  birdQueue.pop_front();

  auto* bird = engine::Sprite::createWithSpriteFrameName(engine::format("a_%d_1.png", id));
  bird->setAnchorPoint(Vec2(0.5f, 0.5f));
  bird->setPosition(0, y);
  // The offset keeps birds and animals apart in one tag: bird 2 carries 22, and removeCharacter
  // takes the 20 off again.
  bird->setTag(id + kLastAnimalTag);
  worldLayer->addChild(bird, kBirdZ);
  characters.emplace_back(bird);
  if (const char* sound = kBirdSounds[id - 1]) playEffect(gamePath + sound, false);
  jobkit::animateForever(bird, engine::format("a_animation_%d", id));
  bird->runAction(engine::Sequence::create(
      engine::MoveTo::create(3.0f + static_cast<float>(std::rand() % 3), Vec2(winSize.width + 150, y)),
      jobkit::callWithNode([this](engine::Node* node) { removeCharacter(node); }), nullptr));
  if (marked) placeMarker(bird, 15);
}

void GameTrain::makeAnimal(bool marked) {
  if (animalQueue.empty()) return;
  const float lanes[2] = {375.0f + static_cast<float>(std::rand() % 20), 225.0f + static_cast<float>(std::rand() % 20)};
  const int lane = std::rand() % 2;
  const int id = animalQueue.front();
  animalQueue.pop_front();

  auto* animal = engine::Sprite::createWithSpriteFrameName(engine::format("b_%d_1.png", id));
  animal->setAnchorPoint(Vec2(0.5f, 0.5f));
  animal->setPosition(winSize.width, lanes[lane]);
  animal->setScale(lane == 0 ? 0.9f : 1.0f);
  animal->setTag(id);
  worldLayer->addChild(animal, lane + 1);
  characters.emplace_back(animal);
  jobkit::animateForever(animal, engine::format("b_animation_%d", id));
  // It keeps pace with the ground it walks on.
  const float speed = scrollWidth[lane + 1] / scrollTime[lane + 1];
  const float distance = winSize.width + 150;
  animal->runAction(engine::Sequence::create(
      engine::MoveBy::create(distance / speed, Vec2(-distance, 0)),
      jobkit::callWithNode([this](engine::Node* node) { removeCharacter(node); }), nullptr));
  if (marked) placeMarker(animal, 10);
}

// The marker is a child, so it travels with its character, and its mere presence is what makes
// onTouchBegan accept the tap. Its place is in the character's own unscaled space, hence the
// content size.
void GameTrain::placeMarker(engine::Sprite* character, float above) {
  auto* marker = engine::Sprite::createWithSpriteFrameName("e_1.png");
  marker->setAnchorPoint(Vec2(0.5f, 0.5f));
  const engine::Size& frame = character->getContentSize();
  marker->setPosition(frame.width / 2, frame.height + above);
  character->addChild(marker, 0, kMarkerTag);
}

void GameTrain::removeCharacter(engine::Node* node) {
  // Erasing the list entry and leaving the parent both drop references; this one keeps the node
  // alive until the function ends.
  engine::RefPtr<engine::Node> keep(node);
  const int tag = node->getTag();
  if (tag <= kLastAnimalTag) {
    // Going to the back lets the ids already waiting come first.
    animalQueue.push_back(tag);
  } else {
    birdQueue.push_back(tag - kLastAnimalTag);
  }
  characters.erase(std::remove_if(characters.begin(), characters.end(),
                                  [node](const engine::RefPtr<engine::Sprite>& c) { return c.get() == node; }),
                   characters.end());
  node->removeFromParent();
}

void GameTrain::removeX(engine::Node* node) { node->removeFromParent(); }

// --- Touch

bool GameTrain::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // A ninth tap would read past the end of kSeatPlaces, so input stops as soon as all seats are
  // given out, even with passengers still in flight.
  if (passengers >= kSeats) return false;
  const Vec2 at = touch->getLocation();
  for (const engine::RefPtr<engine::Sprite>& held : characters) {
    engine::Sprite* character = held.get();
    // A passenger on its way to its seat is out of reach.
    if (character->getLocalZOrder() == kBoardingZ) continue;
    if (!character->getBoundingBox().containsPoint(at)) continue;
    if (character->getChildByTag(kMarkerTag)) {
      playEffect("sound/game_base_2.mp3", false);
      // While a cross is showing, for one second, further taps on that character do nothing, so
      // hops and crosses do not pile up.
      enterTrain(character);
    } else if (!character->getChildByTag(kCrossTag)) {
      playEffect("sound/game_base_6.mp3", false);
      character->runAction(engine::EaseBounceIn::create(engine::JumpBy::create(0.5f, Vec2(), 20, 1)));
      auto* cross = engine::Sprite::createWithSpriteFrameName("x.png");
      cross->setAnchorPoint(Vec2(0.5f, 0.5f));
      cross->setScale(0.3f);
      const engine::Size& frame = character->getContentSize();
      cross->setPosition(frame.width / 2, frame.height / 2);
      character->addChild(cross, 0, kCrossTag);
      cross->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 0.4f), engine::ScaleTo::create(0.5f, 0.3f),
                                                jobkit::callWithNode([this](engine::Node* n) { removeX(n); }),
                                                nullptr));
    }
    // One tap serves one character, the earliest in the list where several overlap.
    break;
  }
  return true;
}

// --- Passengers

void GameTrain::enterTrain(engine::Sprite* character) {
  // The seat index is the count before this passenger: the first gets {70, 518}, which is y = 250
  // in a window 768 high.
  const Vec2 seat(kSeatPlaces[passengers][0], winSize.height - kSeatPlaces[passengers][1]);
  character->removeChildByTag(kMarkerTag, true);
  character->setAnchorPoint(Vec2(0.5f, 0.5f));
  character->setScale(1);
  // This also cancels the walk's closing removeCharacter call, which would otherwise put a boarded
  // id back in its queue.
  character->stopAllActions();
  worldLayer->reorderChild(character, kBoardingZ);

  const Vec2 from = character->getPosition();
  // Flight time is the straight distance at 500 units a second, so 600 units take 1.2 seconds.
  const float t = from.distance(seat) / 500;
  engine::BezierConfig curve{seat, Vec2(winSize.width / 2, from.y), Vec2(winSize.width / 2, from.y)};
  // The curve sets the place and the hop rides on it, so the curve runs first.
  character->runAction(engine::Sequence::create(
      engine::BezierTo::create(t, curve), jobkit::callWithNode([this](engine::Node* n) { cardAnimation(n); }),
      nullptr));
  character->runAction(engine::JumpBy::create(0.2f * t, Vec2(), 50, 1));
  // The train bounces as the passenger arrives.
  trainLayer->runAction(engine::Sequence::create(jobkit::delay(t), engine::JumpTo::create(0.5f, Vec2(), 20, 1),
                                                 nullptr));
  // Counting at the tap rather than on arrival gives a second passenger tapped during this flight
  // the next seat.
  ++passengers;
}

void GameTrain::cardAnimation(engine::Node* node) {
  engine::RefPtr<engine::Node> keep(node);
  const int tag = node->getTag();
  // The position is converted between the layers before the node goes, so the card appears where
  // the passenger was even if the train is in mid-bounce.
  const Vec2 at = trainLayer->convertToNodeSpace(worldLayer->convertToWorldSpace(node->getPosition()));
  characters.erase(std::remove_if(characters.begin(), characters.end(),
                                  [node](const engine::RefPtr<engine::Sprite>& c) { return c.get() == node; }),
                   characters.end());
  node->removeFromParent();

  // The tag picks both pictures for birds and animals alike: bird 2, tagged 22, becomes "c_22.png"
  // and its popup shows "22.png".
  auto* card = engine::Sprite::createWithSpriteFrameName(engine::format("c_%d.png", tag));
  card->setAnchorPoint(Vec2(0.5f, 0));
  card->setPosition(at);
  trainLayer->addChild(card, 0);
  card->runAction(engine::RepeatForever::create(engine::JumpBy::create(0.5f, Vec2(), 5, 1)));
  showGetItemPopup(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(engine::format("%d.png", tag)), 0);

  // Taps count the passengers, arrivals end the play: the eighth to arrive, once.
  if (++arrivals == kSeats) {
    isPlayBlocked = true;
    runAction(jobkit::later(2.5f, [this] { endGame(); }));
  }
}

void GameTrain::makeRepeatSound() {
  // Each call books the next one, so returning here ends the chain for good; that happens once the
  // last seat is taken or play is blocked.
  if (passengers >= kSeats || isPlayBlocked) return;
  if (soundTurn == 0) playEffect(gamePath + "snd_train4.mp3", false);
  // The turn starts at -1, so the first call skips the extra sound. It plays on the second call,
  // then on every fourth: about 3, 15 and 27 seconds in.
  soundTurn = soundTurn < 3 ? soundTurn + 1 : 0;
  soundId = sound::playEffect(gamePath + "snd_train5.mp3", false, 1.0f);
  runAction(jobkit::later(3, [this] { makeRepeatSound(); }));
}

void GameTrain::endGame() {
  // New characters keep coming during the wait after the last arrival and stop only here.
  unschedule(kCharacterSchedule);
  initEndingScene();
}
