#include "games/GameMechanic.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "common/BlingBling.h"
#include "common/GameRandom.h"
#include "common/Util.h"
#include "engine/engine.h"
#include "framework/JobKit.h"

namespace {

using engine::Vec2;
using jobkit::call;
using jobkit::delay;
using jobkit::later;

// Positions below count y down from the window's top, as the step pictures are drawn.
struct Place {
  float x, y;
};

// Step 1: the marks the inspection finds, "1_3_%d.png" from 4, and when each appears.
struct Mark {
  float x, y, after;
};
constexpr Mark kMarks[] = {
    {381, 199, 0.8f}, {352, 313, 1.0f}, {666, 200, 1.2f}, {480, 191, 1.4f}, {566, 298, 1.6f},
};

// Step 2: the dirt spots "2_1_%d.png" from 1, and the bolts.
constexpr Place kSpotPlaces[GameMechanic::kDirtSpots] = {
    {220, 274}, {341, 366}, {549, 318}, {409, 509}, {838, 236}, {768, 422}, {853, 480},
};
constexpr Place kBoltPlaces[GameMechanic::kBolts] = {
    {176, 63}, {607, 63}, {937, 48}, {151, 202}, {607, 202}, {777, 313}, {974, 227},
};

// Step 4, by wheel k: the old wheel, its hub, the spare tyre's and the marker's x on the
// rack, where the fitted tyre sits, and the nut hint below it.
struct WheelPlaces {
  const char* oldWheel;
  Place wheel;
  Place hub;
  float spareX;
  float markerX;
  Place fitted;
  Place hint;
};
constexpr WheelPlaces kWheels[] = {
    {"4_1_1.png", {234, 314}, {237, 310}, 418, 297, {237, 309}, {240, 536}},
    {"4_2_1.png", {801, 311}, {806, 310}, 602, 722, {805, 309}, {807, 536}},
};
// A fitted tyre settles: each offset in a shuffled order, twice.
constexpr Place kSettleOffsets[] = {
    {-5, -5}, {-5, 0}, {-5, 5}, {0, -5}, {0, 5}, {5, -5}, {5, 0}, {5, 5},
};

// Tags on a step's picture.
enum PictureTag {
  // Step 1
  kLiftButtonTag = 0,  // the hint on it is its own child, tag 0
  kHeadTag = 1,
  kBeamTag = 2,
  // Step 2: a dirt spot counts down from 100 to 80; a bolt is 0 until used, then 1.
  kRestingClothTag = 0,
  kClothInHandTag = 1,
  kSpannerTag = 2,
  kSpotFresh = 100,
  kSpotClean = 80,
  // Step 3: the gauge fill; the can's tag is the animation it plays.
  kGaugeFillTag = 0,
  // Step 4: wheels and hubs 0 free, 1 done, a turned hub -1; spare tyres 400 + k waiting,
  // 600 used; the dragged tyre 777 while dragged, 666 otherwise.
  kFree = 0,
  kDone = 1,
  kTurned = -1,
  kNutHintTag = 10,  // + k
  kSpareWaiting = 400,
  kSpareLast = 501,
  kSpareUsed = 600,
  kRackTag = 654,
  kMarkerTag = 655,  // + k
  kTyreIdle = 666,
  kTyreDragged = 777,
  // Step 5: a foam counts down from 1200; it is rinsed below 1150.
  kDirtTag = 1,
  kRestingSpongeTag = 2,
  kSpongeInHandTag = 3,
  kHoseTag = 4,
  kFoamFresh = 1200,
  kFoamRinsing = 1149,
};

// A touch's phases, as the play receives them.
enum TouchPhase { kTouchBegan = 0, kTouchMoved = 1, kTouchEnded = 2 };

// Step 4's modes, in the order the child goes through them.
enum WheelsMode {
  kWheelsOff = 1,  // tapping each old wheel takes it off
  kFitTyres = 2,   // each spare tyre is dragged onto its hub
  kTurnNuts = 3,   // circling each wheel turns it a full turn
};

// Step 4's codes for the dispatcher.
enum WheelsCode {
  kWheelDropped = 41,  // an old wheel has fallen off, n = its index
  kRackGoesDown = 42,  // both tyres fitted
  kWheelTurned = 43,   // a wheel turned its full turn, node = its hub, n = its index
  kWheelsDone = 44,    // both wheels turned: the step ends
  kRackComesUp = 45,   // both old wheels off
  kTyreFitted = 46,    // a spare tyre reached its hub, node = the hub, n = the tyre's index
  kTyresReady = 47,    // the rack is up: the tyres can be dragged
  kRackGone = 48,      // the rack is down: the nuts can be turned
};

// Oil can animations, numbered as its tag.
constexpr int kCanWaits = 1, kCanTilts = 2, kCanPours = 4, kCanLast = 6;

// The car calms down while the sponge is in this corner of the dirt.
const engine::Rect kCalmArea(210, 90, 290, 210);
// The oil can is held here.
const engine::Rect kOilArea(600, 70, 320, 440);

constexpr float kDegrees = 57.29578f;

// A water drop in flight: where it is and the way it heads (its rotation).
struct Drop {
  Vec2 at;
  float rotation;
};

// One frame of a drop's flight: 11 points left along its heading, falling a little more
// each frame.
Drop flown(const Drop& drop) {
  const Vec2& p = drop.at;
  const Vec2 next(p.x - 11, p.y + 11 * std::tan((drop.rotation - 90) * 0.0174533f) - 0.2f);
  return {next, -kDegrees * std::atan2(p.y - next.y, p.x - next.x) + 90};
}

// A drop that leaves through the left or bottom edge is gone.
bool dropGone(const Vec2& at) { return at.x <= 0 || at.y <= 0; }

// Aimed about 63 degrees or more from the horizontal, the hose does not spray.
bool hoseSprays(float aim) { return aim * aim < 4000; }

// Far more frames than any drop flies across the window, in case a place is not a number.
constexpr int kLongestFlight = 1000;

std::string numbered(const char* pattern, int n) { return engine::format(pattern, n); }

}  // namespace

engine::Scene* GameMechanic::createScene() { return createJobScene<GameMechanic>(); }

// --- Set-up and caches

bool GameMechanic::init() {
  itemScaleIndex = 1;
  itemSlotCount = kStepCount;
  if (!GameScene::init()) return false;

  schedulePlayTimer("moveDrops", 0, [this](float dt) { moveDrops(dt); });
  winSize = engine::Director::getInstance()->getWinSize();
  GameRandom::seedFromClock();
  installTouchListener();

  addCache();
  initGame();
  stepLayer = engine::Layer::create();
  addChild(stepLayer);
  makeStep();
  initOpeningScene(nullptr);
  // This job looks for its start once a second.
  scheduleGameSchedule(1.0f);
  return true;
}

void GameMechanic::addCache() {
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(gamePath + "data_card.plist", gamePath + "data_card.png");
  frames->addSpriteFramesWithFile(gamePath + "data_item1.plist", gamePath + "data_item1.png");
  frames->addSpriteFramesWithFile(gamePath + "data_item2.plist", gamePath + "data_item2.png");
}

void GameMechanic::initGame() {
  count = 0;
  step = 1;
  inputReady = false;
  isActing = false;
  dropsActive = false;
  clearTargets();
  clearMovables();
  stepSkeleton.reset();
  draggedTyre.reset();
}

void GameMechanic::makeBg() {
  stepLayer = jobkit::freshLayer(this, stepLayer);
  makeStep();
}

void GameMechanic::gameBegin() {
  surpriseDone = false;
  playSound("narr_01.mp3");
  runAction(later(1, [this] { playSound("snd_tired.mp3"); }));
}

engine::Sprite* GameMechanic::picture() const {
  return stepLayer ? dynamic_cast<engine::Sprite*>(stepLayer->getChildByTag(kPictureTag)) : nullptr;
}

void GameMechanic::makeStep() {
  stepLayer->removeAllChildren();
  stepSkeleton.reset();
  count = 0;

  auto* back = jobkit::backdrop(engine::Sprite::create(gamePath + numbered("%d_bg.jpg", step)));
  back->setPosition(winSize.width / 2, winSize.height / 2);
  stepLayer->addChild(back, 0, kPictureTag);

  switch (step) {
    case 1: makeInspection(); break;
    case 2: makeWiping(); break;
    case 3: makeOil(); break;
    case 4: makeWheels(); break;
    default: makeWashing(); break;
  }
  inputReady = true;
}

// Every finished step pays out its card; the next step comes 2 s later, the ending 3 s
// after the last.
void GameMechanic::stepEnd() {
  inputReady = false;
  count = 0;
  showGetItemPopup(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(numbered("%d.png", step)), step - 1);
  if (step == kStepCount) {
    runAction(later(3, [this] { endGame(); }));
  } else {
    runAction(later(2, [this] { makeStep(); }));
  }
  ++step;
}

void GameMechanic::endGame() {
  inputReady = false;
  isActing = false;
  count = 0;
  step = 1;
  clearTargets();
  clearMovables();
  stepSkeleton.reset();
  draggedTyre.reset();
  dropsActive = false;
  makeBg();
  initEndingScene();
}

// --- The dispatcher

void GameMechanic::mechanicCallBack(engine::Node* node, int code, int n) {
  switch (code) {
    case 1: headArrived(); break;
    case 2: spotClean(); break;
    case 11: stepEnd(); break;
    case 21: boltsBegin(); break;
    case 22: boltTightened(node); break;
    case 31: canFinished(); break;
    case 32: pourStops(); break;
    case 33: gaugeFull(); break;
    case kWheelDropped: wheelDropped(); break;
    case kRackGoesDown: rackDown(); break;
    case kWheelTurned: wheelTurned(node); break;
    case kWheelsDone: stepEnd(); break;
    case kRackComesUp: rackUp(); break;
    case kTyreFitted: tyreFitted(node, n); break;
    case kTyresReady:
      mode = kFitTyres;
      inputReady = true;
      break;
    case kRackGone: nutsBegin(); break;
    case 51: foamStroke(); break;
    case 52: hoseBegins(); break;
    case 53: sprayDrop(); break;
    case 54: dropHits(node); break;
    case 55: foamRinsed(); break;
    case 56: carHappy(); break;
    case 57: stepEnd(); break;
    default: break;
  }
}

void GameMechanic::playGame(int phase) {
  if (!inputReady) return;
  switch (step) {
    case 1: playInspection(phase); break;
    case 2: mode == 0 ? playWiping(phase) : playBolts(phase); break;
    case 3: playOil(phase); break;
    case 4: playWheels(phase); break;
    case 5: mode == 1 ? playSponge(phase) : playHose(phase); break;
    default: break;
  }
}

// --- Step 1: the inspection head comes down while the lift button is held.

void GameMechanic::makeInspection() {
  const float h = winSize.height;
  engine::Sprite* back = picture();
  addFrame("1_1_1.png", 514, 241);
  addFrame("1_1_2.png", 540, 485);
  addFrame("1_2_1.png", 516, 489);
  engine::Sprite* button = addFrame("1_2_2.png", 511, 527, kLiftButtonTag);
  addFrame("1_2_3.png", 513, 574);

  engine::Sprite* head = addFrame("1_3_3.png", 511, 0, kHeadTag);
  head->setAnchorPoint(Vec2(0.5f, 0));
  const float headHeight = head->getContentSize().height;
  engine::Sprite* beam = engine::Sprite::createWithSpriteFrameName("1_3_1.png");
  beam->setAnchorPoint(Vec2(0.5f, 0));
  beam->setPosition(511, h + 49 + (headHeight - beam->getContentSize().height) / 2);
  back->addChild(beam, 0, kBeamTag);

  // The inspected car shows only where the beam is.
  engine::ClippingNode* clip = engine::ClippingNode::create(beam);
  clip->setPosition(0, 0);
  clip->setInverted(false);
  clip->setAlphaThreshold(0);
  auto* inspected = engine::Sprite::createWithSpriteFrameName("1_3_2.png");
  inspected->setPosition(514, h - 241);
  clip->addChild(inspected);
  back->addChild(clip);

  auto* hint = engine::Sprite::create(gamePath + "item_sam.png");
  hint->setPosition(button->getContentSize().width / 2, button->getContentSize().height);
  hint->setScale(2);
  hint->runAction(engine::RepeatForever::create(engine::JumpBy::create(0.5f, Vec2(0, 0), 10, 1)));
  button->addChild(hint, 0, 0);
}

void GameMechanic::playInspection(int phase) {
  const float h = winSize.height;
  engine::Sprite* back = picture();
  engine::Node* button = back->getChildByTag(kLiftButtonTag);
  engine::Node* head = back->getChildByTag(kHeadTag);
  engine::Node* beam = back->getChildByTag(kBeamTag);
  engine::Node* hint = button ? button->getChildByTag(0) : nullptr;
  if (!button || !head || !beam || !hint) return;

  if (phase == 0 && button->getBoundingBox().containsPoint(touchPoint)) {
    playSound("snd_button.mp3");
    playSound("snd_exam1.mp3");
    head->stopAllActions();
    beam->stopAllActions();
    hint->setVisible(false);
    button->runAction(engine::MoveBy::create(0.2f, Vec2(0, -30)));
    // 300 points a second from wherever the beam is; the head arrives with it.
    const float beamDown = h - 191 - beam->getContentSize().height / 2;
    const float t = (beam->getPositionY() - beamDown) / 300;
    head->runAction(engine::Sequence::create(
        engine::MoveTo::create(t, Vec2(511, h - 241 - head->getContentSize().height / 2)),
        jobkit::callWithNode([this](engine::Node* node) { mechanicCallBack(node, 1, 0); }), nullptr));
    beam->runAction(engine::MoveTo::create(t, Vec2(511, beamDown)));
  } else if (phase == 2) {
    button->stopAllActions();
    head->stopAllActions();
    beam->stopAllActions();
    button->setPosition(511, h - 527);
    if (!hint->isVisible()) {
      for (engine::Node* node : {head, beam})
        node->runAction(engine::Sequence::create(engine::MoveBy::create(0.1f, Vec2(0, -10)),
                                                 engine::MoveBy::create(0.1f, Vec2(0, 10)), nullptr));
    }
    hint->setVisible(true);
  }
}

void GameMechanic::headArrived() {
  const float h = winSize.height;
  engine::Sprite* back = picture();
  inputReady = false;
  runAction(later(0.5f, [this] { playSound("snd_exam2.mp3"); }));
  if (engine::Node* button = back->getChildByTag(kLiftButtonTag)) {
    button->stopAllActions();
    button->setPosition(511, h - 527);
    if (engine::Node* hint = button->getChildByTag(0)) hint->setVisible(false);
  }
  for (int tag : {kHeadTag, kBeamTag}) {
    if (engine::Node* node = back->getChildByTag(tag))
      node->runAction(engine::Repeat::create(
          engine::Sequence::create(engine::MoveBy::create(0.1f, Vec2(0, -5)), engine::MoveBy::create(0.1f, Vec2(0, 5)),
                                   nullptr),
          3));
  }
  for (std::size_t k = 0; k < std::size(kMarks); ++k) {
    const Mark& mark = kMarks[k];
    engine::Sprite* sprite = addFrame(numbered("1_3_%d.png", static_cast<int>(k) + 4).c_str(), mark.x, mark.y);
    sprite->setOpacity(0);
    sprite->runAction(engine::Sequence::create(delay(mark.after), engine::FadeIn::create(0), nullptr));
  }
  sendLater(2.5f, 11);
}

// --- Step 2: seven dirt spots wiped with the cloth, then seven bolts.

void GameMechanic::makeWiping() {
  playSound("narr_02.mp3");
  mode = 0;
  clearTargets();
  for (int k = 0; k < kDirtSpots; ++k)
    targets.emplace_back(
        addFrame(numbered("2_1_%d.png", k + 1).c_str(), kSpotPlaces[k].x, kSpotPlaces[k].y, kSpotFresh));
  addFrame("2_2_1.png", 94, 541, kRestingClothTag);
  addFrame("2_2_2.png", 0, winSize.height, kClothInHandTag)->setVisible(false);
}

void GameMechanic::playWiping(int phase) {
  engine::Sprite* back = picture();
  engine::Node* resting = back->getChildByTag(kRestingClothTag);
  engine::Node* inHand = back->getChildByTag(kClothInHandTag);
  if (!resting || !inHand) return;

  if (phase == 0) {
    resting->setVisible(false);
    inHand->setVisible(true);
    inHand->setPosition(touchPoint);
    wipePoint = touchPoint;
    playEffectGetId(gamePath + "snd_towel.mp3", true);
  } else if (phase == 1) {
    inHand->setPosition(touchPoint);
    for (const engine::RefPtr<engine::Sprite>& spot : targets) {
      if (spot->getTag() <= kSpotClean || !spot->getBoundingBox().containsPoint(touchPoint)) continue;
      // Only strokes of a tenth of the spot's width count: 20 of them clean it.
      if (wipePoint.distance(touchPoint) >= spot->getContentSize().width / 10) {
        wipePoint = touchPoint;
        const int tag = spot->getTag() - 1;
        spot->setTag(tag);
        if (tag == kSpotClean) {
          spot->setOpacity(0);
          mechanicCallBack(spot.get(), 2, 0);
        } else {
          spot->setOpacity(static_cast<uint8_t>(255 - 10 * (kSpotFresh - tag)));
        }
      }
      break;
    }
  } else if (phase == 2) {
    resting->setVisible(true);
    inHand->setVisible(false);
    engine::AudioEngine::stop(soundId);
  }
}

void GameMechanic::spotClean() {
  if (++count < kDirtSpots) return;
  inputReady = false;
  engine::AudioEngine::stop(soundId);
  playEffect("sound/ui_base_4.mp3", false);
  engine::Sprite* back = picture();
  if (engine::Node* inHand = back->getChildByTag(kClothInHandTag)) inHand->setVisible(false);

  // Two pictures blinking in turn for 2 s.
  engine::Sprite* first = addFrame("2_3_1.png", 510, 330);
  first->runAction(engine::Sequence::create(engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f),
                                            engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f),
                                            engine::RemoveSelf::create(), nullptr));
  engine::Sprite* second = addFrame("2_3_2.png", 510, 330);
  second->setOpacity(0);
  second->runAction(engine::Sequence::create(engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f),
                                             engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f),
                                             engine::RemoveSelf::create(), nullptr));
  sendLater(2, 21);
}

void GameMechanic::boltsBegin() {
  mode = 1;
  count = 0;
  playSound("narr_03.mp3");
  engine::Sprite* back = picture();
  back->removeChildByTag(kRestingClothTag);
  back->removeChildByTag(kClothInHandTag);
  addFrame("2_4_6.png", 922, 600, kSpannerTag)->setVisible(true);
  addFrame("2_4_1.png", 511, 346);
  clearTargets();
  for (const Place& bolt : kBoltPlaces) targets.emplace_back(addFrame("2_4_2.png", bolt.x, bolt.y, kFree));
  inputReady = true;
}

void GameMechanic::playBolts(int phase) {
  if (phase != 0) return;
  for (const engine::RefPtr<engine::Sprite>& bolt : targets) {
    if (bolt->getTag() != kFree) continue;
    const engine::Size& size = bolt->getContentSize();
    const engine::Rect area(bolt->getPositionX() - size.width / 2, bolt->getPositionY() - size.height / 2, 100, 120);
    if (!area.containsPoint(touchPoint)) continue;

    playSound("snd_bolt.mp3");
    inputReady = false;
    engine::Sprite* back = picture();
    if (engine::Node* spanner = back->getChildByTag(kSpannerTag)) spanner->setVisible(false);
    bolt->setTag(kDone);
    bolt->setVisible(false);
    auto* spanner = engine::SkeletonAnimation::createWithJsonFile(gamePath + "job_mechanic_2.json",
                                                                  gamePath + "job_mechanic_2.atlas", 1);
    spanner->setAnchorPoint(Vec2(0.5f, 0.5f));
    spanner->setPosition(bolt->getPosition());
    back->addChild(spanner);
    spanner->setAnimation(22, "1", false);
    spanner->setCompleteListener(
        [this, spanner](int track, int loops) { mechanicCallBack(spanner, track, loops); });
    return;
  }
}

void GameMechanic::boltTightened(engine::Node* skeleton) {
  if (!skeleton) return;
  ++count;
  engine::Sprite* back = picture();
  if (engine::Node* spanner = back->getChildByTag(kSpannerTag)) spanner->setVisible(true);
  inputReady = true;
  playEffect("sound/ui_base_4.mp3", false);

  engine::Size bolt;
  if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("2_4_2.png"))
    bolt = frame->getOriginalSize();
  BlingBling* bling = BlingBling::create(engine::Size(80, 80));
  bling->setAnchorPoint(Vec2(0.5f, 0.5f));
  bling->setPosition(skeleton->getPositionX() - bolt.width / 2 + 53, skeleton->getPositionY() - bolt.height / 2 + 55);
  bling->setIdx(1);
  bling->setImg();
  bling->blingAction();
  back->addChild(bling);
  bling->runAction(engine::Sequence::create(delay(2), engine::RemoveSelf::create(), nullptr));
  if (count == kBolts) stepEnd();
}

// --- Step 3: the oil can pours while it is held; the gauge keeps its level between pours.

void GameMechanic::makeOil() {
  const float h = winSize.height;
  playSound("narr_04.mp3");
  engine::Sprite* back = picture();
  engine::Sprite* gauge = addFrame("3_2_1.png", 255, 167);
  engine::Sprite* fill = engine::Sprite::createWithSpriteFrameName("3_2_2.png");
  fill->setAnchorPoint(Vec2(0, 0.5f));
  fill->setPosition(255 - fill->getContentSize().width / 2, h - 167);
  fill->setScaleX(0);
  back->addChild(fill, 0, kGaugeFillTag);
  addFrame("3_2_3.png", 248, 167);
  engine::Sprite* mark = addFrame("3_2_4.png", 0, 167);
  mark->setAnchorPoint(Vec2(0, 0.5f));
  mark->setPositionX(248 - gauge->getContentSize().width / 2);

  auto* can = engine::SkeletonAnimation::createWithJsonFile(gamePath + "jpb_mechanic_3.json",
                                                            gamePath + "jpb_mechanic_3.atlas", 1);
  can->setAnchorPoint(Vec2(0.5f, 0.5f));
  can->setPosition(463, h - 359);
  can->setCompleteListener([this, can](int track, int loops) { mechanicCallBack(can, track, loops); });
  back->addChild(can);
  can->setToSetupPose();
  can->setAnimation(0, "1", true);
  can->setTag(kCanWaits);
  stepSkeleton = can;
}

void GameMechanic::playOil(int phase) {
  engine::SkeletonAnimation* can = stepSkeleton.get();
  if (!can) return;
  if (phase == 0 && kOilArea.containsPoint(touchPoint)) {
    playEffectGetId(gamePath + "snd_oil.mp3", false);
    can->clearTracks();
    can->setToSetupPose();
    can->setTag(kCanTilts);
    can->setAnimation(31, "2", false);
    isActing = true;
  } else if (phase == 2 && isActing) {
    engine::AudioEngine::stop(soundId);
    mechanicCallBack(nullptr, 32, 0);
    isActing = false;
  }
}

// The can finished a tilt: "2" leads to "3", and "3" to the pouring loop while the gauge fills.
void GameMechanic::canFinished() {
  engine::SkeletonAnimation* can = stepSkeleton.get();
  engine::Node* fill = picture()->getChildByTag(kGaugeFillTag);
  if (!can || !fill) return;
  const int t = can->getTag();
  if (t == kCanPours - 1) {
    // 0.3 of the gauge a second of pouring.
    fill->runAction(engine::Sequence::create(engine::ScaleTo::create((1 - fill->getScaleX()) / 0.3f, 1, 1),
                                             call([this] { mechanicCallBack(nullptr, 33, 0); }), nullptr));
  }
  can->clearTracks();
  can->setTag(t + 1);
  if (t == kCanPours - 1) {
    can->setAnimation(0, numbered("%d", t + 1), true);
  } else {
    can->setAnimation(31, numbered("%d", t + 1), false);
  }
}

// Pouring stops: after a full pour the can plays "5", "6" and waits again; after an early
// release "6".
void GameMechanic::pourStops() {
  engine::SkeletonAnimation* can = stepSkeleton.get();
  engine::Node* fill = picture()->getChildByTag(kGaugeFillTag);
  if (!can || !fill) return;
  fill->stopAllActions();
  const int t = can->getTag();
  if (t < kCanPours) {
    can->setToSetupPose();
    can->clearTracks();
    if (t == kCanWaits) {
      can->setAnimation(0, "1", true);
    } else {
      can->setTag(kCanLast);
      can->setAnimation(32, "6", false);
    }
  } else {
    can->clearTracks();
    if (t >= kCanLast) {
      can->setToSetupPose();
      can->setTag(kCanWaits);
      can->setAnimation(0, "1", true);
    } else {
      can->setTag(t + 1);
      can->setAnimation(32, numbered("%d", t + 1), false);
    }
  }
}

void GameMechanic::gaugeFull() {
  engine::AudioEngine::stop(soundId);
  mechanicCallBack(nullptr, 32, 0);
  // The pour is over though the finger may still be down: the next step's held actions
  // start afresh.
  isActing = false;
  stepEnd();
}

// --- Step 4: the old wheels off, the spare tyres on their hubs, each wheel turned a full turn.

void GameMechanic::makeWheels() {
  playSound("narr_05.mp3");
  mode = kWheelsOff;
  clearTargets();
  for (const WheelPlaces& wheel : kWheels)
    targets.emplace_back(addFrame(wheel.oldWheel, wheel.wheel.x, wheel.wheel.y, kFree));
}

void GameMechanic::playWheels(int phase) {
  switch (mode) {
    case kWheelsOff:
      if (phase == kTouchBegan) takeWheelOff();
      break;
    case kFitTyres: fitTyre(phase); break;
    case kTurnNuts: turnWheel(phase); break;
    default: break;
  }
}

// A tapped wheel shakes and falls off; it cannot be tapped again.
void GameMechanic::takeWheelOff() {
  for (std::size_t k = 0; k < targets.size(); ++k) {
    engine::Sprite* wheel = targets[k].get();
    if (wheel->getTag() != kFree || !wheel->getBoundingBox().containsPoint(touchPoint)) continue;
    playSound("snd_tire1.mp3");
    wheel->setTag(kDone);
    std::vector<engine::FiniteTimeAction*> shake;
    for (int i = 0; i < 3; ++i) {
      for (float dx : {10.0f, -10.0f, -10.0f, 10.0f}) shake.push_back(engine::MoveBy::create(0.03f, Vec2(dx, 0)));
    }
    shake.push_back(engine::MoveBy::create(0.7f, Vec2(0, -500)));
    const int index = static_cast<int>(k);
    shake.push_back(call([this, index] { mechanicCallBack(nullptr, kWheelDropped, index); }));
    wheel->runAction(engine::Sequence::create(shake));
    return;
  }
}

// A spare tyre taken from the rack follows the finger; released anywhere but on its hub,
// it goes back to the rack.
void GameMechanic::fitTyre(int phase) {
  if (!draggedTyre) return;
  if (phase == kTouchBegan) {
    for (std::size_t k = 0; k < movables.size(); ++k) {
      engine::Sprite* spare = movables[k].get();
      if (spare->getTag() >= kSpareLast || !spare->getBoundingBox().containsPoint(touchPoint)) continue;
      playSound("snd_tire2.mp3");
      draggedTyre->setVisible(true);
      draggedTyre->setPosition(touchPoint);
      draggedTyre->setTag(kTyreDragged);
      spare->setVisible(false);
      pickedTyre = static_cast<int>(k);
      return;
    }
  } else if (phase == kTouchMoved && draggedTyre->getTag() == kTyreDragged) {
    draggedTyre->setPosition(touchPoint);
    // Spare tyre k fits hub k only, in the hub's central half.
    if (pickedTyre < 0 || pickedTyre >= static_cast<int>(targets.size())) return;
    engine::Sprite* hub = targets[pickedTyre].get();
    if (hub->getTag() != kFree) return;
    const engine::Size& size = hub->getContentSize();
    const engine::Rect centre(hub->getPositionX() - size.width / 4, hub->getPositionY() - size.height / 4,
                              size.width / 2, size.height / 2);
    if (centre.containsPoint(touchPoint)) {
      hub->setTag(kDone);
      mechanicCallBack(hub, kTyreFitted, pickedTyre);
    }
  } else if (phase == kTouchEnded) {
    draggedTyre->setVisible(false);
    draggedTyre->setTag(kTyreIdle);
    for (const engine::RefPtr<engine::Sprite>& spare : movables)
      if (spare->getTag() < kSpareLast) spare->setVisible(true);
  }
}

// The finger circles a wheel the negative way; a full turn tightens its nuts.
void GameMechanic::turnWheel(int phase) {
  if (phase == kTouchBegan) {
    previousTouch = touchPoint;
    return;
  }
  if (phase != kTouchMoved) return;
  for (std::size_t k = 0; k < targets.size(); ++k) {
    engine::Sprite* hub = targets[k].get();
    if (hub->getTag() == kTurned || !hub->getBoundingBox().containsPoint(touchPoint)) continue;
    const Vec2& at = hub->getPosition();
    const float a = std::atan2(at.y - touchPoint.y, at.x - touchPoint.x) * kDegrees;
    const float b = std::atan2(at.y - previousTouch.y, at.x - previousTouch.x) * kDegrees;
    const float d = b - a;
    // One way only, and no jumps past the half-turn seam of the angle.
    if (-100 < d && d < 0) {
      if (hub->getRotation() + d >= -360) {
        hub->setRotation(hub->getRotation() + d);
      } else {
        hub->setTag(kTurned);
        hub->setRotation(0);
        mechanicCallBack(hub, kWheelTurned, static_cast<int>(k));
      }
    }
    return;
  }
}

void GameMechanic::wheelDropped() {
  if (++count < static_cast<int>(std::size(kWheels))) return;
  inputReady = false;
  mechanicCallBack(nullptr, kRackComesUp, 0);
}

// The rack rises with the spare tyres and their markers; the hubs fade in.
void GameMechanic::rackUp() {
  const float h = winSize.height;
  inputReady = false;
  count = 0;
  clearTargets();
  playSound("snd_exam1.mp3");
  engine::Sprite* back = picture();
  engine::Sprite* rack = engine::Sprite::createWithSpriteFrameName("4_5_1.png");
  const float below = -rack->getContentSize().height / 2;
  rack->setPosition(512, below);
  back->addChild(rack, 0, kRackTag);
  rack->runAction(engine::MoveTo::create(1, Vec2(512, h - 548)));
  for (std::size_t k = 0; k < std::size(kWheels); ++k) {
    const WheelPlaces& wheel = kWheels[k];
    const int i = static_cast<int>(k);
    engine::Sprite* hub = addFrame("4_5_2.png", wheel.hub.x, wheel.hub.y, kFree);
    hub->setOpacity(0);
    targets.emplace_back(hub);
    hub->runAction(engine::FadeIn::create(1));

    auto* spare = engine::Sprite::createWithSpriteFrameName("4_5_5.png");
    spare->setPosition(wheel.spareX, below);
    back->addChild(spare, 0, kSpareWaiting + i);
    spare->runAction(engine::MoveTo::create(1, Vec2(wheel.spareX, h - 549)));
    movables.emplace_back(spare);

    auto* marker = engine::Sprite::createWithSpriteFrameName(numbered("4_5_%d.png", i + 3));
    marker->setPosition(wheel.markerX, below);
    back->addChild(marker, 0, kMarkerTag + i);
    marker->runAction(engine::MoveTo::create(1, Vec2(wheel.markerX, h - 529)));
  }
  draggedTyre = engine::Sprite::createWithSpriteFrameName("4_1_2.png");
  draggedTyre->setPosition(touchPoint);
  draggedTyre->setVisible(false);
  back->addChild(draggedTyre.get(), 2, kTyreIdle);
  sendLater(1.4f, kTyresReady);
}

void GameMechanic::tyreFitted(engine::Node* slot, int k) {
  auto* hub = dynamic_cast<engine::Sprite*>(slot);
  if (!hub || k < 0 || k >= static_cast<int>(std::size(kWheels))) return;
  const float h = winSize.height;
  playSound("snd_tire3.mp3");
  hub->setSpriteFrame("4_1_2.png");
  const Vec2 seat(kWheels[k].fitted.x, h - kWheels[k].fitted.y);
  hub->setPosition(seat);

  Place offsets[std::size(kSettleOffsets)];
  std::copy(std::begin(kSettleOffsets), std::end(kSettleOffsets), std::begin(offsets));
  GameRandom::shuffle(offsets);
  std::vector<engine::FiniteTimeAction*> settle;
  for (const Place& offset : offsets)
    settle.push_back(engine::MoveTo::create(0.03f, Vec2(seat.x + offset.x, seat.y + offset.y)));
  hub->runAction(engine::Sequence::create(engine::Repeat::create(engine::Sequence::create(settle), 2),
                                          engine::MoveTo::create(0.03f, seat), nullptr));

  ++count;
  if (draggedTyre) draggedTyre->setVisible(false);
  engine::Sprite* back = picture();
  back->removeChildByTag(kMarkerTag + k);
  if (k < static_cast<int>(movables.size())) movables[k]->setTag(kSpareUsed);
  if (count == static_cast<int>(std::size(kWheels))) {
    inputReady = false;
    sendLater(1.5f, kRackGoesDown);
  }
}

void GameMechanic::rackDown() {
  inputReady = false;
  playSound("snd_exam1.mp3");
  engine::Node* rack = picture()->getChildByTag(kRackTag);
  if (!rack) return;
  rack->runAction(engine::Sequence::create(
      engine::MoveTo::create(1, Vec2(rack->getPositionX(), -rack->getContentSize().height / 2)),
      call([this] { mechanicCallBack(nullptr, kRackGone, 0); }), nullptr));
}

void GameMechanic::nutsBegin() {
  engine::Sprite* back = picture();
  back->removeChildByTag(kRackTag);
  count = 0;
  playSound("narr_06.mp3");
  for (std::size_t k = 0; k < std::size(kWheels); ++k) {
    engine::Sprite* hint =
        addFrame("4_3_1.png", kWheels[k].hint.x, kWheels[k].hint.y, kNutHintTag + static_cast<int>(k));
    hint->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 1), engine::ScaleTo::create(0.5f, 0.9f), nullptr)));
  }
  mode = kTurnNuts;
  inputReady = true;
}

void GameMechanic::wheelTurned(engine::Node* slot) {
  if (!slot) return;
  playEffect("sound/ui_base_4.mp3", false);
  engine::Sprite* back = picture();
  if (engine::Node* hint = back->getChildByTag(slot->getPositionX() >= 480 ? kNutHintTag + 1 : kNutHintTag))
    hint->setVisible(false);
  ++count;

  const Vec2 centre(slot->getContentSize().width / 2, slot->getContentSize().height / 2);
  auto* nuts = engine::Sprite::createWithSpriteFrameName("4_4_1.png");
  nuts->setPosition(centre);
  slot->addChild(nuts);
  auto* blinkOut = engine::Sprite::createWithSpriteFrameName("4_4_2.png");
  blinkOut->setPosition(centre);
  slot->addChild(blinkOut);
  blinkOut->runAction(engine::Sequence::create(engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f),
                                               engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f),
                                               engine::RemoveSelf::create(), nullptr));
  auto* blinkIn = engine::Sprite::createWithSpriteFrameName("4_4_3.png");
  blinkIn->setPosition(centre);
  blinkIn->setOpacity(0);
  slot->addChild(blinkIn);
  blinkIn->runAction(engine::Sequence::create(engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f),
                                              engine::FadeIn::create(0.5f), engine::FadeOut::create(0.5f),
                                              engine::RemoveSelf::create(), nullptr));
  if (count == static_cast<int>(std::size(kWheels))) {
    inputReady = false;
    sendLater(1, kWheelsDone);
  }
}

// --- Step 5: the sponge foams the car, the hose rinses every foam.

void GameMechanic::makeWashing() {
  const float h = winSize.height;
  runAction(later(1, [this] { playSound("snd_tired.mp3"); }));
  playSound("narr_07.mp3");
  clearTargets();
  count = 0;

  engine::Sprite* back = picture();
  auto* car = engine::SkeletonAnimation::createWithJsonFile(gamePath + "job_mechanic_5.json",
                                                            gamePath + "job_mechanic_5.atlas", 1);
  car->setAnchorPoint(Vec2(0.5f, 0.5f));
  car->setPosition(462, h - 347);
  back->addChild(car);
  car->setToSetupPose();
  car->setAnimation(0, "1", true);
  stepSkeleton = car;

  addFrame("5_2_1.png", 495, 341, kDirtTag);
  addFrame("5_2_6.png", 849, 516, kRestingSpongeTag);
  addFrame("5_2_5.png", 0, h, kSpongeInHandTag, 1)->setVisible(false);
  engine::Sprite* hose = addFrame("5_3_2.png", 856, 109, kHoseTag, 1);
  const float hoseWidth = hose->getContentSize().width;
  hose->setAnchorPoint(Vec2(hoseWidth > 0 ? 102 / hoseWidth : 0.5f, 0.5f));
  hose->setRotation(-26);
  traceWaterReach(hose);
  addFrame("5_3_1.png", 466, 343, kShineTag)->setOpacity(0);
  mode = 1;
  isSpraying = false;
}

// The sponge may lay a foam only where the water can rinse it: on the path of the middle
// of the spray (a drop from the nozzle's centre, not tilted), flown by the drops' own
// motion from every aim the hose sprays at, half a degree apart. Wherever that path
// passes, the spray held at that aim lands on a foam often enough to rinse it in seconds;
// a strip along the car's right side, where the water never comes, takes no foam.
void GameMechanic::traceWaterReach(engine::Node* hose) {
  waterReach.clear();
  const float rotation = hose->getRotation();
  for (int half = -180; half <= 180; ++half) {
    const float aim = 0.5f * static_cast<float>(half);
    if (!hoseSprays(aim)) continue;
    hose->setRotation(aim);
    Drop drop{nozzlePoint(hose, 0), aim + 90};
    for (int frame = 0; frame < kLongestFlight && !dropGone(drop.at); ++frame) {
      drop = flown(drop);
      waterReach.push_back(drop.at);
    }
  }
  hose->setRotation(rotation);
}

bool GameMechanic::waterReaches(const engine::Rect& box) const {
  return std::any_of(waterReach.begin(), waterReach.end(), [&](const Vec2& at) { return box.containsPoint(at); });
}

// Where a drop leaves the hose: its left end, `offset` across it.
Vec2 GameMechanic::nozzlePoint(engine::Node* hose, float offset) const {
  return hose->convertToWorldSpace(Vec2(0, hose->getContentSize().height / 2 + offset));
}

void GameMechanic::carPlays(const char* animation) {
  if (!stepSkeleton) return;
  stepSkeleton->clearTracks();
  stepSkeleton->setToSetupPose();
  stepSkeleton->setAnimation(0, animation, true);
}

void GameMechanic::playSponge(int phase) {
  engine::Sprite* back = picture();
  engine::Node* resting = back->getChildByTag(kRestingSpongeTag);
  engine::Node* inHand = back->getChildByTag(kSpongeInHandTag);
  engine::Node* dirt = back->getChildByTag(kDirtTag);
  if (!resting || !inHand || !dirt) return;
  inHand->setPosition(touchPoint);

  if (phase == 0) {
    resting->setVisible(false);
    inHand->setVisible(true);
    playEffectGetId(gamePath + "snd_bubble.mp3", true);
  } else if (phase == 1) {
    const engine::Size& size = dirt->getContentSize();
    const engine::Rect inner(dirt->getPositionX() - size.width / 2 + 20, dirt->getPositionY() - size.height / 2 + 20,
                             size.width - 45, size.height - 45);
    if (!inner.containsPoint(touchPoint)) return;
    if (!kCalmArea.containsPoint(touchPoint)) {
      if (!isActing) {
        carPlays("2");
        isActing = true;
      }
      mechanicCallBack(dirt, 51, 0);
    } else if (isActing) {
      carPlays("1");
      isActing = false;
    }
  } else if (phase == 2) {
    engine::AudioEngine::stop(soundId);
    resting->setVisible(true);
    inHand->setVisible(false);
    if (isActing) carPlays("1");
    isActing = false;
  }
}

void GameMechanic::foamStroke() {
  for (const engine::RefPtr<engine::Sprite>& foam : targets)
    if (foam->getPosition().distance(touchPoint) < 40) return;

  engine::Sprite* back = picture();
  auto* foam = engine::Sprite::createWithSpriteFrameName(numbered("5_2_%d.png", GameRandom::draw(3) + 2));
  foam->setPosition(touchPoint);
  foam->setScale(0.7f);
  // Out of the water's reach the stroke lays nothing and does not count.
  if (!waterReaches(foam->getBoundingBox())) return;
  back->addChild(foam, 0, kFoamFresh);
  targets.emplace_back(foam);

  const int before = count++;
  if (engine::Node* dirt = back->getChildByTag(kDirtTag))
    dirt->setOpacity(static_cast<uint8_t>((kFoams - 1 - before) * 255 / kFoams));
  if (count < kFoams) return;

  if (engine::Node* resting = back->getChildByTag(kRestingSpongeTag)) resting->setVisible(true);
  if (engine::Node* inHand = back->getChildByTag(kSpongeInHandTag)) inHand->setVisible(false);
  carPlays("1");
  // The car is calm again, so the hose's first touch starts afresh.
  isActing = false;
  inputReady = false;
  engine::AudioEngine::stop(soundId);
  playEffect("sound/ui_base_4.mp3", false);
  BlingBling* bling = BlingBling::create(engine::Size(400, 300));
  bling->setAnchorPoint(Vec2(0.5f, 0.5f));
  bling->setPosition(winSize.width / 2, winSize.height / 2);
  bling->setIdx(1);
  bling->setImg();
  bling->blingAction();
  back->addChild(bling);
  bling->runAction(engine::Sequence::create(delay(1), engine::RemoveSelf::create(), nullptr));
  sendLater(2, 52);
}

void GameMechanic::hoseBegins() {
  clearMovables();
  dropsActive = true;
  mode = 2;
  count = 0;
  inputReady = true;
  playSound("narr_08.mp3");
}

void GameMechanic::startSpraying() {
  engine::Action* spray = engine::RepeatForever::create(
      engine::Sequence::create(call([this] { mechanicCallBack(nullptr, 53, 0); }), delay(0.03f), nullptr));
  spray->setTag(kSprayActionTag);
  runAction(spray);
}

void GameMechanic::playHose(int phase) {
  engine::Node* hose = picture()->getChildByTag(kHoseTag);
  if (!hose) return;
  if (phase == 2 && isSpraying) {
    engine::AudioEngine::stop(soundId);
    stopActionByTag(kSprayActionTag);
    isActing = false;
    carPlays("1");
  }
  const Vec2& at = hose->getPosition();
  nozzleAngle = -kDegrees * std::atan2(at.y - touchPoint.y, at.x - touchPoint.x);
  const bool outOfReach = !hoseSprays(nozzleAngle);

  if (phase == 0) {
    if (!surpriseDone) {
      playSound("snd_surprise.mp3");
      surpriseDone = true;
    }
    playEffectGetId(gamePath + "snd_water.mp3", true);
    isSpraying = true;
    if (outOfReach) return;
    hose->setRotation(nozzleAngle);
    isActing = true;
    startSpraying();
    if (stepSkeleton) stepSkeleton->setAnimation(0, "3", true);
  } else if (phase == 1 && isSpraying) {
    if (outOfReach) {
      stopActionByTag(kSprayActionTag);
      isActing = false;
    } else {
      if (!isActing) {
        isActing = true;
        startSpraying();
      }
      hose->setRotation(nozzleAngle);
    }
  }
}

void GameMechanic::sprayDrop() {
  engine::Sprite* back = picture();
  engine::Node* hose = back->getChildByTag(kHoseTag);
  if (!hose) return;
  constexpr float kSpread[] = {30, 0, -30};
  const float o = kSpread[GameRandom::draw(3)];
  auto* drop = engine::Sprite::createWithSpriteFrameName("5_3_3.png");
  drop->setAnchorPoint(Vec2(0.5f, 0.5f));
  drop->setScale(0.8f);
  drop->setPosition(nozzlePoint(hose, o));
  drop->setRotation(nozzleAngle + 90 + static_cast<float>(GameRandom::draw(9)) - 4);
  back->addChild(drop, 1);
  movables.emplace_back(drop);
}

void GameMechanic::moveDrops(float) {
  if (!dropsActive) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < movables.size(); ++i) {
    engine::RefPtr<engine::Sprite> drop = movables[i];
    const Drop next = flown({drop->getPosition(), drop->getRotation()});
    drop->setPosition(next.at);
    drop->setRotation(next.rotation);
    mechanicCallBack(drop.get(), 54, 0);
    if (!dropsActive) return;  // the rinse is over and the drops are gone
    if (dropGone(next.at)) {
      drop->removeFromParent();
    } else {
      movables[kept++] = drop;
    }
  }
  movables.resize(kept);
}

void GameMechanic::dropHits(engine::Node* drop) {
  if (!drop) return;
  const Vec2 at = drop->getPosition();
  for (const engine::RefPtr<engine::Sprite>& foam : targets) {
    const int tag = foam->getTag();
    if (tag <= kFoamRinsing || !foam->getBoundingBox().containsPoint(at)) continue;
    if (tag % 15 == 0) foam->setRotation(foam->getRotation() - 10);
    foam->setTag(tag - 1);
    // 51 hits rinse a foam.
    if (tag == kFoamRinsing + 1) {
      foam->setOpacity(0);
      mechanicCallBack(foam.get(), 55, 0);
    }
  }
}

void GameMechanic::foamRinsed() {
  ++count;
  const int foams = static_cast<int>(targets.size());
  engine::Sprite* back = picture();
  engine::Node* shine = back->getChildByTag(kShineTag);
  if (shine && foams > 0) shine->setOpacity(static_cast<uint8_t>(255 * count / foams));
  if (count != foams) return;

  playEffect("sound/ui_base_4.mp3", false);
  inputReady = false;
  engine::AudioEngine::stop(soundId);
  stopActionByTag(kSprayActionTag);
  auto* sparkle = engine::Sprite::create();
  sparkle->setPosition(458, winSize.height - 330);
  back->addChild(sparkle);
  sparkle->runAction(engine::Sequence::create(
      engine::Animate::create(jobkit::frameAnimation({"5_4_1.png", "5_4_2.png"}, 0.5f, 3)),
      engine::RemoveSelf::create(), nullptr));
  if (shine)
    shine->runAction(engine::Sequence::create(engine::FadeOut::create(2), engine::RemoveSelf::create(), nullptr));
  sendLater(3, 56);
}

void GameMechanic::carHappy() {
  dropsActive = false;
  for (const engine::RefPtr<engine::Sprite>& drop : movables) drop->removeFromParent();
  clearMovables();
  if (stepSkeleton) {
    stepSkeleton->clearTracks();
    stepSkeleton->setAnimation(56, "4", true);
  }
  playSound("snd_happy.mp3");
  sendLater(2, 57);
}

// --- Touch

bool GameMechanic::onTouchBegan(engine::Touch* touch, engine::Event*) {
  touchPoint = touch->getLocation();
  engine::log("point = (%f,%f)", touchPoint.x, touchPoint.y);
  playGame(0);
  return true;
}

void GameMechanic::onTouchMoved(engine::Touch* touch, engine::Event*) {
  touchPoint = touch->getLocation();
  previousTouch = touch->getPreviousLocation();
  playGame(1);
}

void GameMechanic::onTouchEnded(engine::Touch*, engine::Event*) { playGame(2); }

// A lift finishes nothing here: what the finger holds goes back and its sound stops. The
// hose's water already in the air flies on and rinses as it would have.
void GameMechanic::onTouchAbandoned(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }

// --- Helpers

// A frame on the step's picture at a place counted from the window's top.
engine::Sprite* GameMechanic::addFrame(const char* frame, float x, float y, int tag, int z) {
  auto* sprite = engine::Sprite::createWithSpriteFrameName(frame);
  sprite->setPosition(x, winSize.height - y);
  picture()->addChild(sprite, z, tag);
  return sprite;
}

void GameMechanic::sendLater(float seconds, int code) {
  runAction(later(seconds, [this, code] { mechanicCallBack(nullptr, code, 0); }));
}

void GameMechanic::playSound(const char* name) { playEffect(gamePath + name, false); }
