/*
 * Runs a dentist play for two characters who take turns, as a row of numbered steps held in step.
 * makeStep builds a step's tool and clears the count; the touch handlers pass a phase to playGame,
 * which picks the work by character and step. When a tool's animation, swipe or dab is done,
 * dentistCallBack raises _successCnt, and completeStep shows a card and sets up the next step once
 * the count is exact. stepReady shuts touches out while a tool works or a step changes. Item
 * lists, hit tables and hitPoints are tied together by index alone, so their orders must stay in
 * step.
 */
#include "games/GameDentist.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "common/GameRandom.h"
#include "common/Util.h"
#include "engine/engine.h"
#include "framework/JobKit.h"

namespace {

using engine::Vec2;

// A point given as x and its distance below the window's top.
struct FromTop {
  // fromTop turns this into an engine point: in a window 640 high, down 160 becomes y 480.
  float x, down;
};
// A germ spot: where the germ sits and where its tool goes.
struct GermSpot {
  // Held as a pair so that the shuffle in makeGerms moves the germ and its tool point together.
  FromTop germ, hit;
};
// Used as it stands, with y rising from the bottom, unlike FromTop.
struct Point {
  float x, y;
};

// Each germ table must hold at least this many spots, because the germ step ends at exactly this
// count. Vusko has nine spots and fesu eleven, so a play leaves some empty. A larger count would
// also need more rows in kGermAnimations and more hit pictures.
constexpr int kGermCount = 7;

// --- Vusko

constexpr GermSpot kVuskoGermSpots[] = {
    {{330, 160}, {367, 282}}, {{463, 131}, {497, 257}}, {{625, 129}, {652, 252}},
    {{266, 492}, {304, 375}}, {{370, 492}, {402, 375}}, {{464, 515}, {487, 405}},
    {{547, 504}, {576, 392}}, {{629, 494}, {659, 396}}, {{729, 205}, {756, 322}},
};
// Shares its order with kPlaqueHits: plaque 0 at 674, 176 is worked from 724, 271, below it on the
// upper teeth, while plaque 2 at 281, 479 is worked from 329, 382, above it on the lower.
constexpr FromTop kPlaques[] = {{674, 176}, {400, 142}, {281, 479}, {663, 501}, {531, 172}};
constexpr FromTop kPlaqueHits[] = {{724, 271}, {449, 239}, {329, 382}, {706, 416}, {583, 276}};
// Pairs by index with kTartarHits, as the plaques do with theirs.
constexpr FromTop kTartars[] = {{522, 127}, {339, 539}, {272, 165}, {419, 543}, {597, 538}};
constexpr FromTop kTartarHits[] = {{527, 231}, {340, 438}, {280, 267}, {421, 456}, {599, 438}};
// In step order: toolIcon takes the entry numbered by the current step.
constexpr FromTop kVuskoToolIcons[] = {{934, 117}, {938, 187}, {937, 253}, {950, 345}, {935, 508}};
// Upper teeth first; three upper places carry two spots each.
constexpr Point kVuskoFoams[] = {
    {195, 382}, {214, 448}, {259, 412}, {282, 486}, {313, 450}, {363, 505}, {382, 456}, {433, 515},
    {451, 462}, {501, 512}, {520, 461}, {569, 509}, {580, 454}, {647, 493}, {634, 424}, {580, 454},
    {647, 493}, {634, 424}, {688, 459}, {686, 392}, {743, 428}, {232, 241}, {246, 200}, {226, 149},
    {292, 163}, {273, 110}, {346, 128}, {340, 80},  {404, 112}, {414, 63},  {467, 108}, {491, 64},
    {534, 121}, {561, 77},  {596, 143}, {634, 105}, {653, 181}, {690, 137}, {725, 197}, {668, 246},
};

// --- Fesu

constexpr FromTop kCavities[] = {{704, 497}, {437, 538}, {591, 190}, {275, 187}};
constexpr GermSpot kFesuGermSpots[] = {
    {{221, 179}, {248, 291}}, {{352, 202}, {383, 322}}, {{389, 122}, {417, 242}}, {{463, 179}, {489, 286}},
    {{537, 141}, {568, 262}}, {{668, 179}, {698, 300}}, {{260, 472}, {291, 355}}, {{340, 511}, {370, 397}},
    {{508, 527}, {538, 411}}, {{601, 515}, {629, 395}}, {{658, 452}, {685, 333}},
};
// Pairs by index with kMarks: the mark at 268, 112 is worked from 364, 241.
constexpr FromTop kToolTwoHits[] = {{364, 241}, {688, 226}, {332, 455}, {599, 427}};
// One icon a tool step, six in all; the fourth starts further left to leave room for its copies.
constexpr FromTop kFesuToolIcons[] = {{933, 117}, {932, 163}, {938, 232}, {863, 298}, {936, 393}, {935, 513}};
// Tool 4's icon is a row of four: three copies right of the first.
constexpr float kToolFourCopies[] = {46, 92, 137};
constexpr FromTop kMarks[] = {{268, 112}, {593, 97}, {429, 587}, {695, 558}};
// This table, kFillingHits and kFillingTwinkles follow the order of kCavities, since one cavity
// index reads all four.
constexpr FromTop kCleaningHits[] = {{704, 383}, {437, 436}, {587, 303}, {281, 296}};
constexpr FromTop kFillingHits[] = {{704, 489}, {440, 521}, {595, 167}, {275, 180}};
constexpr FromTop kFillingTwinkles[] = {{704, 485}, {425, 525}, {591, 177}, {275, 177}};
constexpr Point kFesuFoams[] = {
    {190, 371}, {247, 376}, {206, 427}, {257, 429}, {305, 408}, {269, 491}, {319, 472}, {364, 390},
    {373, 451}, {426, 422}, {431, 483}, {479, 456}, {493, 412}, {503, 512}, {539, 454}, {556, 400},
    {577, 510}, {603, 450}, {630, 399}, {670, 452}, {692, 392}, {735, 440}, {746, 378}, {212, 225},
    {249, 195}, {201, 150}, {272, 150}, {222, 106}, {285, 97},  {319, 192}, {330, 141}, {340, 86},
    {385, 129}, {393, 73},  {445, 117}, {451, 73},  {512, 76},  {552, 127}, {578, 84},  {641, 94},
    {610, 170}, {656, 150}, {713, 125}, {731, 181}, {656, 227}, {715, 241},
};
// By step; step 1 pays none.
constexpr const char* kFesuCards[] = {"01.png", nullptr, "06.png", "07.png", "04.png", "05.png"};

// The germs' three-frame animations, 0.3 s a frame.
constexpr float kGermFrameDelay = 0.3f;
// makeGerms builds these names from the germ's index plus one, so germ 0 plays animation 1 of its
// character.
constexpr jobkit::FrameAnimationRow kGermAnimations[] = {
    {"vusko_animation_1", "vusko_a_1_%d.png", 3}, {"vusko_animation_2", "vusko_a_2_%d.png", 3},
    {"vusko_animation_3", "vusko_a_3_%d.png", 3}, {"vusko_animation_4", "vusko_a_4_%d.png", 3},
    {"vusko_animation_5", "vusko_a_5_%d.png", 3}, {"vusko_animation_6", "vusko_a_6_%d.png", 3},
    {"vusko_animation_7", "vusko_a_7_%d.png", 3}, {"fesu_animation_1", "fesu_b_1_%d.png", 3},
    {"fesu_animation_2", "fesu_b_2_%d.png", 3},   {"fesu_animation_3", "fesu_b_3_%d.png", 3},
    {"fesu_animation_4", "fesu_b_4_%d.png", 3},   {"fesu_animation_5", "fesu_b_5_%d.png", 3},
    {"fesu_animation_6", "fesu_b_6_%d.png", 3},   {"fesu_animation_7", "fesu_b_7_%d.png", 3},
};

// Runs until the node's actions are stopped, so an item that is picked up must have stopAllActions
// called to hold its size.
engine::ActionInterval* pulse(float from, float to) {
  return engine::RepeatForever::create(
      engine::Sequence::create(engine::ScaleTo::create(0.5f, from), engine::ScaleTo::create(0.5f, to), nullptr));
}

// The first item in list order that the test accepts and whose box holds the point.
template <typename List, typename Accept>
int firstTouched(const List& items, const Vec2& at, Accept accept) {
  // The index found also picks the hit point and the picture, so no list may be reordered or
  // shortened during a play. Where boxes overlap the earlier item wins until its tag makes the
  // test refuse it.
  for (size_t i = 0; i < items.size(); ++i)
    if (accept(items[i].get()) && items[i]->getBoundingBox().containsPoint(at)) return static_cast<int>(i);
  return -1;
}

// In the item lists tag 0 means still to be worked and 1 means done; foam goes back to 0 once it
// is washed.
bool tagIs(engine::Node* node, int tag) { return node->getTag() == tag; }

Vec2 fromTop(const FromTop& p, float h) { return Vec2(p.x, h - p.down); }

template <std::size_t N>
std::vector<Vec2> pointsFrom(const FromTop (&table)[N], float h) {
  std::vector<Vec2> out;
  for (const FromTop& p : table) out.push_back(fromTop(p, h));
  return out;
}

// Numbered pictures (first, first + 1, ...) at their places, tag 0.
template <std::size_t N>
void placeItems(engine::Node* parent, const char* pattern, int first, const FromTop (&places)[N], float h, int z,
                std::vector<engine::RefPtr<engine::Sprite>>& out) {
  // Keeps the order of places in out, so item i matches entry i of the hit table. With first at 1,
  // item 0 takes picture 1.
  for (std::size_t i = 0; i < N; ++i) {
    auto* item = engine::Sprite::createWithSpriteFrameName(engine::format(pattern, first + static_cast<int>(i)));
    item->setPosition(fromTop(places[i], h));
    parent->addChild(item, z, 0);
    out.push_back(item);
  }
}

// Anchored and placed at 0, 0, so that a child of the background has the same coordinates as a
// child of playLayer. Touch tests and tool positions rely on this, as the items hang on one and
// the tools on the other.
engine::Sprite* makeBackground(engine::Node* layer, const char* frame, int tag) {
  auto* back = engine::Sprite::createWithSpriteFrameName(frame);
  back->setAnchorPoint(Vec2(0, 0));
  back->setPosition(0, 0);
  layer->addChild(back, 0, tag);
  return back;
}

template <std::size_t N>
std::vector<Vec2> pointsOf(const Point (&table)[N]) {
  std::vector<Vec2> out;
  for (const Point& p : table) out.push_back(Vec2(p.x, p.y));
  return out;
}

engine::SpriteFrame* cachedFrame(const std::string& name) {
  return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

}  // namespace

// What differs between the two characters where their steps work alike.
struct GameDentist::Character {
  // Put before the tool's name to make the skeleton's path, so it ends in a slash.
  const char* skeletonFolder;
  // Takes the germ's index plus one, the same number as its animation.
  const char* germHitFrame;
  const char* stepPicture;
  const char* openingLine;
  // The last step with counted work. The step after it is the ending, where completeStep does
  // nothing and the panel is hidden.
  int lastToolStep;
};

namespace {
constexpr const char* kVuskoFolder = "vusko/";
constexpr const char* kFesuFolder = "fesufesu/";
}  // namespace

// The choice is made anew at each call, so it follows isVusko as soon as initGame flips it.
const GameDentist::Character& GameDentist::treated() const {
  static const Character vusko{kVuskoFolder, "vusko_a_%d_4.png", "vusko_d_%d.png", "narr_vusko_op.mp3", 4};
  static const Character fesu{kFesuFolder, "fesu_b_%d_4.png", "fesu_c_%d.png", "narr_fesu_op.mp3", 5};
  return isVusko ? vusko : fesu;
}

engine::Scene* GameDentist::createScene() { return createJobScene<GameDentist>(); }

// --- Set-up and caches

bool GameDentist::init() {
  itemScaleIndex = 1;
  itemSlotCount = 5;
  if (!GameScene::init()) return false;

  winSize = engine::Director::getInstance()->getWinSize();
  playLayer = nullptr;
  GameRandom::seedFromClock();
  // Drawn after the seed, so a fresh start does not always bring the same character.
  isVusko = GameRandom::draw(100) >= 50;
  installTouchListener();

  // Must come before makeBg, which takes its sprites from the frame cache and the germs'
  // animations by name.
  addCache();
  // Flips the draw: the first character treated is the other one.
  initGame();
  makeBg();

  initOpeningScene(nullptr);
  scheduleGameSchedule(1.0f);
  return true;
}

void GameDentist::addCache() {
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(gamePath + "data_item_vusko.plist", gamePath + "data_item_vusko.png");
  frames->addSpriteFramesWithFile(gamePath + "data_item_fesu.plist", gamePath + "data_item_fesu.png");
  frames->addSpriteFramesWithFile(gamePath + "data_card.plist", gamePath + "data_card.png");

  jobkit::addFrameAnimations(kGermAnimations, kGermFrameDelay);
}

void GameDentist::initGame() {
  // Each call changes the character, at the start and again for each replay, so a second call
  // without need would bring the same one back.
  isVusko = !isVusko;
  rowTop = true;
  _successCnt = 0;
  step = 0;
  stepReady = itemSelected = strokeStarted = false;
  // These still point at nodes of the old layer, which makeBg removes next. Cleared here, they
  // keep removeToolSkeleton and removeHandTool in the new play's first step away from nodes that
  // are gone.
  toolSkeleton = nullptr;
  handTool = nullptr;
  arrowTop = arrowBottom = nullptr;
  for (SpriteList* list : {&toolIcons, &germs, &plaques, &tartars, &foams, &pointMarkers, &cavities}) list->clear();
  // Must be empty before the mouth is built: the points are appended and then read by fixed index.
  hitPoints.clear();
  cavityHomes.clear();
}

void GameDentist::makeBg() {
  // Takes the last play's background, tools, arrows and marks away with it, since they all hang
  // below this layer.
  if (playLayer) playLayer->removeFromParent();
  playLayer = engine::Layer::create();
  addChild(playLayer);
  isVusko ? makeVusko() : makeFesu();
  // Comes after the mouth, because it needs the step panel, the tool icons and the hit points.
  makeStep();
}

void GameDentist::gameBegin() {
  playEffect(gamePath + "narr_01.mp3", false);
  const std::string line = gamePath + treated().openingLine;
  // The line is copied into the call, as the local string is gone when the 1.2 s are over.
  runAction(jobkit::later(1.2f, [this, line] { playEffect(line, false); }));
}

// --- The mouth scenes

engine::Sprite* GameDentist::background() const {
  // Found by tag, so these numbers must match those given in makeVusko and makeFesu. The germs,
  // panel, icons and foam are added to the result without a null check, so the background has to
  // be made first.
  return playLayer ? playLayer->getChildByTag<engine::Sprite*>(isVusko ? 999 : 1000) : nullptr;
}

void GameDentist::makeVusko() {
  const float h = winSize.height;

  engine::Sprite* back = makeBackground(playLayer, "vusko_back.png", 999);

  teeth = engine::Sprite::createWithSpriteFrameName("vusko_teeth_yellow.png");
  teeth->setPosition(470, h - 337);
  back->addChild(teeth);

  std::vector<std::pair<Vec2, Vec2>> spots;
  for (const GermSpot& spot : kVuskoGermSpots) spots.push_back({fromTop(spot.germ, h), fromTop(spot.hit, h)});
  // makeGerms appends hitPoints[0]; the plaques and tartars then append 1 and 2. playVuskoGame
  // reads them by these numbers, so the order of the calls matters.
  makeGerms(std::move(spots), 3);

  placeItems(back, "vusko_b_%d.png", 1, kPlaques, h, 2, plaques);
  hitPoints.push_back(pointsFrom(kPlaqueHits, h));
  placeItems(back, "vusko_c_%d.png", 1, kTartars, h, 1, tartars);
  hitPoints.push_back(pointsFrom(kTartarHits, h));

  makeStepPanel("vusko_d.png");
  for (size_t i = 0; i < std::size(kVuskoToolIcons); ++i)
    addToolIcon(engine::format("vusko_tool_%d.png", int(i) + 1), fromTop(kVuskoToolIcons[i], h));
}

void GameDentist::makeFesu() {
  const float h = winSize.height;

  engine::Sprite* back = makeBackground(playLayer, "fesu_back.png", 1000);

  auto* mouth = engine::Sprite::createWithSpriteFrameName("fesu_a_1.png");
  mouth->setPosition(469, h - 349);
  // Tags 100 here and 101 on the gums let step 5 find both pictures and fade them out.
  back->addChild(mouth, 2, 100);

  placeItems(back, "fesu_a_2_black_%d.png", 1, kCavities, h, 2, cavities);
  // Kept because the cleaning swipe moves each cavity 20 points; step 3 puts it back from here.
  cavityHomes = pointsFrom(kCavities, h);

  auto* gums = engine::Sprite::createWithSpriteFrameName("fesu_a_4.png");
  gums->setPosition(486, h - 342);
  back->addChild(gums, 3, 101);

  std::vector<std::pair<Vec2, Vec2>> spots;
  for (const GermSpot& spot : kFesuGermSpots) spots.push_back({fromTop(spot.germ, h), fromTop(spot.hit, h)});
  makeGerms(std::move(spots), 4);

  // This is hitPoints[1], after the germs' 0. Entries 2 and 3 are appended by steps 2 and 3 when
  // they begin.
  hitPoints.push_back(pointsFrom(kToolTwoHits, h));

  makeStepPanel("fesu_c.png");
  for (size_t i = 0; i < std::size(kFesuToolIcons); ++i) {
    const int tool = static_cast<int>(i) + 1;
    if (tool != 4) {
      addToolIcon(engine::format("fesu_tool_%d.png", tool), fromTop(kFesuToolIcons[i], h));
      continue;
    }
    const std::string frame = engine::format("fesu_tool_%d_%d.png", 4, 1);
    addToolIcon(frame, fromTop(kFesuToolIcons[i], h));
    engine::Sprite* icon = toolIcons.back();
    const engine::Size& size = icon->getContentSize();
    for (float dx : kToolFourCopies) {
      auto* copy = engine::Sprite::createWithSpriteFrameName(frame);
      // Placed from the icon's centre, in its own coordinates: on an icon 40 wide the copies stand
      // at x 66, 112 and 157. As its children they are hidden and shown along with it.
      copy->setPosition(size.width / 2 + dx, size.height / 2);
      icon->addChild(copy);
    }
  }
}

void GameDentist::makeGerms(std::vector<std::pair<Vec2, Vec2>> spots, int z) {
  // The shuffle decides which spots get germs and which germ sits where; the points are then
  // stored in the germs' new order.
  GameRandom::shuffle(spots);
  const char* animation = isVusko ? "vusko_animation_%d" : "fesu_animation_%d";
  std::vector<Vec2> points;
  for (int i = 0; i < kGermCount && i < static_cast<int>(spots.size()); ++i) {
    auto* germ = engine::Sprite::create();
    germ->setPosition(spots[i].first);
    background()->addChild(germ, z, 0);
    jobkit::animateForever(germ, engine::format(animation, i + 1));
    germs.push_back(germ);
    points.push_back(spots[i].second);
  }
  hitPoints.push_back(points);
}

void GameDentist::makeStepPanel(const char* frame) {
  stepPanel = engine::Sprite::createWithSpriteFrameName(frame);
  stepPanel->setPosition(102, winSize.height - 452);
  background()->addChild(stepPanel, 5);
  auto* picture = engine::Sprite::create();
  picture->setPosition(95, stepPanel->getContentSize().height - 138);
  // Tag 0 is how makeStep finds this picture to change it; it has no frame until then.
  stepPanel->addChild(picture, 0, 0);
}

void GameDentist::addToolIcon(const std::string& frame, const Vec2& at) {
  auto* icon = engine::Sprite::createWithSpriteFrameName(frame);
  icon->setPosition(at);
  background()->addChild(icon);
  toolIcons.push_back(icon);
}

void GameDentist::makeFoams(const std::vector<Vec2>& spots) {
  for (const Vec2& at : spots) {
    auto* foam = engine::Sprite::createWithSpriteFrameName("vusko_move_tool_4_1.png");
    // Present from the start of the step but unseen; rubFoam shows a spot by raising its opacity
    // and setting its tag to 1.
    foam->setOpacity(0);
    foam->setRotation(static_cast<float>(GameRandom::draw(60) - 30));
    foam->setScale(0.7f);
    foam->setPosition(at);
    background()->addChild(foam, 4, 0);
    foams.push_back(foam);
  }
}

// The clean teeth twinkle, two pictures taking turns every second, and 4 s later the end.
void GameDentist::makeEndingStep(const char* narration, const char* first, const char* second) {
  playEffect(gamePath + narration, false);
  removeToolSkeleton();
  const Vec2 at(452, winSize.height - 314);
  auto* one = engine::Sprite::createWithSpriteFrameName(first);
  auto* two = engine::Sprite::createWithSpriteFrameName(second);
  for (engine::Sprite* twinkle : {one, two}) {
    twinkle->setPosition(at);
    playLayer->addChild(twinkle, 7);
  }
  two->setOpacity(0);
  // Opacity, not visibility: the second starts at 0 and must come up when its turn comes.
  auto turns = [](uint8_t first, uint8_t then) {
    return engine::RepeatForever::create(
        engine::Sequence::create(jobkit::delay(1), engine::FadeTo::create(0, first), jobkit::delay(1),
                                 engine::FadeTo::create(0, then), nullptr));
  };
  one->runAction(turns(0, 255));
  two->runAction(turns(255, 0));
  // Run on the scene and not on playLayer, because endGame removes that layer. Four seconds give
  // the pictures two full rounds.
  runAction(jobkit::later(4, [this] { endGame(); }));
}

engine::Sprite* GameDentist::makeArrow(const std::string& file) {
  auto* arrow = engine::Sprite::create(gamePath + file);
  arrow->setPosition(-999, -999);
  arrow->setVisible(false);
  playLayer->addChild(arrow, 11);
  return arrow;
}

void GameDentist::makeArrows() {
  arrowTop = makeArrow("arrow_1.png");
  arrowBottom = makeArrow("arrow_2.png");
}

// Replaces the last sprite tool. Tag -1 means no item is chosen; chooseForStroke puts the item's
// index there for stroke to read.
void GameDentist::makeHandTool(const std::string& frame) {
  removeHandTool();
  handTool = engine::Sprite::createWithSpriteFrameName(frame);
  handTool->setTag(-1);
  handTool->setVisible(false);
  playLayer->addChild(handTool, 10);
}

void GameDentist::removeHandTool() {
  if (!handTool) return;
  handTool->removeFromParent();
  handTool = nullptr;
}

void GameDentist::makeToolSkeleton(const std::string& stem) {
  removeToolSkeleton();
  engine::SkeletonAnimation* skeleton =
      engine::SkeletonAnimation::createWithJsonFile(gamePath + stem + ".json", gamePath + stem + ".atlas", 1);
  skeleton->setTag(-1);
  skeleton->setVisible(false);
  // The track number comes back as the callback's code, so the track passed to setAnimation must
  // equal the code meant to handle it. The loop count arrives as n.
  skeleton->setCompleteListener([this, skeleton](int track, int loops) { dentistCallBack(skeleton, track, loops); });
  playLayer->addChild(skeleton, 10);
  toolSkeleton = skeleton;
}

// Follows rowTop, so takeRow must have run first. For vusko's tool 1 on the upper row the stem is
// vusko/move_tool_1_top.
void GameDentist::makeRowToolSkeleton(int tool) {
  makeToolSkeleton(treated().skeletonFolder + engine::format("move_tool_%d_%s", tool, rowTop ? "top" : "bottom"));
}

void GameDentist::removeToolSkeleton() {
  if (!toolSkeleton) return;
  toolSkeleton->clearTracks();
  toolSkeleton->removeFromParent();
  toolSkeleton = nullptr;
}

// --- Steps

void GameDentist::makeStep() {
  // Set back to the upper row because each step's new tool starts with its top picture; takeRow
  // then reports a change only when the tool really has to be swapped.
  rowTop = true;
  _successCnt = 0;
  // Brings back the icon of the step just done. Foam and water steps can end with the finger still
  // down, and the lift that would show the icon is then ignored.
  if (step >= 1 && step - 1 < static_cast<int>(toolIcons.size())) toolIcons[step - 1]->setVisible(true);
  if (step > treated().lastToolStep) {
    stepPanel->setVisible(false);
  } else if (auto* picture = stepPanel->getChildByTag<engine::Sprite*>(0)) {
    picture->setSpriteFrame(engine::format(treated().stepPicture, step + 1));
  }
  isVusko ? makeVuskoStep() : makeFesuStep();
  engine::log("make");
  stepReady = true;
}

void GameDentist::makeVuskoStep() {
  switch (step) {
    case 0:
    case 2:
      if (step == 2) playEffect(gamePath + "narr_vusko2.mp3", false);
      removeHandTool();
      // Step 0 uses tool 1 and step 2 uses tool 3.
      makeRowToolSkeleton(step + 1);
      if (step == 2)
        for (auto& tartar : tartars) tartar->runAction(pulse(1.0f, 1.1f));
      break;
    case 1:
      playEffect(gamePath + "narr_vusko1.mp3", false);
      removeToolSkeleton();
      makeArrows();
      for (auto& plaque : plaques) plaque->runAction(pulse(1.0f, 1.1f));
      makeHandTool("vusko_move_tool_2_top.png");
      break;
    case 3:
      playEffect(gamePath + "narr_02.mp3", false);
      removeToolSkeleton();
      makeFoams(pointsOf(kVuskoFoams));
      makeHandTool("vusko_move_tool_4_2.png");
      break;
    case 4: {
      playEffect(gamePath + "narr_03.mp3", false);
      removeHandTool();
      // A cross-fade: the teeth sprite itself turns white and comes up from 0, while a yellow copy
      // in the same place fades out and removes itself.
      teeth->setSpriteFrame("vusko_teeth_white.png");
      teeth->setOpacity(0);
      teeth->runAction(engine::FadeIn::create(1));
      auto* yellow = engine::Sprite::createWithSpriteFrameName("vusko_teeth_yellow.png");
      yellow->setPosition(teeth->getPosition());
      background()->addChild(yellow);
      yellow->runAction(engine::Sequence::create(engine::FadeOut::create(1), engine::RemoveSelf::create(), nullptr));
      makeToolSkeleton(std::string(kVuskoFolder) + "move_tool_5");
      break;
    }
    case 5:
      makeEndingStep("narr_vusko_ed.mp3", "vusko_teeth_twinkle_1.png", "vusko_teeth_twinkle_2.png");
      break;
    default:
      break;
  }
  stepReady = true;
}

void GameDentist::makeFesuStep() {
  const float h = winSize.height;
  switch (step) {
    case 0:
    case 1:
      if (step == 1) playEffect(gamePath + "narr_fesu1.mp3", false);
      removeHandTool();
      makeRowToolSkeleton(step + 1);
      if (step == 1) {
        for (const FromTop& p : kMarks) {
          auto* mark = engine::Sprite::createWithSpriteFrameName("move_tool_2_point .png");
          mark->setPosition(fromTop(p, h));
          playLayer->addChild(mark, 1, 0);
          mark->runAction(pulse(0.9f, 1.0f));
          pointMarkers.push_back(mark);
        }
      }
      break;
    case 2: {
      playEffect(gamePath + "narr_fesu2.mp3", false);
      removeToolSkeleton();
      makeArrows();
      makeHandTool("fesu_move_tool_3_top.png");
      // Becomes hitPoints[2], the entry the cleaning reads.
      hitPoints.push_back(pointsFrom(kCleaningHits, h));
      break;
    }
    case 3: {
      playEffect(gamePath + "narr_fesu3.mp3", false);
      makeHandTool("fesu_move_tool_4_top.png");
      hitPoints.push_back(pointsFrom(kFillingHits, h));
      for (size_t k = 0; k < cavities.size(); ++k) {
        engine::Sprite* cavity = cavities[k];
        // The swipe left each cavity moved, transparent and tagged 1. Frame, tag, opacity and
        // place are all set again so that the same sprites can be touched for the filling.
        cavity->stopAllActions();
        cavity->setSpriteFrame(engine::format("a_2_white_%d_1.png", int(k) + 5));
        cavity->setTag(0);
        cavity->setOpacity(255);
        cavity->setPosition(cavityHomes[k]);
      }
      break;
    }
    case 4:
      playEffect(gamePath + "narr_02.mp3", false);
      removeToolSkeleton();
      makeFoams(pointsOf(kFesuFoams));
      makeHandTool("fesu_move_tool_5_2.png");
      break;
    case 5: {
      playEffect(gamePath + "narr_03.mp3", false);
      removeHandTool();
      engine::Sprite* back = background();
      for (int tag : {100, 101})
        if (engine::Node* picture = back->getChildByTag(tag))
          picture->runAction(engine::Sequence::create(engine::FadeOut::create(1), engine::RemoveSelf::create(), nullptr));
      auto* clean = engine::Sprite::createWithSpriteFrameName("fesu_a_5.png");
      clean->setPosition(469, h - 344);
      clean->setOpacity(0);
      // Lies at order 0, under the old pictures at 2 and 3, so it comes through as they fade.
      back->addChild(clean);
      clean->runAction(engine::FadeIn::create(1));
      makeToolSkeleton(std::string(kFesuFolder) + "move_tool_6");
      toolSkeleton->setPosition(winSize.width / 2, h / 2);
      break;
    }
    case 6:
      makeEndingStep("narr_fesu_ed.mp3", "fesu_a_6_twinkle_1.png", "fesu_a_6_twinkle_2.png");
      break;
    default:
      break;
  }
  stepReady = true;
}

// --- Touch

bool GameDentist::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // The game methods read the finger's place from touchPoint, so it is stored before playGame
  // runs.
  touchPoint = touch->getLocation();
  playGame(0);
  return true;
}

void GameDentist::onTouchMoved(engine::Touch* touch, engine::Event*) {
  touchPoint = touch->getLocation();
  playGame(1);
}

void GameDentist::onTouchEnded(engine::Touch*, engine::Event*) {
  // Phase 2 is the lift; it works with the last point stored by a touch or a move.
  playGame(2);
  // The bubble and water loops end with the finger.
  if (step >= 3) engine::AudioEngine::stop(soundId);
}

// A lift finishes nothing here: the brush or the water goes back and its loop stops. A
// swipe begun never gets its far move; the chosen tooth stays chosen.
void GameDentist::onTouchAbandoned(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }

void GameDentist::playGame(int phase) {
  // While a tool is working or a step is changing, touches, moves and lifts are all dropped here,
  // so a step must clean up by itself what a lift would have put away.
  if (!stepReady) return;
  engine::log("_successCnt111 == %d", _successCnt);
  if (isVusko && step <= 4) {
    playVuskoGame(phase);
  } else if (!isVusko && step <= 5) {
    playFesuGame(phase);
  }
}

void GameDentist::playVuskoGame(int phase) {
  switch (step) {
    case 0:
      if (phase == 0) zapGerm(1);
      break;
    case 1:
      if (!handTool) break;
      if (phase == 0) chooseForStroke(plaques, hitPoints[1], "vusko_move_tool_2_%s.png", true);
      if (phase == 1) stroke(plaques, 20, 0.5f, true, VUSKO_PLAQUE_SCRAPED);
      break;
    case 2: {
      if (phase != 0 || !toolSkeleton) break;
      const int i = firstTouched(tartars, touchPoint, [](engine::Node* n) { return tagIs(n, 0); });
      if (i < 0) break;
      playEffect(gamePath + "snd_scaling.mp3", false);
      showToolIcon(false);
      // Comes before useSkeletonTool, because a change of row replaces toolSkeleton with a new
      // one.
      if (takeRow()) makeRowToolSkeleton(3);
      stepReady = false;
      tartars[i]->setTag(1);
      // Loops on track 3; the scaling is ended by the callback, not by the animation.
      useSkeletonTool(i, hitPoints[2][i], 3, true);
      tartars[i]->stopAllActions();
      tartars[i]->runAction(engine::FadeOut::create(1));
      break;
    }
    case 3:
      rubFoam(phase, VUSKO_FOAM_DABBED);
      break;
    case 4:
      holdWater(phase, 5);
      break;
    default:
      break;
  }
}

void GameDentist::playFesuGame(int phase) {
  switch (step) {
    case 0:
      if (phase == 0) zapGerm(1);
      break;
    case 1: {
      if (phase != 0 || !toolSkeleton) break;
      const int i = firstTouched(pointMarkers, touchPoint, [](engine::Node* n) { return !tagIs(n, 1); });
      if (i < 0) break;
      playEffect(gamePath + "snd_piston.mp3", false);
      showToolIcon(false);
      // Nothing marks the point as done until the callback does, so this is what keeps a second
      // touch from using it twice.
      stepReady = false;
      if (takeRow()) makeRowToolSkeleton(2);
      useSkeletonTool(i, hitPoints[1][i], 2, false);
      break;
    }
    case 2:
      if (!handTool) break;
      if (phase == 0) chooseForStroke(cavities, hitPoints[2], "fesu_move_tool_3_%s.png", false);
      if (phase == 1) stroke(cavities, 40, 1.0f, false, FESU_CAVITY_CLEANED);
      break;
    case 3: {
      if (phase != 0 || !handTool) break;
      const int i = firstTouched(cavities, touchPoint, [](engine::Node* n) { return tagIs(n, 0); });
      if (i < 0) break;
      playEffect(gamePath + "snd_teeth3.mp3", false);
      showToolIcon(false);
      stepReady = false;
      takeRow();
      // Set on each touch, so the result of takeRow is not needed here.
      handTool->setSpriteFrame(rowTop ? "fesu_move_tool_4_top.png" : "fesu_move_tool_4_bottom.png");
      handTool->setPosition(hitPoints[3][i]);
      handTool->setVisible(true);
      handTool->runAction(engine::Sequence::create(
          engine::FadeOut::create(0.5f),
          jobkit::callWithNode([this, i](engine::Node* node) { dentistCallBack(node, FESU_CAVITY_FILLED, i); }),
          nullptr));
      engine::Sprite* cavity = cavities[i];
      cavity->setTag(1);
      cavity->setSpriteFrame(engine::format("fesu_a_2_white_%d.png", i + 5));
      cavity->setOpacity(0);
      // A jump of no distance: the filling swings 30 points down on the upper row, or up on the
      // lower, and lands where it began.
      cavity->runAction(engine::Spawn::create(engine::JumpBy::create(0.5f, Vec2(0, 0), rowTop ? -30.0f : 30.0f, 1),
                                              engine::FadeIn::create(0.5f), nullptr));
      break;
    }
    case 4:
      rubFoam(phase, FESU_FOAM_DABBED);
      break;
    case 5:
      holdWater(phase, 6);
      break;
    default:
      break;
  }
}

// Updates rowTop from the touch and says whether it changed, so that callers reload the tool only
// when they must.
bool GameDentist::takeRow() {
  const bool top = onUpperRow(touchPoint.y, winSize.height);
  const bool changed = top != rowTop;
  rowTop = top;
  return changed;
}

// Null in the ending step, which is one past the last icon.
engine::Sprite* GameDentist::toolIcon() const {
  return step >= 0 && step < static_cast<int>(toolIcons.size()) ? toolIcons[step].get() : nullptr;
}

void GameDentist::showToolIcon(bool shown) {
  if (engine::Sprite* icon = toolIcon()) icon->setVisible(shown);
}

// The germ is tagged 1 as soon as it is hit, but counted when the tool's animation ends and calls
// back through track 1.
void GameDentist::zapGerm(int tool) {
  const int k = firstTouched(germs, touchPoint, [](engine::Node* n) { return !tagIs(n, 1); });
  if (k < 0) return;
  playEffect(engine::format("%ssnd_lazer%d.mp3", gamePath.c_str(), 1 + GameRandom::draw(3)), false);
  showToolIcon(false);
  stepReady = false;
  if (takeRow()) makeRowToolSkeleton(tool);
  useSkeletonTool(k, hitPoints[0][k], 1, false);
  engine::Sprite* germ = germs[k];
  // The looping animation must stop first, or its next frame would replace the hit picture.
  germ->stopAllActions();
  germ->setTag(1);
  germ->setSpriteFrame(engine::format(treated().germHitFrame, k + 1));
  germ->runAction(engine::FadeOut::create(2));
}

void GameDentist::useSkeletonTool(int index, const Vec2& at, int track, bool loop) {
  if (!toolSkeleton) return;
  // The tag carries the item's index to the callback; fesu's marks read it there to know which one
  // is done.
  toolSkeleton->setTag(index);
  toolSkeleton->setPosition(at);
  toolSkeleton->setVisible(true);
  toolSkeleton->setToSetupPose();
  toolSkeleton->setAnimation(track, "1", loop);
}

void GameDentist::chooseForStroke(SpriteList& items, const std::vector<Vec2>& points, const char* toolFrame,
                                  bool arrowLeftOnLowerRow) {
  // A tooth is chosen by one touch and swiped by another. While one is chosen, a new touch
  // anywhere just sets a new start for the swipe.
  if (itemSelected) {
    strokeStarted = true;
    strokeStart = touchPoint;
    return;
  }
  const int j = firstTouched(items, touchPoint, [](engine::Node* n) { return tagIs(n, 0); });
  if (j < 0) return;
  playEffect(gamePath + "snd_teeth1.mp3", false);
  showToolIcon(false);
  // The tool begins each step with its top picture, so the frame is changed only when the row
  // does.
  if (takeRow()) handTool->setSpriteFrame(engine::format(toolFrame, rowTop ? "top" : "bottom"));
  handTool->setPosition(points[j]);
  handTool->setTag(j);
  handTool->setVisible(true);
  items[j]->stopAllActions();
  itemSelected = true;

  engine::Sprite* arrow = rowTop ? arrowTop : arrowBottom;
  if (!arrow) return;
  // The arrow stands 100 points to the right of the tool, or to the left for plaques on the lower
  // row: a tool at x 329 there gets its arrow at 229.
  const Vec2 from = points[j] + Vec2(rowTop || !arrowLeftOnLowerRow ? 100.0f : -100.0f, 0);
  arrow->stopAllActions();
  arrow->setPosition(from);
  arrow->setOpacity(0);
  arrow->setVisible(true);
  // Shown by opacity: it starts at 0.
  arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::FadeTo::create(0, 255), engine::MoveBy::create(1, Vec2(0, rowTop ? -20.0f : 20.0f)),
      engine::FadeTo::create(0, 0), engine::Place::create(from), jobkit::delay(0.1f), nullptr)));
}

// A swipe from a later touch, more than `needed` points the row's way: down on the upper
// teeth, up on the lower.
void GameDentist::stroke(SpriteList& items, float needed, float itemFade, bool scrapeSound, int code) {
  // strokeStarted is false during the touch that chose the tooth, so dragging on in that touch
  // does nothing.
  if (!itemSelected || !strokeStarted) return;
  // For a plaque on the upper row with the start at y 500, a move to 480 is not enough and 479 is.
  // On the lower row the same start needs more than 520.
  const bool far = rowTop ? touchPoint.y < strokeStart.y - needed : touchPoint.y > strokeStart.y + needed;
  if (!far) return;
  // Both flags fall at once, so the moves that follow in the same swipe cannot count the tooth
  // again.
  stepReady = false;
  itemSelected = false;
  const Vec2 way(0, rowTop ? -20.0f : 20.0f);
  const int j = handTool->getTag();
  if (j >= 0 && j < static_cast<int>(items.size())) {
    items[j]->setTag(1);
    items[j]->runAction(engine::Spawn::create(engine::MoveBy::create(0.5f, way), engine::FadeOut::create(itemFade),
                                              nullptr));
  }
  if (scrapeSound) playEffect(gamePath + "snd_teeth1.mp3", false);
  handTool->runAction(engine::Sequence::create(
      engine::MoveBy::create(0.5f, way),
      jobkit::callWithNode([this, code](engine::Node* node) { dentistCallBack(node, code, 0); }), nullptr));
  playEffect(gamePath + "snd_teeth2.mp3", false);
}

void GameDentist::rubFoam(int phase, int code) {
  if (!handTool) return;
  switch (phase) {
    case 0:
      showToolIcon(false);
      handTool->setPosition(touchPoint);
      handTool->setVisible(true);
      playEffectGetId(gamePath + "snd_bubble.mp3", true);
      break;
    case 1: {
      handTool->setPosition(touchPoint);
      // The brush's head is its left edge.
      const Vec2 probe = touchPoint - Vec2(handTool->getContentSize().width / 2, 0);
      for (auto& foam : foams) {
        if (foam->getTag() != 0) continue;
        const engine::Size& size = foam->getContentSize();
        // A dab counts in the middle half of a spot's unscaled size: for a picture 80 by 60 at
        // 195, 382 that is x 175 to 215 and y 367 to 397.
        const engine::Rect middle(foam->getPosition() - Vec2(size.width / 4, size.height / 4),
                                  engine::Size(size.width / 2, size.height / 2));
        if (!middle.containsPoint(probe)) continue;
        foam->setTag(1);
        foam->setOpacity(static_cast<uint8_t>(240 - GameRandom::draw(30)));
        dentistCallBack(foam, code, 0);
        // One spot a move. Where two spots share a place, the second needs another move.
        break;
      }
      break;
    }
    case 2:
      handTool->setVisible(false);
      showToolIcon(true);
      break;
    default:
      break;
  }
}

void GameDentist::holdWater(int phase, int track) {
  if (!toolSkeleton) return;
  switch (phase) {
    case 0:
      toolSkeleton->setPosition(touchPoint);
      toolSkeleton->setVisible(true);
      showToolIcon(false);
      playEffectGetId(gamePath + "snd_water.mp3", true);
      // Tag -1 means the water is not running. The animation loops while the finger is down, and
      // each finished loop calls washPass, so a lift before the first loop ends washes nothing.
      if (toolSkeleton->getTag() == -1) {
        toolSkeleton->setToSetupPose();
        toolSkeleton->setAnimation(track, "1", true);
        toolSkeleton->setTag(0);
      }
      break;
    case 1:
      toolSkeleton->setPosition(touchPoint);
      break;
    case 2:
      toolSkeleton->clearTracks();
      toolSkeleton->setTag(-1);
      toolSkeleton->setVisible(false);
      showToolIcon(true);
      break;
    default:
      break;
  }
}

// One pass of the water: the dabbed spots under its spray wash away.
void GameDentist::washPass(int finishedCode) {
  if (!toolSkeleton) return;
  engine::SpriteFrame* outline = cachedFrame("vusko_move_tool_5_all.png");
  const engine::Size tool = outline ? outline->getOriginalSize() : engine::Size();
  // The spray is a square of 160 centred on the lower left corner of the tool's outline. With an
  // outline of 200 by 300 and the tool at 500, 400, it covers x 320 to 480 and y 170 to 330.
  const Vec2 corner = toolSkeleton->getPosition() - Vec2(tool.width / 2, tool.height / 2) - Vec2(80, 80);
  const engine::Rect spray(corner, engine::Size(160, 160));
  for (auto& foam : foams) {
    if (foam->getTag() != 1 || !spray.containsPoint(foam->getPosition())) continue;
    foam->runAction(engine::FadeOut::create(1));
    // Back to 0, so the next pass does not count the spot a second time.
    foam->setTag(0);
    ++_successCnt;
  }
  // The foam step stops one short of the full list, so one spot was never dabbed and cannot be
  // washed: of vusko's 40 spots, 39 have to go.
  if (_successCnt < static_cast<int>(foams.size()) - 1) return;
  // Cleared so that the finishing call, one second later, brings the count to the 1 that
  // completeStep waits for.
  _successCnt = 0;
  toolSkeleton->clearTracks();
  toolSkeleton->setToSetupPose();
  toolSkeleton->setTag(0);
  toolSkeleton->setVisible(false);
  runAction(jobkit::later(1, [this, finishedCode] { dentistCallBack(toolSkeleton, finishedCode, 0); }));
  stepReady = false;
}

// --- Dispatchers

void GameDentist::dentistCallBack(engine::Node* node, int code, int n) {
  isVusko ? vuskoCallBack(node, code, n) : fesuCallBack(node, code, n);
}

void GameDentist::vuskoCallBack(engine::Node*, int code, int n) {
  switch (code) {
    case VUSKO_GERM_ZAPPED:
      toolDone();
      completeStep(kGermCount);
      break;
    case VUSKO_PLAQUE_SCRAPED:
      strokeDone();
      completeStep(static_cast<int>(plaques.size()));
      break;
    case VUSKO_SCALING_LOOP:
      // Reports with another loop count are let pass; at 2, toolDone clears the track and so ends
      // the looping.
      if (n != 2) break;
      toolDone();
      completeStep(static_cast<int>(tartars.size()));
      break;
    case VUSKO_FOAM_DABBED:
      ++_successCnt;
      // All but one are enough, so a last spot that is hard to find does not hold the child up.
      completeStep(static_cast<int>(foams.size()) - 1);
      break;
    case VUSKO_WASH_PASS:
      washPass(VUSKO_WASH_FINISHED);
      break;
    case VUSKO_WASH_FINISHED:
      ++_successCnt;
      completeStep(1);
      break;
    default:
      break;
  }
}

void GameDentist::fesuCallBack(engine::Node* node, int code, int n) {
  switch (code) {
    case FESU_GERM_ZAPPED:
      toolDone();
      completeStep(kGermCount);
      break;
    case FESU_MARK_DONE: {
      const int i = node ? node->getTag() : -1;
      toolDone();
      if (i >= 0 && i < static_cast<int>(pointMarkers.size())) {
        pointMarkers[i]->setTag(1);
        pointMarkers[i]->runAction(engine::FadeOut::create(1));
      }
      completeStep(static_cast<int>(pointMarkers.size()));
      break;
    }
    case FESU_CAVITY_CLEANED:
      strokeDone();
      completeStep(static_cast<int>(cavities.size()));
      break;
    case FESU_CAVITY_FILLED:
      showToolIcon(true);
      if (handTool) {
        // The tool faded to 0 during the filling and must be opaque again for the next cavity.
        handTool->setOpacity(255);
        handTool->setVisible(false);
      }
      ++_successCnt;
      if (n >= 0 && n < static_cast<int>(std::size(kFillingTwinkles))) {
        auto* twinkle = engine::Sprite::createWithSpriteFrameName("fesu_a_3_twinkle.png");
        twinkle->setPosition(fromTop(kFillingTwinkles[n], winSize.height));
        playLayer->addChild(twinkle, 10);
        twinkle->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f), engine::FadeIn::create(0.3f),
                                                    engine::FadeOut::create(0.3f), engine::RemoveSelf::create(),
                                                    nullptr));
      }
      // Opened before completeStep, which shuts it again if this was the last cavity. The other
      // order would let touches in during the change of step.
      stepReady = true;
      completeStep(static_cast<int>(cavities.size()));
      break;
    case FESU_FOAM_DABBED:
      ++_successCnt;
      completeStep(static_cast<int>(foams.size()) - 1);
      break;
    case FESU_WASH_PASS:
      washPass(FESU_WASH_FINISHED);
      break;
    case FESU_WASH_FINISHED:
      ++_successCnt;
      completeStep(1);
      break;
    default:
      break;
  }
}

// --- Counting

// A skeleton tool's action is over: the tool goes back to the column.
void GameDentist::toolDone() {
  showToolIcon(true);
  if (toolSkeleton) {
    toolSkeleton->setVisible(false);
    toolSkeleton->clearTracks();
    toolSkeleton->setToSetupPose();
  }
  // Touches are let in again here, so callers must call completeStep afterwards, not before.
  stepReady = true;
  ++_successCnt;
}

void GameDentist::strokeDone() {
  showToolIcon(true);
  if (handTool) handTool->setVisible(false);
  // Both arrows are put away, whichever row was used; they are null until the step that makes
  // them.
  for (engine::Sprite* arrow : {arrowTop, arrowBottom}) {
    if (!arrow) continue;
    arrow->stopAllActions();
    arrow->setVisible(false);
  }
  ++_successCnt;
  strokeStarted = false;
  stepReady = true;
}

void GameDentist::completeStep(int needed) {
  // Called after each count, and passes only on an exact match, so the count must rise by one at a
  // time.
  if (step > treated().lastToolStep || _successCnt != needed) return;
  stepReady = false;
  // Vusko's card number is the step plus one, so step 0 pays 01.png. Fesu's come from the table,
  // where a null entry becomes an empty name and no popup is shown.
  const std::string card = isVusko ? engine::format("0%d.png", step + 1) : std::string(kFesuCards[step] ? kFesuCards[step] : "");
  if (!card.empty()) showGetItemPopup(cachedFrame(card), 0);
  // Vusko's loops end with the step; fesu's go on until the finger is lifted.
  if (isVusko && step > 2) engine::AudioEngine::stop(soundId);
  // Fesu's marks only prepare the cleaning, which follows at once.
  const float pause = !isVusko && step == 1 ? 0.0f : 2.0f;
  // Raised before the pause, so makeStep finds the finished tool's icon at step - 1.
  ++step;
  engine::log("end");
  runAction(jobkit::later(pause, [this] { makeStep(); }));
}

// Builds the next play, with the other character, before the ending is shown. initGame has to come
// first: it flips the character and empties the lists that makeBg fills.
void GameDentist::endGame() {
  engine::log("endGame");
  initGame();
  makeBg();
  initEndingScene();
}
