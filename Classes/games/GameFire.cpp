/*
 * Runs a fire-fighting play over four slots, each pairing a fire with a clipped window for an
 * animal. gameBegin resets the state, builds the yard and lights the slots in shuffled order;
 * fireAnimation then flares a fire when its delay is over and has makeAnimal raise an animal. A
 * touch schedules waterAnimation, whose drops report to checkFire as they land: enough hits lead
 * to rescueAnimal, while a tagged delayed action otherwise runs removeFire. The per-slot arrays
 * share one index, and a fire's tag decides what the timer and the drops may do to it. initGame
 * has to run before makeBg, so that no fire pointer outlives the old background.
 */
#include "games/GameFire.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "common/GameRandom.h"
#include "common/Util.h"
#include "engine/engine.h"
#include "framework/JobKit.h"

namespace {

using engine::Vec2;

// Shared by the sprite animations and the face's wobble, so the face keeps step with the body it
// sits on.
constexpr float kFrameDelay = 0.33f;

// Tags: the pending go-back of a slot's animal (on the game), an animal in its window.
constexpr int kRemoveFireTag = 1259;
constexpr int kAnimalTag = 1000;

// A timer is stopped by the name it was scheduled under, so both calls have to use the same
// constant.
const char* const kWaterAnimation = "waterAnimation";
const char* const kFireAnimation = "fireAnimation";

// By slot, y counted down from the window's top: the fire and the centre of its window.
struct SlotPlace {
  float fireX, fireY;
  float windowX, windowY;
};
constexpr SlotPlace kSlotPlaces[GameFire::kSlotCount] = {
    {524, 128, 545, 173},
    {847, 132, 874, 173},
    {524, 391, 545, 434},
    {847, 395, 874, 434},
};

// Frame animations of the yard, 0.33 s a frame.
constexpr jobkit::FrameAnimationRow kAnimations[] = {
    {"kid_animation_1", "a_1_kid_1_%d.png", 3},       {"kid_animation_2", "a_1_kid_2_%d.png", 2},
    {"mibble_animation_1", "a_3_mibble_1_%d.png", 3}, {"mibble_animation_2", "a_3_mibble_2_%d.png", 3},
    {"vusko_animation_1", "a_4_vusko_1_%d.png", 3},   {"vusko_animation_2", "a_4_vusko_2_%d.png", 3},
};

// One step of the face's wobble on the kid: a place (when `moves`) and a turn, at once;
// 0.33 s pass between steps.
struct WobbleStep {
  // When false the step only turns the face, and `at` is ignored.
  bool moves;
  Vec2 at;
  float turn;
};

// Builds an endless loop with a delay between steps but none after the last, so the last step and
// the next round's first fall together. Four steps therefore take three delays, about 0.99 s,
// matching a three-frame body animation; three steps match a two-frame one. The turns are
// relative, so they have to add up to 0 (0 - 6 - 6 + 12), or the face would drift further round
// with each loop.
engine::Action* faceWobble(std::initializer_list<WobbleStep> steps) {
  std::vector<engine::FiniteTimeAction*> actions;
  for (const WobbleStep& step : steps) {
    if (!actions.empty()) actions.push_back(engine::DelayTime::create(kFrameDelay));
    if (step.moves) actions.push_back(engine::Place::create(step.at));
    actions.push_back(engine::RotateBy::create(0, step.turn));
  }
  return engine::RepeatForever::create(engine::Sequence::create(actions));
}

}  // namespace

engine::Scene* GameFire::createScene() { return createJobScene<GameFire>(); }

// --- Set-up and caches

bool GameFire::init() {
  itemScaleIndex = 1;
  itemSlotCount = 10;
  if (!GameScene::init()) return false;

  winSize = engine::Director::getInstance()->getWinSize();
  // Tells the first makeBg that there is no earlier yard to take down.
  background = nullptr;
  GameRandom::seedFromClock();
  installTouchListener();
  // makeBg and changeHero use just these two faces, by the names "face0" and "face3" and by
  // faceOffsets 0 and 3.
  loadFaces({0, 3}, -0.4f, FaceFrames::WholePicture);

  for (int slot = 0; slot < kSlotCount; ++slot) {
    // The order has to hold each slot once before gameBegin shuffles it; shuffling only rearranges
    // what is there.
    slotOrder[slot] = slot;
    clipWindows[slot] = nullptr;
  }
  addCache();
  initOpeningScene(nullptr);
  scheduleGameSchedule();
  return true;
}

void GameFire::addCache() {
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(gamePath + "data_item.plist", gamePath + "data_item.png");
  frames->addSpriteFramesWithFile(gamePath + "data_card.plist", gamePath + "data_card.png");

  jobkit::addFrameAnimations(kAnimations, kFrameDelay);
  engine::AnimationCache* animations = engine::AnimationCache::getInstance();
  for (int n = 1; n <= kAnimalCount; ++n) {
    // The name is put together in two parts so that the second %d survives the first formatting: n
    // = 4 gives "b_4_%d.png", which numberedFrames then fills in.
    const std::string pattern = engine::format("b_%d_", n) + "%d.png";
    animations->addAnimation(jobkit::frameAnimation(jobkit::numberedFrames(pattern.c_str(), 1, 3), kFrameDelay),
                             engine::format("animal_animation_%d", n));
  }
}

// --- The play's start

void GameFire::gameBegin() {
  // Also the start of a replay: the counters are reset, and the order is shuffled anew, before any
  // fire is lit.
  rescued = 0;
  GameRandom::shuffle(slotOrder);
  initGame();
  makeBg();
  initialFiresLit = 0;
  // Picks which of the four voices comes first; rescueAnimal then goes round them in turn.
  voiceBase = GameRandom::draw(4);
  for (int i = 0; i < kSlotCount; ++i) {
    // Copied into the callback by value, since the loop has moved on when the fires are lit at 0,
    // 0.5, 1 and 1.5 s.
    int slot = slotOrder[i];
    runAction(jobkit::later(i * 0.5f, [this, slot] { makeFire(slot); }));
  }
  // This job plays its own music in place of the frame's.
  engine::SimpleAudioEngine::getInstance().playBackgroundMusic(gamePath + "back.mp3", true);
  playEffect(gamePath + "narr_01.mp3", false);
  schedulePlayTimer(kFireAnimation, 0.5f, [this](float dt) { fireAnimation(dt); });
  makeFireSound();
}

// Resets the state of a play. The old fire nodes are only forgotten here, not removed: they are
// children of the background and go when makeBg removes it.
void GameFire::initGame() {
  rescueFlag = false;
  rescued = 0;
  firesLit = 0;
  clipSize = engine::Size(200, 168);
  animals = engine::Array::create();
  for (int i = 0; i < kAnimalCount; ++i) {
    engine::Dictionary* record = engine::Dictionary::create();
    // Numbers run from 1 while indexes run from 0: index 3 is animal 4, with "animal_animation_4"
    // and the card picture "4.png".
    record->setObject(engine::Integer::create(i + 1), "number");
    record->setObject(engine::String::create("normal"), "status");
    animals->addObject(record);
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    fires[slot] = nullptr;
    fireElapsed[slot] = 0;
    // -1 means the slot has had no animal yet; setAnimalStatus ignores it.
    slotAnimal[slot] = -1;
    hits[slot] = 0;
  }
}

void GameFire::makeBg() {
  if (background) {
    // The windows are children of the background, so their pointers are cleared before it goes;
    // makeAnimal would otherwise reuse a removed window.
    for (engine::TableView*& window : clipWindows) window = nullptr;
    background->removeFromParent();
  }
  const float h = winSize.height;
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();

  background = jobkit::backdrop(engine::Sprite::create(gamePath + "back.jpg"));
  background->setPosition(winSize.width / 2, h / 2);
  addChild(background);

  auto* house = engine::Sprite::createWithSpriteFrameName("c_1.png");
  house->setPosition(708, h - 370);
  // The layers decide what hides what: animal windows are added at the default 0, behind the house
  // at 1, with fires at 2, drops at 3 and the nozzle at 4 in front.
  background->addChild(house, 1);

  kidSprite = engine::Sprite::createWithSpriteFrameName("a_1_kid_1_1.png");
  kidSprite->setPosition(66, h - 237);
  jobkit::animateForever(kidSprite, "kid_animation_1");
  background->addChild(kidSprite);

  faceSprite = engine::Sprite::createWithSpriteFrame(frames->getSpriteFrameByName("face0"));
  faceSprite->setAnchorPoint(Vec2(0.5f, 0));
  faceSprite->setScale(0.4f);
  kidSprite->addChild(faceSprite);
  // The face is a child of the kid, so its places are measured from the kid's own bottom edge, and
  // k turns them into distances from its top.
  const float k = kidSprite->getContentSize().height;
  faceSprite->setPosition(69, k - 92 + faceOffsets[0]);
  faceSprite->runAction(faceWobble({{true, Vec2(69, k - 92 + faceOffsets[0]), 0},
                                    {true, Vec2(68, k - 100 + faceOffsets[3]), -6},
                                    {true, Vec2(68, k - 100 + faceOffsets[3]), -6},
                                    {false, Vec2(), 12}}));

  auto* car = engine::Sprite::createWithSpriteFrameName("a_2_car.png");
  car->setPosition(121, h - 425);
  background->addChild(car);

  mibbleSprite = engine::Sprite::createWithSpriteFrameName("a_3_mibble_1_1.png");
  mibbleSprite->setPosition(186, h - 439);
  jobkit::animateForever(mibbleSprite, "mibble_animation_1");
  background->addChild(mibbleSprite);

  vuskoSprite = engine::Sprite::createWithSpriteFrameName("a_4_vusko_1_1.png");
  vuskoSprite->setPosition(70, h - 439);
  jobkit::animateForever(vuskoSprite, "vusko_animation_1");
  background->addChild(vuskoSprite);

  auto* carFront = engine::Sprite::createWithSpriteFrameName("a_5_car.png");
  carFront->setPosition(117, h - 512);
  background->addChild(carFront);

  nozzle = engine::Sprite::createWithSpriteFrameName("a_6_car.png");
  nozzle->setPosition(163, h - 239);
  background->addChild(nozzle, 4);
}

// --- Fires and animals

void GameFire::makeFire(int slot) {
  // The old fire goes before the limit is tested, so a slot that gets no new fire is left empty
  // and the timer skips it.
  if (fires[slot]) {
    fires[slot]->removeFromParent();
    fires[slot] = nullptr;
  }
  // Four opening fires and six relights reach the limit, so the last four rescues light nothing
  // new. A fire that burns on after its animal went back is not counted again.
  if (firesLit >= 10) return;
  ++firesLit;

  // The first four fires light one after another; later ones sooner as rescues mount.
  if (initialFiresLit < 4) {
    // The draw gives 0 to 2, so the first fire waits 2.5 to 3.5 s and the fourth 8.5 to 9.5 s,
    // counted from its own lighting.
    fireDelay[slot] = 2 * initialFiresLit + 2.5f + 0.5f * GameRandom::draw(3);
    ++initialFiresLit;
  } else {
    // After five rescues this gives 3, 6 or 9 s.
    fireDelay[slot] = 8 - rescued + 3 * GameRandom::draw(3);
  }
  fireElapsed[slot] = 0;
  // A new fire owes nothing to the one before it.
  hits[slot] = 0;

  const SlotPlace& place = kSlotPlaces[slot];
  auto* fire = engine::SkeletonAnimation::createWithJsonFile(gamePath + "fire_d_1.json", gamePath + "fire_d_1.atlas",
                                                             0.9f);
  fire->setAnchorPoint(Vec2(0.5f, 0.5f));
  // Turns a distance from the top into the engine's upward y: 128 in a window 640 high becomes
  // 512.
  fire->setPosition(place.fireX, winSize.height - place.fireY);
  background->addChild(fire, 2);
  fire->setTag(FIRE_GROWING);
  fire->setToSetupPose();
  fire->setAnimation(0, "1", true);
  fire->setOpacity(0);
  fire->runAction(engine::FadeIn::create(2));
  fires[slot] = fire;
}

// Counts each slot's wait and flares the fire once it is over. The tag test keeps a fire that is
// already flared or put out from flaring again, though its wait has run out.
void GameFire::fireAnimation(float dt) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    engine::SkeletonAnimation* fire = fires[slot];
    if (!fire) continue;
    if (fireElapsed[slot] < fireDelay[slot]) {
      fireElapsed[slot] += dt;
      engine::log("curFireDelayTime %d===%f %f", slot, fireElapsed[slot], fireDelay[slot]);
      continue;
    }
    const int state = fire->getTag();
    if (state != FIRE_GROWING && state != FIRE_BURNING) continue;

    // Undoes the fading that water left on the fire during an earlier flare.
    fire->setOpacity(255);
    fire->setTag(FIRE_FLARED);
    // A fire that burns on already plays "2", so only a growing one changes its animation.
    if (state == FIRE_GROWING) {
      fire->setToSetupPose();
      fire->setAnimation(0, "2", true);
    }
    playEffect(gamePath + "snd_fire3.mp3", false);
    playEffect(gamePath + "snd_fire4.mp3", false);
    makeAnimal(slot);
    fireElapsed[slot] = 0;
    // Once nine animals are rescued, a new flare sets no go-back, so the last animal to rise stays
    // up until it is rescued.
    if (rescued <= 8) {
      engine::Action* goBack = jobkit::later(4 + GameRandom::draw(3), [this, slot] { removeFire(slot); });
      // The tag differs by slot, so rescueAnimal can cancel this slot's go-back without touching
      // the others.
      goBack->setTag(kRemoveFireTag + slot);
      runAction(goBack);
    }
  }
}

// Schedules itself again every 3 s, and the chain ends by itself when the tenth animal is rescued
// or play is blocked.
void GameFire::makeFireSound() {
  if (rescued >= kAnimalCount || isPlayBlocked) return;
  playEffect(gamePath + "snd_fire2.mp3", false);
  runAction(jobkit::later(3, [this] { makeFireSound(); }));
}

// Raises a random animal that is neither in another window nor already rescued. The window may be
// left over from a rescue in this slot, so it is reused with its content pushed down again; after
// a go-back it is built anew.
void GameFire::makeAnimal(int slot) {
  const SlotPlace& place = kSlotPlaces[slot];
  const Vec2 hidden(0, -clipSize.height);
  engine::TableView* window = clipWindows[slot];
  if (!window) {
    window = jobkit::clipWindow(this, this, clipSize);
    window->setPosition(place.windowX, winSize.height - place.windowY);
    window->setContentOffset(hidden, false);
    background->addChild(window);
    clipWindows[slot] = window;
  } else {
    window->setContentOffset(hidden, false);
  }

  auto* animal = engine::Sprite::create();
  animal->setAnchorPoint(Vec2(0.5f, 0.5f));
  // The middle of the 200 x 168 clip area, once the content has risen to offset 0.
  animal->setPosition(100, 84);
  if (engine::Node* cell = windowCell(slot)) cell->addChild(animal);
  // The content starts one clip height too low, at -168, and rises by the same amount to 0 in half
  // a second. checkFire reads this offset to tell when the animal can be rescued.
  window->getContainer()->runAction(engine::MoveBy::create(0.5f, Vec2(0, clipSize.height)));

  std::vector<int> free;
  for (int i = 0; i < kAnimalCount; ++i) {
    auto* record = static_cast<engine::Dictionary*>(animals->getObjectAtIndex(i));
    if (record->valueForKey("status") == "normal") free.push_back(i);
  }
  // Ten fires at most, each holding one animal and each rescue putting one out: never empty.
  if (free.empty()) return;
  const int index = free[GameRandom::draw(static_cast<int>(free.size()))];
  // Marking it at once keeps another slot's flare from drawing the same animal.
  setAnimalStatus(index, "use");
  slotAnimal[slot] = index;
  jobkit::animateForever(animal, engine::format("animal_animation_%d", index + 1));
  // rescueAnimal finds the sprite in the cell by this tag, worked out from slotAnimal.
  animal->setTag(index + kAnimalTag);
}

// The animal was not rescued in time: it sinks back and its fire burns on.
void GameFire::removeFire(int slot) {
  // The whole window goes and takes the animal with it, so checkFire counts no hits here until the
  // next flare makes a new one.
  if (engine::TableView* window = clipWindows[slot]) {
    window->stopAllActions();
    window->removeFromParent();
    clipWindows[slot] = nullptr;
  }
  // The animal may be drawn again, in this window or another.
  setAnimalStatus(slotAnimal[slot], "normal");
  // Progress is lost: an animal that took 60 hits before going back needs the full 91 next time.
  hits[slot] = 0;
  playEffect("sound/ui_base_2.mp3", false);
  if (fires[slot]) fires[slot]->setTag(FIRE_BURNING);
  // fireElapsed is not reset here, so the time it has counted since the flare is part of this
  // wait.
  fireDelay[slot] = 10 - rescued + 3 * GameRandom::draw(3);
}

void GameFire::removeFire2(int slot) {
  --firesLit;
  if (fires[slot]) {
    fires[slot]->removeFromParent();
    fires[slot] = nullptr;
  }
  fireElapsed[slot] = 0;
  setAnimalStatus(slotAnimal[slot], "normal");
  if (engine::Node* cell = windowCell(slot)) cell->removeChildByTag(slotAnimal[slot] + kAnimalTag);
  hits[slot] = 0;
  makeFire(slot);
}

void GameFire::setAnimalStatus(int index, const char* status) {
  // Also catches the -1 of a slot that has had no animal.
  if (!animals || index < 0 || index >= static_cast<int>(animals->count())) return;
  static_cast<engine::Dictionary*>(animals->getObjectAtIndex(index))
      ->setObject(engine::String::create(status), "status");
}

// The cell holds the animal sprite. Null means that the slot has no window at the moment, so
// callers test the result before they use it.
engine::Node* GameFire::windowCell(int slot) const {
  return clipWindows[slot] ? clipWindows[slot]->cellAtIndex(0) : nullptr;
}

// --- The firefighter and the water

void GameFire::changeHero(bool spraying) {
  jobkit::animateForever(kidSprite, spraying ? "kid_animation_2" : "kid_animation_1");
  jobkit::animateForever(mibbleSprite, spraying ? "mibble_animation_2" : "mibble_animation_1");
  jobkit::animateForever(vuskoSprite, spraying ? "vusko_animation_2" : "vusko_animation_1");

  const float k = kidSprite->getContentSize().height;
  // The old wobble has to stop first, or both loops would place and turn the face; the rotation is
  // cleared because it may have stopped in mid-turn.
  faceSprite->stopAllActions();
  faceSprite->setRotation(0);
  if (spraying) {
    const Vec2 p1(69, k - 100 + faceOffsets[0]), p2(75, k - 98 + faceOffsets[3]);
    faceSprite->setSpriteFrame("face3");
    faceSprite->setPosition(p1);
    faceSprite->runAction(faceWobble({{true, p1, 0}, {true, p2, -16}, {false, Vec2(), 16}}));
  } else {
    const Vec2 p1(68, k - 90 + faceOffsets[0]), p2(67, k - 100 + faceOffsets[3]);
    faceSprite->setSpriteFrame("face0");
    faceSprite->setPosition(p1);
    faceSprite->runAction(faceWobble({{true, p1, 0}, {true, p2, -8}, {true, p2, -8}, {false, Vec2(), 16}}));
  }
}

// Sends five drops at a time from the nozzle's mouth to points scattered round the finger. Each
// drop checks for a hit just once, where it lands, not along its way.
void GameFire::waterAnimation(float) {
  for (int i = 0; i < 5; ++i) {
    auto* drop = engine::Sprite::createWithSpriteFrameName("water.png");
    drop->setAnchorPoint(Vec2(0.5f, 0.5f));
    const engine::Size& nozzleSize = nozzle->getContentSize();
    const Vec2 mouth(nozzleSize.width + drop->getContentSize().width / 2, nozzleSize.height / 2 + 7);
    // The yard spans the window, so its points are the world's.
    drop->setPosition(nozzle->convertToWorldSpace(mouth));
    drop->setRotation(270 - nozzleAngle);
    background->addChild(drop, 3);

    const float d = drop->getPosition().distance(touchPoint);
    Vec2 target = touchPoint;
    // The scatter grows with distance: at 450 points it is up to 75 * 9 / 10 = 67.5 each way, so
    // spraying from afar is less exact.
    const float jitterX = ((d / 6) * GameRandom::draw(10)) / 10;
    target.x += GameRandom::draw(2) ? -jitterX : jitterX;
    const float jitterY = ((d / 6) * GameRandom::draw(10)) / 10;
    target.y += GameRandom::draw(2) ? -jitterY : jitterY;

    // Dividing by 900 gives each drop the same speed up to its jitter: a finger 450 points away is
    // reached in half a second.
    drop->runAction(engine::Sequence::create(engine::DelayTime::create(0),
                                             engine::MoveTo::create(d / 900, target),
                                             engine::CallFuncN::create([this](engine::Node* n) { checkFire(n); })));
  }
}

// Decides what a landed drop struck, counts it and leaves a splash. The fire is looked up now, not
// when the drop was sprayed, so a fire that changed during the flight is judged by its present
// tag.
void GameFire::checkFire(engine::Node* drop) {
  const Vec2 at = drop->getPosition();
  int slot = -1;
  for (int s = 0; s < kSlotCount; ++s) {
    if (fires[s] && fires[s]->getTag() == FIRE_FLARED && fires[s]->getBoundingBox().containsPoint(at)) {
      slot = s;
      break;
    }
  }
  // A drop on an animal still rising splashes like any miss.
  const bool hit = slot >= 0 && clipWindows[slot] && clipWindows[slot]->getContentOffset().y >= -5;
  // The window's offset rises from -168 to 0, so -5 lets hits count just before the animal stops.
  if (hit) {
    engine::SkeletonAnimation* fire = fires[slot];
    ++hits[slot];
    if (fire->getOpacity() != 0) {
      // Each hit takes 2.2 off the opacity: 10 hits leave 233 and 90 leave 57, so the fire is
      // still visible when the 91st puts it out.
      const float faded = 2.2f * static_cast<float>(hits[slot]);
      fire->setOpacity(static_cast<uint8_t>(255.0f - faded));
    }
    // Testing for exactly 91 calls the rescue once; it then sets the count back to 0.
    if (hits[slot] == 91) rescueAnimal(slot);
  }

  engine::ParticleSystemQuad* splash = nullptr;
  if (hit) {
    splash = engine::ParticleSmoke::create();
  } else {
    splash = engine::ParticleSun::create();
    splash->setStartColor(engine::Color4F(0, 0.51f, 1.0f, 0.1f));
  }
  splash->setScale(0.6f);
  splash->setAnchorPoint(drop->getAnchorPoint());
  splash->setPosition(at);
  background->addChild(splash);
  splash->runAction(engine::Sequence::create(
      engine::DelayTime::create(0.2f), engine::CallFuncN::create([this](engine::Node* n) { removeParticle(n); })));
  drop->removeFromParent();
}

// Puts the fire out, pays out the card and books the relight. The slot's animal index is needed
// for the card, the status and the sprite's tag, and stays valid until the next flare overwrites
// it.
void GameFire::rescueAnimal(int slot) {
  engine::SkeletonAnimation* fire = fires[slot];
  // Without this the pending go-back would still run and mark the rescued animal "normal", so it
  // could rise again.
  stopActionByTag(kRemoveFireTag + slot);
  fire->setOpacity(0);
  // Put out: drops still in flight land on nothing until the slot is lit again.
  fire->setTag(FIRE_PUT_OUT);

  char voice[256];
  // The count is read before it goes up: with voiceBase 2, the first rescues play voices 2, 3, 0
  // and 1.
  std::snprintf(voice, sizeof voice, "%ssnd_voice%d.mp3", gamePath.c_str(), (voiceBase + rescued) % 4);
  playEffect(voice, false);
  ++rescued;

  const int number = slotAnimal[slot] + 1;
  showGetItemPopup(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(engine::format("%d.png", number)), number);

  rescueFlag = true;
  if (rescued < kAnimalCount) {
    runAction(jobkit::later(3, [this] { changeValue(); }));
  } else {
    // Blocks play during the 3 s before the ending and also stops the chain in makeFireSound.
    isPlayBlocked = true;
    runAction(jobkit::later(3, [this] { endGame(); }));
  }

  // "delete" is final for this play: makeAnimal draws only "normal" records.
  setAnimalStatus(slotAnimal[slot], "delete");
  if (engine::Node* cell = windowCell(slot)) cell->removeChildByTag(slotAnimal[slot] + kAnimalTag);
  hits[slot] = 0;
  // The put-out skeleton stays, invisible, until makeFire removes it a second later.
  runAction(jobkit::later(1, [this, slot] { makeFire(slot); }));
}

void GameFire::removeParticle(engine::Node* node) { node->removeFromParent(); }

void GameFire::changeValue() { rescueFlag = !rescueFlag; }

void GameFire::endGame() {
  // The timer stops before the ending is built, so nothing flares behind it.
  unschedule(kFireAnimation);
  initEndingScene();
}

// --- Touch

void GameFire::aimAt(const Vec2& location) {
  // Works out the nozzle's angle in degrees above the horizontal: a finger 100 right and 100 up
  // gives 45. The quotient is the same for the opposite direction, so callers compare x themselves
  // before they turn the nozzle.
  const Vec2& from = nozzle->getPosition();
  nozzleAngle = std::atan((location.y - from.y) / (location.x - from.x)) * 57.29578f;
  touchPoint = location;
}

bool GameFire::onTouchBegan(engine::Touch* touch, engine::Event*) {
  changeHero(true);
  aimAt(touch->getLocation());
  const bool rightOfNozzle = nozzle->getPositionX() < touchPoint.x;
  if (rightOfNozzle) {
    // The engine turns clockwise for positive values, so an upward aim needs the minus sign.
    nozzle->setRotation(-nozzleAngle);
    schedulePlayTimer(kWaterAnimation, 0.1f, [this](float dt) { waterAnimation(dt); });
  }
  isSpraying = rightOfNozzle;
  // Starts wherever the finger lands, even left of the nozzle, and plays until onTouchEnded stops
  // it.
  playEffectGetId(gamePath + "snd_fire1.mp3", true);
  return true;
}

void GameFire::onTouchMoved(engine::Touch* touch, engine::Event*) {
  aimAt(touch->getLocation());
  if (touchPoint.x <= nozzle->getPositionX()) {
    isSpraying = false;
    // Only new drops stop here; the effect goes on until the finger lifts.
    unschedule(kWaterAnimation);
    return;
  }
  nozzle->setRotation(-nozzleAngle);
  // Scheduling it again keeps the time it has counted, so a moving finger still sprays.
  if (!isSpraying) schedulePlayTimer(kWaterAnimation, 0.1f, [this](float dt) { waterAnimation(dt); });
}

void GameFire::onTouchEnded(engine::Touch*, engine::Event*) {
  changeHero(false);
  engine::AudioEngine::stop(soundId);
  unschedule(kWaterAnimation);
}

// The spray stops as at a lift; the water already in the air flies on and lands.
void GameFire::onTouchAbandoned(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }

// --- Pause

void GameFire::menuStopCallback(engine::Ref* sender) {
  // Only a panel that really opens stills them.
  if (!isPaused) holdAnimals(true);
  // Comes after the test above, which needs isPaused as it was before this call.
  GameScene::menuStopCallback(sender);
}

void GameFire::menuResumeCallback(engine::Ref* sender) {
  // Only a panel that really closes lets them go on.
  if (resumeItem) holdAnimals(false);
  // Comes last for the same reason: the test reads resumeItem before the base handles the press.
  GameScene::menuResumeCallback(sender);
}

void GameFire::holdAnimals(bool hold) {
  // A slot without a window passes windowCell's null on, so holdChildren has to accept it.
  for (int slot = 0; slot < kSlotCount; ++slot) jobkit::holdChildren(windowCell(slot), hold);
}

// --- The clip windows' questions

engine::Size GameFire::cellSizeForTable(engine::TableView*) { return engine::Size(200, 400); }

engine::TableViewCell* GameFire::tableCellAtIndex(engine::TableView*, ssize_t) {
  // Left empty on purpose of the layout: makeAnimal adds the animal to the cell itself.
  return engine::TableViewCell::create();
}

ssize_t GameFire::numberOfCellsInTableView(engine::TableView*) { return 1; }
