/*
 * Runs a delivery play: houses scroll past a truck that keeps its place, and the player loads the
 * gift each sign asks for. makeHouse takes a character from characterQueue and sends its house
 * across the window; checkGift compares the loaded gift with a sign that reaches the truck and
 * calls deliver on a match, pauseAllAnimation otherwise. A house that has left gives its character
 * back to the queue unless it was served, so the play lasts until all are served. Tags carry the
 * data: the loaded gift, and a house's character and wish.
 */
#include "games/GameDelivery.h"

#include <algorithm>
#include <string>

#include "common/GameRandom.h"
#include "common/Util.h"
#include "engine/engine.h"
#include "framework/JobKit.h"

namespace {

using engine::Vec2;

// Gift buttons 1..4, left to right, y counted down from the window's top.
constexpr float kGiftButtonX[GameDelivery::kGiftCount] = {193, 398, 605, 812};

// The truck's hops: after a delivery, and a bigger one with a tilt after the tenth.
constexpr float kDeliveryJumpHeights[] = {100, 20, 5};
// The hops follow one another, so a normal delivery's jump lasts 0.6 + 0.3 + 0.1 = 1 second.
constexpr float kDeliveryJumpTimes[] = {0.6f, 0.3f, 0.1f};
constexpr float kLastJumpHeights[] = {200, 50, 10};
// Their sum, 1.2 seconds, is also the time deliver keeps the truck tilted.
constexpr float kLastJumpTimes[] = {0.7f, 0.3f, 0.2f};

// The one speed control of the scroll and of each house.
constexpr int kSpeedTag = 0;

const char* const kCheckGift = "checkGift";
const char* const kMakeHouse = "makeHouse";
const char* const kHeadSlot = "source/3_5_head";

// setSpeedFactor finds the control again by this tag, so a move that should follow the play's
// speed has to be wrapped here before it is run.
engine::Speed* underSpeed(engine::ActionInterval* action, float factor) {
  engine::Speed* control = engine::Speed::create(action, factor);
  control->setTag(kSpeedTag);
  return control;
}

}  // namespace

engine::Scene* GameDelivery::createScene() { return createJobScene<GameDelivery>(); }

// --- Set-up and caches

bool GameDelivery::init() {
  itemScaleIndex = 1;
  itemSlotCount = 10;
  if (!GameScene::init()) return false;

  winSize = engine::Director::getInstance()->getWinSize();
  playLayer = nullptr;
  giftMenu = nullptr;
  // Serves two purposes: the seconds in which the scroll covers one picture width, and, halved,
  // the time between houses. At speed 1 that is a house every 3.25 seconds.
  houseInterval = 6.5f;
  GameRandom::seedFromClock();
  installTouchListener();
  heroFaceIndex = Util::getInstance()->heroIdx;
  addCache();
  initOpeningScene(nullptr);
  scheduleGameSchedule();
  return true;
}

void GameDelivery::addCache() {
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(gamePath + "data_item.plist", gamePath + "data_item.png");
  frames->addSpriteFramesWithFile(gamePath + "data_card.plist", gamePath + "data_card.png");

  engine::AnimationCache* animations = engine::AnimationCache::getInstance();
  for (int c = 1; c <= kCharacterCount; ++c) {
    std::vector<std::string> names = {engine::format("1_%d.png", c), engine::format("1_%d_%d.png", c, 2)};
    animations->addAnimation(jobkit::frameAnimation(names, 0.5f), engine::format("animation_%d", c));
  }
}

// --- The play's start

void GameDelivery::initGame() {
  delivered = 0;
  characterQueue.clear();
  houses.clear();
  mismatchLock = false;
  giftLocked = false;
  // From here on a character is either waiting in the queue, riding on a house or served, never
  // two of these at once. That is what lets the number of deliveries decide the end of the play.
  for (int c = 1; c <= kCharacterCount; ++c) characterQueue.push_back(c);
  GameRandom::shuffle(characterQueue);
}

// The timers start last, because their callbacks use the layer and the sprites that makeBg
// creates.
void GameDelivery::gameBegin() {
  initGame();
  makeBg();
  schedulePlayTimer(kCheckGift, 0.1f, [this](float dt) { checkGift(dt); });
  scheduleHouses(houseInterval * 0.5f);
  playEffect(gamePath + "narr_01.mp3", false);
}

void GameDelivery::makeBg() {
  // On a replay the old layer goes with its sprites, and the raw pointers into it are replaced
  // below.
  if (playLayer) playLayer->removeFromParent();
  playLayer = engine::Layer::create();
  addChild(playLayer);
  const float h = winSize.height;

  auto* road = engine::Sprite::create(gamePath + "3_1.png");
  road->setPosition(158, h - 448.5f);
  playLayer->addChild(road, 2);

  // The carrier stays at the origin, so the truck's place is the play's.
  truckCarrier = engine::Node::create();
  playLayer->addChild(truckCarrier, 2);
  truck = engine::SkeletonAnimation::createWithJsonFile(gamePath + "job_delivery.json", gamePath + "job_delivery.atlas",
                                                        1);
  truck->setAnchorPoint(Vec2(0.5f, 0));
  truck->setPosition(168, h - 340);
  truck->setToSetupPose();
  truck->setAnimation(0, "1", true);
  truckCarrier->addChild(truck);
  Util::changeSpineFace(truck, heroFaceIndex, 0, kHeadSlot);

  giftSprite = engine::Sprite::create();
  giftSprite->setPosition(101, h - 371);
  // Tag 0 means that no gift is loaded; checkGift then leaves the houses alone.
  giftSprite->setTag(0);
  playLayer->addChild(giftSprite, 2);
  giftSprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::MoveBy::create(0.3333f, Vec2(0, 5)), engine::MoveBy::create(0.3333f, Vec2(0, -5)), nullptr)));

  scroll = engine::Node::create();
  auto* first = jobkit::backdrop(engine::Sprite::create(gamePath + "bg.jpg"));
  auto* second = jobkit::backdrop(engine::Sprite::create(gamePath + "bg.jpg"));
  first->setAnchorPoint(Vec2(0, 0));
  second->setAnchorPoint(Vec2(0, 0));
  first->setPosition(0, 0);
  // The second copy begins where the first ends, so the pair can move left by one width without a
  // gap. bgChange then sets it back to 0, which shows the same view as the end of the move.
  second->setPosition(first->getContentSize().width, 0);
  scroll->addChild(first);
  scroll->addChild(second);
  scroll->setPosition(0, 0);
  playLayer->addChild(scroll, 0);
  // Points per second, cut to a whole number: a picture 1024 wide gives 1024 / 6.5 = 157.
  // makeHouse times its houses with it so that they keep pace with the scroll.
  scrollSpeed = static_cast<int>(first->getContentSize().width / houseInterval);
  speed = 1.0f;
  scroll->runAction(underSpeed(
      engine::RepeatForever::create(engine::Sequence::create(
          engine::MoveBy::create(houseInterval, Vec2(-second->getContentSize().width, 0)),
          jobkit::callWithNode([this](engine::Node* node) { bgChange(node); }), nullptr)),
      speed));

  auto* bar = engine::Sprite::createWithSpriteFrameName("5_1.png");
  bar->setPosition(507, h - 549);
  playLayer->addChild(bar, 0);

  std::vector<engine::MenuItem*> buttons;
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  for (int i = 1; i <= kGiftCount; ++i) {
    const std::string normal = engine::format("%d_1.png", 5 + i);
    const std::string pressed = engine::format("%d_2.png", 5 + i);
    // The loaded gift's button is disabled and keeps its pressed look.
    auto* button = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrame(frames->getSpriteFrameByName(normal)),
        engine::Sprite::createWithSpriteFrame(frames->getSpriteFrameByName(pressed)),
        engine::Sprite::createWithSpriteFrame(frames->getSpriteFrameByName(pressed)),
        [this](engine::Ref* sender) { onClickGift(sender); });
    button->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setPosition(kGiftButtonX[i - 1], h - 545);
    // The tag is the gift's number, the same one the signs use; 0 stays free for "nothing loaded".
    button->setTag(i);
    button->setScale(0.8f);
    buttons.push_back(button);
  }
  giftMenu = engine::Menu::createWithArray(buttons);
  giftMenu->setPosition(0, 0);
  playLayer->addChild(giftMenu);
}

// --- Houses

void GameDelivery::scheduleHouses(float period) {
  // The old timer goes first, so a new period replaces it instead of running beside it.
  unschedule(kMakeHouse);
  schedulePlayTimer(kMakeHouse, period, [this](float dt) { makeHouse(dt); });
}

void GameDelivery::makeHouse(float) {
  // The queue is empty when the characters not yet served are all on houses. The timer keeps
  // running and tries again at its next turn.
  if (!playRunning() || characterQueue.empty()) return;
  const int c = characterQueue.front();
  characterQueue.pop_front();
  const int w = GameRandom::draw(4) + 1;

  auto* house = engine::Sprite::createWithSpriteFrameName(engine::format("1_%d.png", c));
  house->setAnchorPoint(Vec2(0, 0.5f));
  const float houseWidth = house->getContentSize().width;
  // A house as wide as the window has no room to vary: draw() gives 0 then.
  const float startX = winSize.width + GameRandom::draw(static_cast<int>(winSize.width - houseWidth));
  const float y = winSize.height - 222;
  house->setPosition(startX, y);
  // One number holds both values: character 7 asking for gift 3 gives 7003, from which / 1000
  // returns 7 and % 1000 returns 3.
  house->setTag(c * 1000 + w);
  playLayer->addChild(house);
  jobkit::animateForever(house, engine::format("animation_%d", c));
  houses.push_back(house);

  // The way from startX to -houseWidth is startX + houseWidth long: 1200 + 300 points at 157 a
  // second take about 9.6 seconds. std::max keeps the divisor above 0.
  const float seconds = (startX + houseWidth) / static_cast<float>(std::max(scrollSpeed, 1));
  house->runAction(underSpeed(engine::Sequence::create(engine::MoveTo::create(seconds, Vec2(-houseWidth, y)),
                                                       jobkit::callWithNode([this](engine::Node* node) {
                                                         removeNode(node);
                                                       }),
                                                       nullptr),
                              speed));

  auto* sign = engine::Sprite::createWithSpriteFrameName(engine::format("2_%d.png", w));
  // The sign's bottom right corner lies on that of the house; checkGift relies on this to work out
  // where the sign begins.
  sign->setAnchorPoint(Vec2(1, 0));
  sign->setPosition(houseWidth, 0);
  house->addChild(sign, 0, 0);
}

void GameDelivery::removeNode(engine::Node* house) {
  // The call comes from the house's own action. This reference keeps the house alive while the
  // list and the parent give theirs up, as its tag is still read in between.
  engine::RefPtr<engine::Node> keep(house);
  houses.erase(std::remove_if(houses.begin(), houses.end(),
                              [house](const engine::RefPtr<engine::Sprite>& h) { return h.get() == house; }),
               houses.end());
  // An unserved or missed character comes back at the end of the queue.
  if (house->getTag() != kServedTag) characterQueue.push_back(house->getTag() / 1000);
  house->removeFromParent();
}

void GameDelivery::bgChange(engine::Node* node) {
  node->setPositionX(0);
  const auto& copies = node->getChildren();
  if (copies.size() < 2) return;
  copies[0]->setPositionX(0);
  copies[1]->setPositionX(copies[0]->getContentSize().width);
}

// Scroll and houses change together, or the houses would slide against the street. Houses made
// later start with the stored speed.
void GameDelivery::setSpeedFactor(float factor) {
  speed = factor;
  if (scroll)
    if (auto* control = dynamic_cast<engine::Speed*>(scroll->getActionByTag(kSpeedTag))) control->setSpeed(factor);
  for (const auto& house : houses)
    if (auto* control = dynamic_cast<engine::Speed*>(house->getActionByTag(kSpeedTag))) control->setSpeed(factor);
}

// --- Gifts

void GameDelivery::onClickGift(engine::Ref* sender) {
  auto* button = static_cast<engine::MenuItem*>(sender);
  // Clicks do nothing during a pause, during the freeze after a wrong gift, and on the gift
  // already loaded.
  if (isPaused || giftLocked || button->getTag() == giftSprite->getTag()) return;
  playEffect("sound/ui_base_2.mp3", false);

  const int gift = button->getTag();
  giftSprite->setOpacity(255);
  // Ends the idle bobbing, or the pop of an earlier gift. Either may stop halfway, so scale and
  // position are set afresh below.
  giftSprite->stopAllActions();
  giftSprite->setScale(0);
  giftSprite->setPosition(101, visibleSize.height - 371);
  giftSprite->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.3f, 1), 0.3f));
  giftSprite->runAction(engine::JumpBy::create(0.5f, Vec2(0, 0), 20, 1));
  giftSprite->setTag(gift);
  giftSprite->setSpriteFrame(engine::format("4_%d.png", gift));

  // All buttons are released before the chosen one is pressed; the other way round, this loop
  // would undo it.
  for (int i = 1; i <= kGiftCount; ++i) showButtonUnpressed(giftButton(i));
  button->setEnabled(false);
  button->selected();
  button->setScale(1.0f);
}

void GameDelivery::showButtonUnpressed(engine::MenuItem* button) {
  if (!button) return;
  button->unselected();
  button->setEnabled(true);
  button->setScale(0.8f);
}

engine::MenuItem* GameDelivery::giftButton(int gift) const {
  return giftMenu ? dynamic_cast<engine::MenuItem*>(giftMenu->getChildByTag(gift)) : nullptr;
}

void GameDelivery::checkGift(float) {
  if (!playRunning()) return;
  if (delivered >= kCharacterCount) {
    unschedule(kCheckGift);
    return;
  }
  if (giftSprite->getTag() == 0) return;

  const engine::Rect giftBox = giftSprite->getBoundingBox();
  // Houses are checked in the order they were made, and the first one whose sign has reached the
  // gift settles this pass.
  for (size_t i = 0; i < houses.size(); ++i) {
    engine::Sprite* house = houses[i].get();
    // A served or missed house hides the houses behind it.
    if (house->getTag() == kServedTag || house->getOpacity() == kMissedOpacity) return;
    engine::Node* sign = house->getChildByTag(0);
    const float signWidth = sign ? sign->getContentSize().width : 0;
    const engine::Size& size = house->getContentSize();
    // The bottom left corner of the sign: a house 300 wide at x -120 with a sign 80 wide gives
    // -120 + 300 - 80 = 100, close to the gift's x of 101.
    const Vec2 corner(house->getPositionX() + size.width - signWidth, house->getPositionY() - size.height / 2);
    if (!giftBox.containsPoint(corner)) {
      // The lock set by a mismatch opens only when a pass gets to the last house without finding a
      // sign at the gift, so one wrong gift isn't counted twice.
      if (i + 1 == houses.size()) mismatchLock = false;
      continue;
    }
    if (mismatchLock) return;
    if (house->getTag() % 1000 == giftSprite->getTag()) {
      deliver(house);
    } else {
      // The opacity alone marks a missed house. Its tag stays as it was, so removeNode can still
      // read the character and queue it again.
      house->setOpacity(kMissedOpacity);
      pauseAllAnimation();
    }
    return;
  }
}

void GameDelivery::deliver(engine::Sprite* house) {
  // Both numbers are read now because the tags they come from are overwritten below. The gift
  // sprite is only hidden and stays for the next gift, while a copy of its picture flies off.
  const int gift = giftSprite->getTag();
  const int c = house->getTag() / 1000;

  auto* flying = engine::Sprite::createWithSpriteFrame(giftSprite->getSpriteFrame());
  flying->setPosition(giftSprite->getPosition());
  playLayer->addChild(flying);
  flying->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::FadeOut::create(0.5f), engine::MoveBy::create(0.5f, Vec2(0, 200)), nullptr),
      jobkit::callWithNode([this](engine::Node* node) { removeSprite(node); }), nullptr));

  giftSprite->setOpacity(0);
  giftSprite->setTag(0);
  showButtonUnpressed(giftButton(gift));

  changeFace(1);
  ++delivered;
  house->setTag(kServedTag);
  showGetItemPopup(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(engine::format("%d.png", c)), 0);
  playEffect(gamePath + engine::format("snd_char%d.mp3", c), false);

  if (delivered == kCharacterCount) {
    houseInterval = 6.5f;
    setSpeedFactor(1.0f);
    truck->setRotation(-20);
    jumpTruck(kLastJumpHeights, kLastJumpTimes);
    truck->runAction(engine::Sequence::create(engine::DelayTime::create(kLastJumpTimes[0] + kLastJumpTimes[1] +
                                                                        kLastJumpTimes[2]),
                                              engine::RotateTo::create(0, 0), nullptr));
    runAction(jobkit::later(3, [this] { endGame(); }));
    return;
  }
  // Each delivery adds 0.2 until the factor reaches 2, and the houses come closer together to
  // match: after the first one, 6.5 / 1.2 * 0.5 gives a house about every 2.7 seconds.
  if (speed < 2.0f) setSpeedFactor(speed + 0.2f);
  scheduleHouses(houseInterval * (1 / speed) * 0.5f);
  jumpTruck(kDeliveryJumpHeights, kDeliveryJumpTimes);
}

// --- The truck

void GameDelivery::jumpTruck(const float (&heights)[3], const float (&durations)[3]) {
  std::vector<engine::FiniteTimeAction*> hops;
  // A jump with no offset lands where it began, so the hops leave the truck in its place.
  for (int i = 0; i < 3; ++i) hops.push_back(engine::JumpBy::create(durations[i], Vec2(0, 0), heights[i], 1));
  truck->runAction(engine::Sequence::create(hops));
}

void GameDelivery::changeFace(int n) {
  Util::changeSpineFace(truck, heroFaceIndex, n, kHeadSlot);
  // Face 1 takes itself back after a second; face 2 is taken back by resumeAllAnimation.
  if (n == 1) runAction(jobkit::later(1, [this] { changeFace(0); }));
}

// Freezes the play for two seconds after a wrong gift. The moving nodes are paused one by one and
// the scene itself is not, because the delayed call that ends the freeze runs on it. The speed
// gained so far is lost, as the factor goes back to 1.
void GameDelivery::pauseAllAnimation() {
  changeFace(2);
  playEffect("sound/game_base_6.mp3", false);
  mismatchLock = true;
  giftLocked = true;
  scroll->pause();
  setSpeedFactor(1.0f);
  unschedule(kMakeHouse);
  unschedule(kCheckGift);
  for (const auto& house : houses) house->pause();
  // The truck's animation and the moves it runs hold first; the shake then runs on its
  // carrier, which the freeze leaves going.
  truck->pause();
  giftSprite->pause();

  auto* cross = engine::Sprite::create(gamePath + "x.png");
  const engine::Size& giftSize = giftSprite->getContentSize();
  cross->setPosition(giftSize.width / 2, giftSize.height / 2);
  cross->setScale(0.5f);
  giftSprite->addChild(cross, 0, 0);

  // One round takes 4 * 0.025 = 0.1 seconds and ends where it began, so 20 rounds fill the two
  // seconds and leave the carrier at the origin.
  truckCarrier->runAction(engine::Repeat::create(
      engine::Sequence::create(engine::MoveBy::create(0.025f, Vec2(0, 1)), engine::MoveBy::create(0.025f, Vec2(0, -1)),
                               engine::MoveBy::create(0.025f, Vec2(0, -1)), engine::MoveBy::create(0.025f, Vec2(0, 1)),
                               nullptr),
      20));
  runAction(jobkit::later(2, [this] { resumeAllAnimation(); }));
}

// Brings back both timers and every node that was paused. mismatchLock stays set, since the sign
// may still be at the gift; checkGift clears it. The wrong gift stays loaded until the player
// picks another.
void GameDelivery::resumeAllAnimation() {
  giftLocked = false;
  changeFace(0);
  scroll->resume();
  schedulePlayTimer(kCheckGift, 0.1f, [this](float dt) { checkGift(dt); });
  scheduleHouses(houseInterval * 0.5f);
  for (const auto& house : houses) house->resume();
  giftSprite->resume();
  truck->resume();
  // Tag 0 is the cross that pauseAllAnimation laid over the gift.
  giftSprite->removeChildByTag(0);
}

void GameDelivery::endGame() {
  unschedule(kCheckGift);
  // This timer is still running after the last delivery, while checkGift takes its own away once
  // the count is full.
  unschedule(kMakeHouse);
  initEndingScene();
}

// --- Touch

bool GameDelivery::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
