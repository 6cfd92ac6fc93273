/*
 * Runs a four-step carpentry play on one scene. A touch is stored in touchPos and passed to
 * playGame, which hands it to the current step's handler while inputOn is set. Successes, finished
 * skeleton tracks and ended actions come back through carpenterCallBack as codes, and count rises
 * until the step's goal is met and stepDone pays the card. stepDone moves step on at once, but
 * makeStep builds the next pictures after a delay, with inputOn off in between. The steps share
 * count, step, variant and inputOn, so a step must end through stepDone.
 */
#include "games/GameCarpenter.h"

#include <iterator>

#include "common/BlingBling.h"
#include "common/EffectSound.h"
#include "common/GameRandom.h"
#include "engine/engine.h"
#include "framework/JobKit.h"

namespace {

using engine::Vec2;

const char* const kDrawBrush = "drawBrush";

// Background children of the saw step by tag (the gauge's fill is tag 0 of its frame).
constexpr int kGaugeTag = 0;
constexpr int kSawTag = 1;
constexpr int kSawnPieceTag = 2;
constexpr int kBackgroundTag = 0;
// A piece lying on the pile, or taken from it; a target free, or filled.
constexpr int kFree = 0;
constexpr int kTaken = 1;

// Step 2: the picture's place and its 20 check points, by variant.
constexpr float kPicturePlaces[2][2] = {{516, 276}, {560, 281}};  // y counted down from the top
constexpr int kCheckPointCount = 20;
// These y values count up from the bottom, unlike those of the other tables: makePaintStep copies
// them into checkPoints without taking them from the window's height. In both sets the first
// sixteen form a grid, 180 apart across and 80 apart down, and the last four lie off it.
constexpr float kCheckPoints[2][kCheckPointCount][2] = {
    {{300, 470}, {300, 390}, {300, 310}, {300, 230}, {480, 470}, {480, 390}, {480, 310},
     {480, 230}, {660, 470}, {660, 390}, {660, 310}, {660, 230}, {840, 470}, {840, 390},
     {840, 310}, {840, 230}, {176, 464}, {180, 390}, {570, 426}, {758, 425}},
    {{304, 470}, {304, 390}, {304, 310}, {304, 230}, {484, 470}, {484, 390}, {484, 310},
     {484, 230}, {664, 470}, {664, 390}, {664, 310}, {664, 230}, {844, 470}, {844, 390},
     {844, 310}, {844, 230}, {381, 370}, {563, 370}, {744, 370}, {890, 340}},
};

// Step 3, by variant: the pieces' part numbers, their pile places and their target places
// (y counted down from the top).
constexpr int kPieceCounts[2] = {7, 6};
// The index is the piece's place in the pile, the value its part number in the picture names: in
// the first set piece 0 is part 4, so its outline is "4_2_4_1.png". The second set has six pieces,
// and kPieceCounts keeps the zero that fills up its row out of the loop.
constexpr int kPartTable[2][7] = {{4, 1, 5, 7, 2, 3, 6}, {6, 1, 4, 3, 2, 5, 0}};
constexpr float kPilePlaces[2][7][2] = {
    {{106, 545}, {294, 539}, {441, 551}, {550, 542}, {667, 546}, {828, 544}, {971, 551}},
    {{89, 533}, {255, 546}, {415, 545}, {602, 544}, {841, 541}, {965, 533}, {0, 0}},
};
// Read by piece index like the pile places, not by part number: piece 3 of the first set starts at
// (550, 542) and belongs at (669, 301).
constexpr float kTargetPlaces[2][7][2] = {
    {{407, 170}, {512, 388}, {234, 274}, {669, 301}, {342, 338}, {512, 220}, {790, 274}},
    {{368, 286}, {614, 399}, {790, 318}, {512, 220}, {667, 158}, {234, 274}, {0, 0}},
};

// Step 3's companions by variant: skeleton and place (y counted down from the top).
struct CompanionRow {
  const char* file;
  float x, y;
};
constexpr CompanionRow kCompanions[2][2] = {
    {{"job_carpenter_4_vusko.json", 113, 331}, {"job_carpenter_4_mibble.json", 923, 323}},
    {{"job_carpenter_4-2_zoka.json", 97, 312}, {"job_carpenter_4-2_bonsi.json", 924, 319}},
};

engine::SpriteFrame* frameNamed(const std::string& name) {
  return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

engine::Sprite* pictureAt(const std::string& frame, const Vec2& at) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
  sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
  sprite->setPosition(at);
  return sprite;
}

// A step's background, the holder of its pictures, which take their places in the window.
engine::Sprite* addBackground(engine::Layer* layer, const std::string& file, const engine::Size& win) {
  engine::Sprite* background = jobkit::backdrop(engine::Sprite::create(file));
  background->setPosition(win.width / 2, win.height / 2);
  layer->addChild(background, 0, kBackgroundTag);
  return background;
}

}  // namespace

engine::Scene* GameCarpenter::createScene() { return createJobScene<GameCarpenter>(); }

// --- Set-up and caches

bool GameCarpenter::init() {
  itemScaleIndex = 1;
  itemSlotCount = 4;
  if (!GameScene::init()) return false;

  winSize = engine::Director::getInstance()->getWinSize();
  playing = true;
  stepLayer = nullptr;
  brushRadius = BrushStrokes::kRadius;
  checkPoints.clear();
  GameRandom::seedFromClock();
  // Must be 1 or 2, because the tables are read with variant - 1.
  variant = GameRandom::draw(2) + 1;
  installTouchListener();
  addCache();
  initGame();
  // makeStep begins by emptying stepLayer, so the layer has to exist before that call.
  stepLayer = engine::Layer::create();
  addChild(stepLayer);
  // The saw's scene waits behind the opening cover.
  makeStep();
  initOpeningScene(nullptr);
  scheduleGameSchedule();
  return true;
}

void GameCarpenter::addCache() {
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(gamePath + "data_card.plist", gamePath + "data_card.png");
  frames->addSpriteFramesWithFile(gamePath + "data_item.plist", gamePath + "data_item.png");
  // saw() looks this animation up by its name for the sawdust and makes do with a plain fade when
  // it gets null.
  engine::AnimationCache::getInstance()->addAnimation(
      jobkit::frameAnimation(jobkit::numberedFrames("1_3_%d.png", 1, 3), 0.1f), "1_animation");
}

// --- The play's start

void GameCarpenter::gameBegin() {
  // The set-up's initGame flipped the variant once: this one gives the play the variant
  // drawn at set-up, and a replay the other.
  initGame();
  makeBg();
  playEffect(gamePath + "narr_01.mp3", false);
}

// Puts the play's state back to its start; a first play passes here twice, from init and from
// gameBegin. The companion and held piece pointers are only forgotten, not removed from a parent,
// because their nodes belong to the step layer.
void GameCarpenter::initGame() {
  variant = variant == 1 ? 2 : 1;
  step = STEP_SAW;
  sawDir = 0;
  count = 0;
  inputOn = false;
  sawdustShown = false;
  drawing = false;
  companionA = nullptr;
  companionB = nullptr;
  draggedPiece = nullptr;
  pieces.clear();
  targets.clear();
  checkPoints.clear();
  // Touches only queue brush segments. This timer draws them into the texture, and only while step
  // is STEP_PAINT, so the touch handler itself does no drawing.
  schedulePlayTimer(kDrawBrush, 0, [this](float) {
    if (step == STEP_PAINT && !drawing) drawBrush();
  });
}

void GameCarpenter::makeBg() {
  stepLayer = jobkit::freshLayer(this, stepLayer);
  makeStep();
}

// --- The steps

void GameCarpenter::makeStep() {
  // The old step's nodes go here, so raw pointers to them must be dropped or replaced around this
  // call: stepDone clears companionA before the paint step, and makeAssemblyStep sets both
  // companions anew.
  stepLayer->removeAllChildren();
  count = 0;
  switch (step) {
    case STEP_SAW: makeSawStep(); break;
    case STEP_HAMMER: makeHammerStep(); break;
    case STEP_PAINT: makePaintStep(); break;
    case STEP_ASSEMBLY: makeAssemblyStep(); break;
    default: break;
  }
}

// Gives null while there is no layer or no background on it. A held piece of index 0 sits on the
// same layer with the same tag 0, so the background has to stay the layer's first and lowest child
// for this search to meet it first.
engine::Node* GameCarpenter::stepBackground() const {
  return stepLayer ? stepLayer->getChildByTag(kBackgroundTag) : nullptr;
}

void GameCarpenter::makeSawStep() {
  const float w = winSize.width, h = winSize.height;
  engine::Sprite* background = addBackground(stepLayer, gamePath + "1_bg.jpg", winSize);

  engine::Sprite* gauge = pictureAt("1_4_1.png", Vec2(w / 2, h - 155));
  background->addChild(gauge, 0, kGaugeTag);
  engine::Scale9Sprite* fill = engine::Scale9Sprite::createWithSpriteFrameName("1_4_2.png");
  // Anchored at its left edge, the fill grows to the right as sawStroke raises its x scale from 0
  // to 1. The position set below centres the full bar in the gauge: with a gauge 400 wide and a
  // fill 380 wide, the left edge sits at 200 - 190 = 10.
  fill->setAnchorPoint(Vec2(0, 0.5f));
  fill->setScaleX(0);
  const engine::Size gaugeSize = gauge->getContentSize();
  fill->setPosition(gaugeSize.width / 2 - fill->getContentSize().width / 2, gaugeSize.height / 2);
  gauge->addChild(fill, 0, kGaugeTag);
  background->addChild(pictureAt("1_4_3.png", Vec2(480, h - 155)));
  background->addChild(pictureAt("1_4_4.png", Vec2(w / 2 - gaugeSize.width / 2, h - 155)));

  background->addChild(pictureAt("1_1.png", Vec2(514, h - 299)), 0, kSawTag);
  background->addChild(pictureAt("1_2.png", Vec2(511, h - 464)), 0, kSawnPieceTag);
  inputOn = true;
}

void GameCarpenter::makeHammerStep() {
  playEffect(gamePath + "narr_02.mp3", false);
  engine::Sprite* background = addBackground(stepLayer, gamePath + "2_bg.jpg", winSize);
  companionA = makeSkeleton("job_carpenter_2.json", Vec2(winSize.width / 2, winSize.height / 2));
  background->addChild(companionA);
  // The track number doubles as the callback code: when the intro on track 2 completes,
  // EVENT_HAMMER_READY sets inputOn. Taps before that are ignored.
  companionA->setAnimation(EVENT_HAMMER_READY, "1", false);
  inputOn = false;
}

void GameCarpenter::makePaintStep() {
  const float w = winSize.width, h = winSize.height;
  const int v = variant - 1;
  const Vec2 place(kPicturePlaces[v][0], h - kPicturePlaces[v][1]);
  playEffect(gamePath + "narr_03.mp3", false);
  engine::Sprite* background = addBackground(stepLayer, gamePath + "3_bg.jpg", winSize);
  background->addChild(pictureAt(engine::format("3_%d_1.png", variant), place));

  // The coloured picture shows only where the brush has painted the texture.
  renderTexture = engine::RenderTexture::create(static_cast<int>(w), static_cast<int>(h));
  // The brush texture is the clip's stencil. With a threshold of 0, pixels that hold some paint
  // let the second picture through, and elsewhere the first one below stays in view. The clip is
  // added at z 1 so that it lies over that first picture.
  if (renderTexture) {
    renderTexture->setPosition(w / 2, h / 2);
    engine::ClippingNode* clip = engine::ClippingNode::create(renderTexture.get());
    clip->setAnchorPoint(Vec2(0, 0));
    clip->setPosition(0, 0);
    clip->setInverted(false);
    clip->setAlphaThreshold(0);
    background->addChild(clip, 1);
    clip->addChild(pictureAt(engine::format("3_%d_2.png", variant), place));
  }

  // Loaded before the first stroke needs it.
  engine::AudioEngine::stop(sound::playEffect(gamePath + "snd_brush.mp3", false));
  inputOn = true;
  checkPoints.clear();
  // The length of this list is the goal that pointPainted compares count with, so points can be
  // added to the table without touching the handler.
  for (const auto& point : kCheckPoints[v]) checkPoints.push_back({Vec2(point[0], point[1]), false});
}

void GameCarpenter::makeAssemblyStep() {
  const float h = winSize.height;
  const int v = variant - 1;
  playEffect(gamePath + "narr_04.mp3", false);
  checkPoints.clear();
  engine::Sprite* background =
      addBackground(stepLayer, engine::format("%s4_bg_%d.jpg", gamePath.c_str(), variant), winSize);

  pieces.clear();
  targets.clear();
  for (int i = 0; i < kPieceCounts[v]; ++i) {
    const int t = kPartTable[v][i];
    // These lie over their neighbours.
    const int z = (variant == 1 && i == 3) || (variant == 2 && i == 0) ? 1 : 0;
    const Vec2 target(kTargetPlaces[v][i][0], h - kTargetPlaces[v][i][1]);

    engine::Sprite* piece =
        pictureAt(engine::format("4_4_%d_%d.png", i + 1, variant), Vec2(kPilePlaces[v][i][0], h - kPilePlaces[v][i][1]));
    // pieces and targets share the index i, and the tag of each sprite is its state: kFree while
    // it lies on the pile or waits to be filled, kTaken afterwards.
    background->addChild(piece, 0, kFree);
    pieces.emplace_back(piece);
    background->addChild(pictureAt(engine::format("4_1_%d_%d.png", t, variant), target), z);
    // This outline is drawn 7 points left of its place.
    const Vec2 outlineAt = variant == 1 && t == 4 ? target - Vec2(7, 0) : target;
    engine::Sprite* outline = pictureAt(engine::format("4_2_%d_%d.png", t, variant), outlineAt);
    background->addChild(outline, z, kFree);
    targets.emplace_back(outline);
  }

  const CompanionRow* row = kCompanions[v];
  companionA = makeSkeleton(row[0].file, Vec2(row[0].x, h - row[0].y));
  companionB = makeSkeleton(row[1].file, Vec2(row[1].x, h - row[1].y));
  for (engine::SkeletonAnimation* companion : {companionA, companionB}) {
    background->addChild(companion);
    companion->setToSetupPose();
    companion->setAnimation(0, "1", true);
  }
  inputOn = true;
}

// Cuts off the five characters of ".json" to name the atlas, so "job_carpenter_2.json" goes with
// "job_carpenter_2.atlas"; the file name has to end that way. The listener passes on the number of
// the finished track as the code. Animations that report back therefore play on tracks numbered
// after an event, and the standing loops on track 0, a code the dispatcher ignores.
engine::SkeletonAnimation* GameCarpenter::makeSkeleton(const std::string& file, const Vec2& at) {
  std::string atlas = file.substr(0, file.size() - 5) + ".atlas";
  engine::SkeletonAnimation* skeleton =
      engine::SkeletonAnimation::createWithJsonFile(gamePath + file, gamePath + atlas, 1);
  skeleton->setAnchorPoint(Vec2(0.5f, 0.5f));
  skeleton->setPosition(at);
  skeleton->setCompleteListener([this, skeleton](int track, int loops) { carpenterCallBack(skeleton, track, loops); });
  return skeleton;
}

void GameCarpenter::playGame(int phase) {
  // The gate holds for all three phases: with inputOn off, a lift is dropped just like a tap.
  // stepDone depends on this, since step already names the next step while the old pictures are
  // still standing.
  if (!inputOn) return;
  switch (step) {
    case STEP_SAW: saw(phase); break;
    case STEP_HAMMER: hammer(phase); break;
    case STEP_PAINT: paint(phase); break;
    case STEP_ASSEMBLY: assemble(phase); break;
    default: break;
  }
}

// Codes arrive in three ways: from finished skeleton tracks, from the ends of actions, and by
// direct calls out of the touch handlers. node matters to two cases only, as the gauge's fill for
// a saw stroke and as the placed sprite for a piece; the cheers pick their companion by code and
// use n, the number of loops.
void GameCarpenter::carpenterCallBack(engine::Node* node, int code, int n) {
  switch (code) {
    case EVENT_SAW_STROKE: sawStroke(node); break;
    case EVENT_HAMMER_READY: inputOn = true; break;
    case EVENT_POINT_PAINTED: pointPainted(); break;
    case EVENT_PIECE_PLACED: piecePlaced(node); break;
    case EVENT_PIECE_DROPPED: stepDone(); break;
    case EVENT_STRIKE_DONE: strikeDone(); break;
    case EVENT_LAST_STRIKE_DONE: stepDone(); break;
    case EVENT_CHEER_A_DONE: cheerDone(companionA, n); break;
    case EVENT_CHEER_B_DONE: cheerDone(companionB, n); break;
    case EVENT_SAWDUST_GONE: sawdustShown = false; break;
    default: break;
  }
}

// --- Step 0: the saw

void GameCarpenter::saw(int phase) {
  if (phase == PHASE_ENDED) {
    sawDir = 0;
    return;
  }
  // Every change of side, and the first touch after a lift, is a stroke.
  const int d = touchPos.x > winSize.width / 2 ? 1 : -1;
  // Moves within one half leave d equal to sawDir and score nothing. In a window 1024 wide, x 512
  // still counts as left and 513 as right.
  if (d == sawDir) return;
  sawDir = d;
  engine::Node* background = stepBackground();
  if (!background) return;
  const float h = winSize.height;
  playEffect(gamePath + (d == -1 ? "snd_tob1.mp3" : "snd_tob2.mp3"), false);
  if (engine::Node* sawSprite = background->getChildByTag(kSawTag)) {
    // Stopped first, so that after a quick change of side two moves don't pull at the saw
    // together. Both targets are absolute, so it returns to x 514 wherever it was interrupted: d =
    // 1 swings it to 584, d = -1 to 444.
    sawSprite->stopAllActions();
    sawSprite->runAction(engine::Sequence::create(
        engine::EaseExponentialOut::create(engine::MoveTo::create(0.2f, Vec2(514 + 70.0f * d, h - 299))),
        engine::MoveTo::create(0.3f, Vec2(514, h - 299)), nullptr));
  }
  // One puff at a time: the flag stays set until the puff's action reports EVENT_SAWDUST_GONE,
  // just before the puff removes itself. Strokes in between still count but raise no dust.
  if (!sawdustShown) {
    sawdustShown = true;
    engine::Sprite* puff = engine::Sprite::create();
    puff->setPosition(519, h - 442);
    stepLayer->addChild(puff, 1);
    engine::FiniteTimeAction* show = engine::FadeOut::create(0.2f);
    if (engine::Animation* dust = engine::AnimationCache::getInstance()->getAnimation("1_animation"))
      show = engine::Spawn::create(engine::Animate::create(dust), show, nullptr);
    puff->runAction(engine::Sequence::create(
        show, jobkit::callWithNode([this](engine::Node* n) { carpenterCallBack(n, EVENT_SAWDUST_GONE, 0); }),
        engine::RemoveSelf::create(), nullptr));
  }
  // The fill is a child of the gauge and both carry tag 0, so the same tag is looked up on two
  // levels. Without a gauge null is passed on, and the stroke counts all the same.
  engine::Node* gauge = background->getChildByTag(kGaugeTag);
  carpenterCallBack(gauge ? gauge->getChildByTag(kGaugeTag) : nullptr, EVENT_SAW_STROKE, 0);
}

// The bar shows the share of strokes done: 15 of 30 give an x scale of 0.5. At the thirtieth
// stroke input closes, so count can't run past the goal while the sawn piece falls for a second,
// and the end of that fall calls stepDone. With no piece to drop the step ends at once, as no
// action would ever report back.
void GameCarpenter::sawStroke(engine::Node* gaugeFill) {
  ++count;
  if (gaugeFill) gaugeFill->setScaleX(static_cast<float>(count) / kSawStrokes);
  if (count != kSawStrokes) return;
  inputOn = false;
  engine::Node* background = stepBackground();
  if (engine::Node* piece = background ? background->getChildByTag(kSawnPieceTag) : nullptr) {
    piece->runAction(engine::Sequence::create(
        engine::MoveBy::create(1, Vec2(0, -80)),
        jobkit::callWithNode([this](engine::Node* n) { carpenterCallBack(n, EVENT_PIECE_DROPPED, 0); }), nullptr));
  } else {
    stepDone();
  }
  playEffect(gamePath + "snd_tob3.mp3", false);
}

// --- Step 1: the hammer

void GameCarpenter::hammer(int phase) {
  if (phase != PHASE_BEGAN || !companionA) return;
  // The work area reaches from x 456 to 806 and from y 0 to 460, counted from the bottom left;
  // taps elsewhere do nothing.
  if (!engine::Rect(456, 0, 350, 460).containsPoint(touchPos)) return;
  playEffect(gamePath + "snd_hammer.mp3", false);
  // "1" is the intro, so strike animations are named from "2" on: the first tap, with count 0,
  // plays "2". Input stays closed until track 21 completes and strikeDone opens it again.
  companionA->setAnimation(EVENT_STRIKE_DONE, std::to_string(count + 2), false);
  inputOn = false;
}

// Strikes 3 and 7 bring one more by themselves, and the eleventh the last ("13").
void GameCarpenter::strikeDone() {
  // c is the number of strikes finished before this one. With c = 2 the third has just ended:
  // count becomes 3, "5" starts without a tap, and input closes again until it is over. c = 6 does
  // the same with "9", so nine of the eleven strikes need a tap. At c = 10 "13" runs on track 22,
  // whose end leads to stepDone instead of back here.
  const int c = count;
  inputOn = true;
  count = c + 1;
  if (c == 2 || c == 6) {
    playEffect("sound/ui_base_4.mp3", false);
    inputOn = false;
    if (companionA) companionA->setAnimation(EVENT_STRIKE_DONE, std::to_string(count + 2), false);
    addTwinkle(true);
  } else if (c == 10) {
    playEffect("sound/ui_base_4.mp3", false);
    addTwinkle(false);
    inputOn = false;
    if (companionA) companionA->setAnimation(EVENT_LAST_STRIKE_DONE, "13", false);
  }
}

// Both forms remove themselves after two seconds: the rising one moves for a second and waits for
// another, the still one waits for two.
void GameCarpenter::addTwinkle(bool rises) {
  BlingBling* twinkle = BlingBling::create(engine::Size(100, 100));
  twinkle->setIdx(1);
  twinkle->setImg();
  twinkle->blingAction();
  twinkle->setAnchorPoint(Vec2(0.5f, 0.5f));
  twinkle->setPosition(271, 337);
  twinkle->setOpacity(0);
  stepLayer->addChild(twinkle, 199);
  if (rises) {
    twinkle->runAction(engine::Sequence::create(engine::MoveBy::create(1, Vec2(0, 230)), engine::DelayTime::create(1),
                                                engine::RemoveSelf::create(), nullptr));
  } else {
    twinkle->runAction(engine::Sequence::create(engine::DelayTime::create(2), engine::RemoveSelf::create(), nullptr));
  }
}

// --- Step 2: painting

void GameCarpenter::paint(int phase) {
  switch (phase) {
    case PHASE_BEGAN:
      playEffect(gamePath + "snd_brush.mp3", false);
      // The small offset gives a finger that never moves a stroke of about 0.14 points; the case
      // falls through, so a plain tap also paints and tests check points.
      lastBrushPoint = touchPos + Vec2(0.1f, 0.1f);
      [[fallthrough]];
    case PHASE_MOVED: {
      segments.queue(lastBrushPoint, touchPos);
      // Testing samples along the whole stroke, not just the finger's new position, catches check
      // points that a fast finger passes between two touch events.
      for (const Vec2& sample : brushSamples(lastBrushPoint, touchPos, brushRadius)) {
        for (CheckPoint& point : checkPoints) {
          if (point.covered || !brushCovers(sample, point.at, brushRadius)) continue;
          point.covered = true;
          carpenterCallBack(engine::Node::create(), EVENT_POINT_PAINTED, 0);
          if (step != STEP_PAINT) return;  // the last point ended the step
        }
      }
      lastBrushPoint = touchPos;
      return;
    }
    default:
      return;
  }
}

// Once the last point is covered, the whole coloured picture goes onto the layer over the clip and
// fills the gaps the brush left between the check points. The texture and the queued segments are
// given up together, before stepDone moves on.
void GameCarpenter::pointPainted() {
  ++count;
  if (count != static_cast<int>(checkPoints.size())) return;
  inputOn = false;
  const int v = variant - 1;
  stepLayer->addChild(pictureAt(engine::format("3_%d_2.png", variant),
                                Vec2(kPicturePlaces[v][0], winSize.height - kPicturePlaces[v][1])),
                      1);
  if (renderTexture) renderTexture->clear(0, 0, 0, 0);
  renderTexture.reset();
  segments.clear();
  stepDone();
}

void GameCarpenter::drawBrush() {
  // With nothing queued the texture isn't used at all. That matters after pointPainted, which
  // resets renderTexture and empties the queue in the same call.
  if (segments.empty()) return;
  drawing = true;
  segments.drawInto(renderTexture.get(), engine::BlendFunc::ALPHA_PREMULTIPLIED);
  drawing = false;
}

// --- Step 3: assembly

int GameCarpenter::partOf(int index) const { return kPartTable[variant - 1][index]; }

void GameCarpenter::assemble(int phase) {
  // Taking a piece hides its pile sprite and marks it taken, while a new sprite tagged with the
  // piece's index follows the finger. The piece is placed as soon as the finger enters a fitting
  // target, without waiting for a lift, so a lift with a piece still held means it goes back.
  // While one is held, a further touch can't take another.
  if (phase == PHASE_BEGAN) {
    if (draggedPiece) return;
    for (size_t i = 0; i < pieces.size(); ++i) {
      engine::Sprite* piece = pieces[i].get();
      // Where the boxes of two pile pictures overlap, the lower index wins, because the loop stops
      // at the first hit.
      if (piece->getTag() != kFree || !piece->getBoundingBox().containsPoint(touchPos)) continue;
      playEffect(gamePath + "snd_pickup.mp3", false);
      piece->setTag(kTaken);
      piece->setVisible(false);
      draggedPiece = pictureAt(engine::format("4_3_%d_%d.png", partOf(static_cast<int>(i)), variant), touchPos);
      stepLayer->addChild(draggedPiece, 1, static_cast<int>(i));
      return;
    }
    return;
  }
  if (!draggedPiece) return;
  const int d = draggedPiece->getTag();
  if (phase == PHASE_MOVED) {
    if (placeOn(d, true)) return;
    // Pieces 2 and 6 of the first set have the same shape: each fits the other's place.
    if (variant == 1 && (d == 2 || d == 6) && placeOn(d == 2 ? 6 : 2, false)) return;
    draggedPiece->setPosition(touchPos);
    return;
  }
  // Lifted off its place: back to the pile.
  pieces[static_cast<size_t>(d)]->setVisible(true);
  // Without the free tag the piece would show on the pile again but could not be picked up.
  pieces[static_cast<size_t>(d)]->setTag(kFree);
  draggedPiece->removeFromParent();
  draggedPiece = nullptr;
}

// Tests the finger, not the held picture, against the outline's box. Picture and place come from
// target rather than from the held piece, so when 2 is laid on 6 the part drawn is the one that
// belongs there; piece 6 later finds its own target taken and goes to 2. A false result has
// changed nothing, so the caller can try another target or go on dragging.
bool GameCarpenter::placeOn(int target, bool withSound) {
  engine::Sprite* outline = targets[static_cast<size_t>(target)].get();
  if (outline->getTag() == kTaken || !outline->getBoundingBox().containsPoint(touchPos)) return false;
  const int v = variant - 1;
  engine::Sprite* placed = pictureAt(engine::format("4_3_%d_%d.png", partOf(target), variant),
                                     Vec2(kTargetPlaces[v][target][0], winSize.height - kTargetPlaces[v][target][1]));
  // An outline raised to z 1 gets its piece at 2, which keeps that piece above neighbours placed
  // at 1.
  stepBackground()->addChild(placed, outline->getLocalZOrder() + 1);
  outline->setVisible(false);
  outline->setTag(kTaken);
  draggedPiece->removeFromParent();
  draggedPiece = nullptr;
  if (withSound) {
    playEffect("sound/ui_base_4.mp3", false);
    playEffect(gamePath + (variant == 1 ? "snd_mibble1.mp3" : "snd_zoka1.mp3"), false);
  }
  carpenterCallBack(placed, EVENT_PIECE_PLACED, 0);
  return true;
}

// Each placing restarts both cheers, even while an earlier one is running; clearing the tracks and
// the pose first keeps the standing loop from mixing in. The last piece goes straight to stepDone
// and gets no twinkle.
void GameCarpenter::piecePlaced(engine::Node* placed) {
  ++count;
  if (companionA && companionB) {
    const int tracks[] = {EVENT_CHEER_A_DONE, EVENT_CHEER_B_DONE};
    engine::SkeletonAnimation* companions[] = {companionA, companionB};
    for (int k = 0; k < 2; ++k) {
      companions[k]->clearTracks();
      companions[k]->setToSetupPose();
      companions[k]->setAnimation(tracks[k], "2", true);
    }
  }
  if (count == static_cast<int>(pieces.size())) {
    stepDone();
    return;
  }
  BlingBling* bling = BlingBling::create(engine::Size(100, 100));
  bling->setIdx(2);
  bling->setImg();
  bling->blingAction();
  bling->setAnchorPoint(Vec2(0.5f, 0.5f));
  bling->setPosition(placed ? placed->getPosition() : Vec2());
  stepLayer->addChild(bling);
  bling->runAction(engine::Sequence::create(engine::DelayTime::create(2), engine::RemoveSelf::create(), nullptr));
}

// Back to standing after one pass of the cheer.
void GameCarpenter::cheerDone(engine::SkeletonAnimation* companion, int loops) {
  // The cheer is a loop and would go on reporting passes, so the first pass ends it: its track is
  // cleared and "1" starts on track 0.
  if (loops != 1 || !companion) return;
  companion->clearTracks();
  companion->setToSetupPose();
  companion->setAnimation(0, "1", true);
}

// --- A step done: its card, then the next step or the end

std::string GameCarpenter::cardName(int step, int variant) {
  // Steps 0 and 1 have one card for both sets: the hammer gives "2.png" whatever the variant,
  // while painting with variant 2 gives "3_2.png".
  const bool secondSet = variant == 2 && (step == STEP_PAINT || step == STEP_ASSEMBLY);
  return engine::format(secondSet ? "%d_2.png" : "%d.png", step + 1);
}

void GameCarpenter::stepDone() {
  inputOn = false;
  count = 0;
  showGetItemPopup(frameNamed(cardName(step, variant)), step);
  const int done = step++;
  if (done == STEP_ASSEMBLY) {
    playEffect(gamePath + (variant == 1 ? "snd_mibble2.mp3" : "snd_zoka2.mp3"), false);
    runAction(jobkit::later(3.5f, [this] { endGame(); }));
  } else if (done == STEP_HAMMER) {
    runAction(jobkit::later(2, [this] {
      // The hammer is taken off and forgotten before makeStep empties the layer, so companionA
      // never points to a node that has gone.
      if (companionA) companionA->removeFromParent();
      companionA = nullptr;
      makeStep();
    }));
  } else {
    runAction(jobkit::later(2, [this] { makeStep(); }));
  }
}

void GameCarpenter::endGame() {
  playing = false;
  // A replay gets this timer back from initGame.
  unschedule(kDrawBrush);
  segments.clear();
  initEndingScene();
}

// --- Touch

bool GameCarpenter::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // The step handlers know the finger only through touchPos, so it has to be stored before
  // playGame is called.
  touchPos = touch->getLocation();
  playGame(PHASE_BEGAN);
  return true;
}

void GameCarpenter::onTouchMoved(engine::Touch* touch, engine::Event*) {
  // A finger held on while the pause panel is up changes nothing.
  if (!playRunning()) return;
  touchPos = touch->getLocation();
  playGame(PHASE_MOVED);
}

// A cancelled touch ends the same way (the frame's default): the saw forgets its side and
// a held piece goes back to the pile.
void GameCarpenter::onTouchEnded(engine::Touch*, engine::Event*) { playGame(PHASE_ENDED); }

// A lift finishes nothing here either: the saw forgets its side, a held piece goes back.
void GameCarpenter::onTouchAbandoned(engine::Touch*, engine::Event*) { playGame(PHASE_ENDED); }
