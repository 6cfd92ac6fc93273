/*
 * Drives a police car over a town's road grid and lets it catch thieves and rabbits that rise from
 * holes. A tap is turned into an end tile, then into a route of junctions, and that into one
 * action sequence on the car. Meanwhile one timer opens holes, whose delayed calls raise pictures
 * in clip windows, and another compares the car with the windows listed in catchable. The counters
 * holeCount and thiefOut limit what is out at once, so every way a hole or thief can end must give
 * its count back. The town is chosen in initGame, which has to run before makeBg builds tiles and
 * pictures from it.
 */
#include "games/GamePolice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "common/EffectSound.h"
#include "common/GameRandom.h"
#include "engine/engine.h"
#include "framework/JobKit.h"

namespace {

using engine::Vec2;

// --- The two towns' roads. Rows 1, 6 and 10 are roads from column 1 to 19 in both.
constexpr int kRoadRows[] = {1, 6, 10};
// The vertical roads: rows 7 to 9 in both towns, rows 2 to 5 by town.
constexpr int kUpperColumns[] = {1, 9, 19};
// Row 0 is at the bottom of the window, so these columns join the roads of rows 1 and 6.
constexpr int kSnowLowerColumns[] = {1, 5, 14, 19};
constexpr int kForestLowerColumns[] = {1, 8, 12, 19};
// Junctions as tile indices (col x 13 + row).
constexpr int kSnowJunctions[] = {14, 19, 23, 66, 71, 123, 127, 183, 188, 248, 253, 257};
// For example 110 = 8 x 13 + 6 is column 8, row 6. This list must agree with the columns above,
// since a walk along a road turns only at tiles listed here.
constexpr int kForestJunctions[] = {14, 19, 23, 105, 110, 123, 127, 157, 162, 248, 253, 257};

// Doors: a tap on a house's door in row 8 or row 3 sends the car to the road in front.
constexpr int kSnowDoorsRow8[] = {3, 5, 11, 12, 15, 17, 18};
// Row 8 doors lead to the road in row 6, row 3 doors to the one in row 1.
constexpr int kSnowDoorsRow3[] = {3, 7, 9, 10, 12, 15, 17, 18};
constexpr int kForestDoorsRow8[] = {4, 7, 11, 13, 14, 15, 16};
constexpr int kForestDoorsRow3[] = {2, 3, 6, 10, 15, 16};

// Points with y counted down from the window's top.
struct TopPoint {
  float x, fromTop;
};

// The hole spots of each town.
constexpr TopPoint kSnowSpots[] = {{143, 233}, {271, 240}, {352, 117}, {556, 243}, {873, 250}, {178, 459},
                                   {362, 452}, {495, 457}, {616, 452}, {763, 439}, {878, 452}};
// Both towns have eleven spots, each the middle of a thief picture; the hole is set half a picture
// lower.
constexpr TopPoint kForestSpots[] = {{219, 236}, {380, 203}, {544, 236}, {769, 106}, {671, 236}, {787, 229},
                                     {154, 454}, {317, 457}, {504, 347}, {524, 465}, {777, 449}};

// Buildings 1 .. 5; the first two stand in the back layer.
constexpr TopPoint kForestBuildings[] = {{707, 195}, {264, 201}, {785, 448}, {524, 416}, {242, 419}};
// The position in the list gives the picture number and the layer, so reordering the rows changes
// both.
constexpr TopPoint kSnowBuildings[] = {{717, 215}, {271, 202}, {823, 423}, {491, 418}, {179, 416}};

// Animated decorations 1 .. n, in the back layer or the front one.
struct Decoration {
  TopPoint at;
  bool front;
};
// Entry n plays the town's animation n, so the lists must not grow beyond the seven forest and six
// snow animations made in addCache.
constexpr Decoration kForestDecorations[] = {{{169, 238}, false}, {{616, 201}, false}, {{371, 450}, true},
                                             {{242, 363}, true},  {{743, 173}, false}, {{856, 419}, true},
                                             {{479, 462}, true}};
constexpr Decoration kSnowDecorations[] = {{{782, 263}, false}, {{839, 447}, true}, {{411, 474}, true},
                                           {{200, 214}, false}, {{547, 453}, true}, {{233, 416}, true}};

// The face on the car by direction 1 .. 4: x, y below the car's top (plus the face's
// offset), rotation while driving, and the y of the second bob point after a rabbit.
struct FacePlace {
  float x, dy, rotation, bobDy;
};
// Read as kFacePlaces[direction - 1], so the car's tag must always be a direction from 1 to 4.
constexpr FacePlace kFacePlaces[] = {
    {53, -5, 20, -4},
    {25, -8, 0, -7},
    {24, -2, 0, -1},
    {27, -6, -20, -4},
};

// With its own tag the wheel animation can be replaced while the drive on the same car goes on.
constexpr int kCarAnimationTag = 0;
// Tells resumeCar that the picture it removes is a rabbit, after which the car has to be set going
// again.
constexpr int kRabbitPictureTag = 1;

template <std::size_t N>
bool contains(const int (&list)[N], int value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

int manhattan(const PoliceTile* a, const PoliceTile* b) { return std::abs(a->col - b->col) + std::abs(a->row - b->row); }

// At once 1 point down, back up, half a second apart.
engine::Action* faceBob() {
  // The two moves cancel out, so the face does not wander however long it bobs.
  return engine::RepeatForever::create(engine::Sequence::create(engine::MoveBy::create(0, Vec2(0, -1)), jobkit::delay(0.5f),
                                                                engine::MoveBy::create(0, Vec2(0, 1)), jobkit::delay(0.5f)));
}

// A town's pictures: the background, five buildings (the first two at the back) and the
// animated decorations, all in the root layer's three layers.
template <std::size_t B, std::size_t D>
void buildTown(const char* background, const char* buildingPattern, const TopPoint (&buildings)[B],
               const char* decorationPattern, const Decoration (&decorations)[D], int decorationZ,
               engine::Layer* root, engine::Layer* back, engine::Layer* front,
               std::vector<engine::RefPtr<engine::Sprite>>& animated) {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  auto* ground = engine::Sprite::createWithSpriteFrameName(background);
  ground->setPosition(win.width / 2, win.height / 2);
  root->addChild(ground);

  for (std::size_t i = 0; i < B; ++i) {
    auto* building = engine::Sprite::createWithSpriteFrameName(engine::format(buildingPattern, static_cast<int>(i) + 1));
    building->setPosition(buildings[i].x, win.height - buildings[i].fromTop);
    building->setTag(1000 + static_cast<int>(i));
    (i < 2 ? back : front)->addChild(building);
  }
  for (std::size_t i = 0; i < D; ++i) {
    // Created empty; the animation supplies the picture.
    auto* decoration = engine::Sprite::create();
    decoration->setPosition(decorations[i].at.x, win.height - decorations[i].at.fromTop);
    jobkit::animateForever(decoration, engine::format(decorationPattern, static_cast<int>(i) + 1));
    (decorations[i].front ? front : back)->addChild(decoration, decorationZ);
    animated.emplace_back(decoration);
  }
}

float frameHeight(const char* name) {
  engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  // A missing frame counts as height 0, which leaves holes and windows without their half-picture
  // shift.
  return frame ? frame->getOriginalSize().height : 0;
}

}  // namespace

// --- PoliceTile

PoliceTile* PoliceTile::create(int col, int row, const engine::Rect& rect, int kind) {
  // The tile is autoreleased, so a caller that wants to keep it must hold a reference, as the
  // tiles list does.
  auto* tile = new PoliceTile();
  tile->col = col;
  tile->row = row;
  tile->rect = rect;
  tile->kind = kind;
  tile->autorelease();
  return tile;
}

Vec2 PoliceTile::getCenterPosition(bool isForest) const {
  Vec2 centre(rect.getMidX(), rect.getMidY());
  // In the snow town two columns are driven off their tiles' middle. Drive targets and route
  // lengths both use this point, so they stay in step.
  if (!isForest) {
    if (col == 14) centre.x -= 8;
    if (col == 5) centre.x += 15;
  }
  return centre;
}

// --- Set-up and caches

engine::Scene* GamePolice::createScene() { return createJobScene<GamePolice>(); }

GamePolice::~GamePolice() = default;

bool GamePolice::init() {
  itemScaleIndex = 1;
  itemSlotCount = kCatchesToEnd;
  if (!GameScene::init()) return false;

  winSize = engine::Director::getInstance()->getWinSize();
  clipSize = engine::Size(110, 120);
  spawnSpots.clear();
  car = nullptr;
  rootLayer = backLayer = frontLayer = nullptr;
  GameRandom::seedFromClock();
  // Only a coin toss for the start: initGame flips it at once, and again for each replay, so the
  // towns alternate.
  isForest = GameRandom::draw(100) > 49;
  installTouchListener();

  // The frames and animations must be in the caches before makeBg creates sprites from them.
  addCache();
  initGame();
  makeBg();
  initOpeningScene(nullptr);
  scheduleGameSchedule(1.0f);
  return true;
}

void GamePolice::addCache() {
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(gamePath + "data_item.plist",
                                                                   gamePath + "data_item.png");
  engine::AnimationCache* animations = engine::AnimationCache::getInstance();
  auto add = [animations](const std::string& name, const std::vector<std::string>& frames, float delay) {
    animations->addAnimation(jobkit::frameAnimation(frames, delay), name);
  };
  // The animation number is one behind the picture number: forest_animation_1 plays f2_1 to f2_4,
  // as f1 names the buildings.
  for (int n = 1; n <= 7; ++n)
    add(engine::format("forest_animation_%d", n), jobkit::numberedFrames((engine::format("f%d_", n + 1) + "%d.png").c_str(), 1, 4),
        0.25f);
  for (int n = 1; n <= 6; ++n)
    add(engine::format("snow_animation_%d", n), jobkit::numberedFrames((engine::format("s%d_", n + 1) + "%d.png").c_str(), 1, 4),
        0.25f);
  add("theif_animation", jobkit::numberedFrames("thief%d.png", 1, 3), 0.2f);
  // The number is the direction kept in the car's tag.
  for (int n = 1; n <= 4; ++n)
    add(engine::format("police_animation_%d", n), jobkit::numberedFrames((engine::format("police%d_", n) + "%d.png").c_str(), 1, 2),
        0.5f);
  add("ground_animation", jobkit::numberedFrames("thief ground%d.png", 1, 2), 0.2f);
}

void GamePolice::initGame() {
  thiefOut = 0;
  caught = 0;
  faceChanges = 0;
  faceRestores = 0;
  carStopped = false;
  jumping = false;
  isForest = !isForest;
  catchable.clear();
  holes.clear();
  decorations.clear();
  // Starts at 1 while makeGround refuses above 3, so at most three holes are in use together.
  holeCount = 1;

  const float h = winSize.height;
  spawnSpots.clear();
  spawnSpots.reserve(11);
  for (const TopPoint& spot : isForest ? kForestSpots : kSnowSpots) spawnSpots.emplace_back(spot.x, h - spot.fromTop);
  GameRandom::shuffle(spawnSpots);
}

void GamePolice::makeBg() {
  if (rootLayer) rootLayer->removeFromParent();
  rootLayer = engine::Layer::create();
  addChild(rootLayer);
  backLayer = engine::Layer::create();
  rootLayer->addChild(backLayer, 1);
  frontLayer = engine::Layer::create();
  rootLayer->addChild(frontLayer, 3);

  // The tiles have to exist before the car asks for the middle of column 13, row 6.
  setTile();

  car = engine::Sprite::createWithSpriteFrameName("police1_1.png");
  car->setAnchorPoint(Vec2(0.5f, 0.5f));
  car->setPosition(getTile(13, 6)->getCenterPosition(isForest));
  rootLayer->addChild(car, 2);
  // The tag holds the direction and must be set before the animation is chosen by it.
  car->setTag(DIR_LEFT);
  runCarAnimation();

  loadFaces({0, 1, 2}, -0.25f, FaceFrames::WholePicture);
  face = engine::Sprite::createWithSpriteFrameName("face0");
  faceShown = 0;
  face->setAnchorPoint(Vec2(0.5f, 0));
  face->setPosition(53, car->getContentSize().height + faceOffsets[0] - 6);
  face->setScale(0.25f);
  // As a child of the car the face follows every drive, shake and jump; its position counts from
  // the car's lower left corner.
  car->addChild(face);
  face->runAction(faceBob());

  if (isForest) {
    makeForestBg();
  } else {
    makeSnowBg();
  }
}


void GamePolice::makeForestBg() {
  // At z 0 the decorations lie below the holes, which are added at z 1.
  buildTown("fbg.jpg", "f1_%d.png", kForestBuildings, "forest_animation_%d", kForestDecorations, 0, rootLayer, backLayer,
            frontLayer, decorations);
}

void GamePolice::makeSnowBg() {
  // At z 4 the decorations cover holes and clip windows in the same layer.
  buildTown("sbg.jpg", "s1_%d.png", kSnowBuildings, "snow_animation_%d", kSnowDecorations, 4, rootLayer, backLayer,
            frontLayer, decorations);
}

// --- The play's start

void GamePolice::gameBegin() {
  // engineSoundId is not reset here: a drive begun before this first tick keeps its
  // sound's id, so the sound still stops with the car.
  schedulePlayTimer(kThiefSchedule, 2.0f, [this](float dt) { thiefSchedule(dt); });
  // At 300 points a second the car covers about 30 points between two checks, well under the 110
  // of a window's width, so it cannot slip past one unseen.
  schedulePlayTimer(kCheckThief, 0.1f, [this](float dt) { checkThief(dt); });
  playEffect(gamePath + "narr_01.mp3", false);
}

// --- The road grid

void GamePolice::setTile() {
  // Filled column by column, because getTile finds a tile at col x kRows + row.
  tiles.clear();
  tiles.reserve(kTileCount);
  const float tw = winSize.width / kCols, th = winSize.height / kRows;
  for (int col = 0; col < kCols; ++col) {
    for (int row = 0; row < kRows; ++row) {
      // The inset leaves a gap of 0.2 between neighbours, so no point belongs to two tiles; a
      // point in the gap belongs to none.
      const engine::Rect rect(tw * col + 0.1f, th * row + 0.1f, tw - 0.2f, th - 0.2f);
      tiles.emplace_back(PoliceTile::create(col, row, rect, getPossibel(col * kRows + row)));
    }
  }
}

int GamePolice::getPossibel(int index) const {
  if (index < 0 || index >= kTileCount) return PoliceTile::OFF_ROAD;
  // Junctions are tested first, as they also lie in the road rows and would otherwise be reported
  // as plain road.
  if (isForest ? contains(kForestJunctions, index) : contains(kSnowJunctions, index)) return PoliceTile::JUNCTION;
  const int col = index / kRows, row = index % kRows;
  if (contains(kRoadRows, row)) return col >= 1 && col <= 19 ? PoliceTile::ROAD : PoliceTile::OFF_ROAD;
  bool road = false;
  // Rows outside these two ranges and the road rows stay off the road. In the forest, index 111 is
  // column 8, row 7: column 8 is a road only below row 6, so the tile is off road.
  if (row >= 7 && row <= 9) road = contains(kUpperColumns, col);
  if (row >= 2 && row <= 5) road = isForest ? contains(kForestLowerColumns, col) : contains(kSnowLowerColumns, col);
  return road ? PoliceTile::ROAD : PoliceTile::OFF_ROAD;
}

PoliceTile* GamePolice::getTile(const Vec2& point) const {
  // The rectangles do not overlap, so the one that may hold the point is the only one.
  const float tw = winSize.width / kCols, th = winSize.height / kRows;
  if (tw <= 0 || th <= 0) return nullptr;
  const float col = std::floor(point.x / tw), row = std::floor(point.y / th);
  // Written as a negated test so that a coordinate that is not a number is turned away too.
  if (!(col >= 0 && col < kCols && row >= 0 && row < kRows)) return nullptr;
  PoliceTile* tile = getTile(static_cast<int>(col), static_cast<int>(row));
  return tile && tile->rect.containsPoint(point) ? tile : nullptr;
}

PoliceTile* GamePolice::getTile(int col, int row) const {
  if (col < 0 || col >= kCols || row < 0 || row >= kRows) return nullptr;
  const std::size_t index = static_cast<std::size_t>(col * kRows + row);
  // Before setTile has filled the list there is nothing to return, so callers get null here as
  // well as outside the grid.
  return index < tiles.size() ? tiles[index].get() : nullptr;
}

std::vector<PoliceTile*> GamePolice::getNearTileList(PoliceTile* tile) const {
  std::vector<PoliceTile*> near;
  if (!tile) return near;
  // The order decides ties: planRoute keeps the first of two equally long routes.
  constexpr int kSteps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};  // left, down, right, up
  for (const auto& step : kSteps) {
    PoliceTile* n = getTile(tile->col + step[0], tile->row + step[1]);
    if (n && n->isRoad()) near.push_back(n);
  }
  return near;
}

PoliceTile* GamePolice::getEndTile(const Vec2& point) const {
  PoliceTile* tile = getTile(point);
  if (!tile) return nullptr;
  // A tap is tried as road, then as door, then as the nearest road tile beside it. Without any of
  // these the result is null and the tap does nothing.
  if (tile->isRoad()) return tile;

  // Doors come before the neighbour search: in the snow town the door in column 18, row 8 would
  // otherwise lead to the road in column 19 beside it.
  if (tile->row == 8 && (isForest ? contains(kForestDoorsRow8, tile->col) : contains(kSnowDoorsRow8, tile->col)))
    return getTile(tile->col, 6);
  if (tile->row == 3 && (isForest ? contains(kForestDoorsRow3, tile->col) : contains(kSnowDoorsRow3, tile->col)))
    return getTile(tile->col, 1);

  PoliceTile* nearest = nullptr;
  float best = 0;
  for (PoliceTile* n : getNearTileList(tile)) {
    const float d = n->getCenterPosition(isForest).distance(point);
    if (!nearest || d < best) {
      nearest = n;
      best = d;
    }
  }
  return nearest;
}

PoliceTile* GamePolice::walkStraight(PoliceTile* from, PoliceTile* first, PoliceTile* to, bool* metTarget) const {
  // The first step fixes the direction, and the walk repeats it until a junction, the target or
  // the end of the road.
  const int dx = first->col - from->col, dy = first->row - from->row;
  PoliceTile* tile = first;
  *metTarget = false;
  // A target that is itself a junction ends the loop with metTarget still false; it is then known
  // only by being the returned tile.
  while (tile->kind != PoliceTile::JUNCTION) {
    if (tile == to) {
      *metTarget = true;
      return tile;
    }
    // A car standing off the road starts beside it: such a walk stops where the road
    // ends instead of running off it.
    PoliceTile* next = getTile(tile->col + dx, tile->row + dy);
    if (!next || !next->isRoad()) return tile;
    tile = next;
  }
  return tile;
}

std::vector<PoliceTile*> GamePolice::getNearCornerList(PoliceTile* from, PoliceTile* to) {
  std::vector<PoliceTile*> corners;
  bool met = false;
  for (PoliceTile* n : getNearTileList(from)) {
    // Gives one stop for each road leaving the tile: the first junction, the target if it comes
    // sooner, or the road's end.
    PoliceTile* stop = walkStraight(from, n, to, &met);
    stop->visited = true;
    corners.push_back(stop);
  }
  return corners;
}

PoliceTile* GamePolice::getNextTile(PoliceTile* from, PoliceTile* to) {
  std::vector<PoliceTile*> candidates;
  bool met = false;
  for (PoliceTile* n : getNearTileList(from)) {
    PoliceTile* stop = walkStraight(from, n, to, &met);
    // The target lies on this straight stretch, so no junction needs to be weighed.
    if (met) return to;
    if (stop->kind == PoliceTile::JUNCTION && !stop->visited) candidates.push_back(stop);
  }
  PoliceTile* chosen = nullptr;
  for (PoliceTile* c : candidates) {
    // Rejected junctions are marked too, so this route never comes back to them.
    c->visited = true;
    if (!chosen) {
      chosen = c;
      continue;
    }
    const int toC = manhattan(c, to), toChosen = manhattan(chosen, to);
    // The junction nearest the target by columns plus rows wins, and a tie goes to the one nearer
    // the present tile. In the snow town, going from 9, 6 to 14, 4, junction 14, 6 scores 2
    // against 11 for both 5, 6 and 9, 10.
    if (toC < toChosen || (toC == toChosen && manhattan(from, c) <= manhattan(from, chosen))) chosen = c;
  }
  return chosen;
}

PoliceTile* GamePolice::getCarTile() const {
  if (!car) return nullptr;
  const Vec2 at = car->getPosition();
  if (PoliceTile* tile = getTile(at)) return tile;
  // Stopped in the gap between two tiles: the nearest one, so a later tap still drives.
  PoliceTile* nearest = nullptr;
  float best = 0;
  for (const engine::RefPtr<PoliceTile>& tile : tiles) {
    const float d = tile->getCenterPosition(isForest).distance(at);
    if (!nearest || d < best) {
      nearest = tile.get();
      best = d;
    }
  }
  return nearest;
}

std::vector<PoliceTile*> GamePolice::planRoute(PoliceTile* start, PoliceTile* end,
                                               const std::vector<PoliceTile*>& corners) {
  // Tries one route through each first corner and keeps the shortest. The result is empty if none
  // reaches the end.
  std::vector<PoliceTile*> best;
  float bestLength = 100000000.0f;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    // The marks of the previous try must go, or its junctions would be closed to this one.
    for (const engine::RefPtr<PoliceTile>& tile : tiles) tile->visited = false;
    start->visited = true;
    // Closing the other first corners keeps each try from turning into one of the others.
    for (std::size_t j = 0; j < corners.size(); ++j)
      if (j != i) corners[j]->visited = true;

    std::vector<PoliceTile*> route{start, corners[i]};
    // This ends for certain: each step either reaches the target or marks one more of the town's
    // twelve junctions, and a dead end breaks off.
    while (route.back() != end) {
      PoliceTile* next = getNextTile(route.back(), end);
      if (!next) break;
      route.push_back(next);
    }
    if (route.back() != end) continue;

    float length = 0;
    for (std::size_t k = 1; k < route.size(); ++k)
      length += route[k - 1]->getCenterPosition(isForest).distance(route[k]->getCenterPosition(isForest));
    if (length < bestLength) {
      bestLength = length;
      best = route;
    }
  }
  return best;
}

// --- The drive

void GamePolice::moveCar(const Vec2& point) {
  // Everything that can turn the tap down comes before the car is touched, so a useless tap leaves
  // the present drive running.
  PoliceTile* end = getEndTile(point);
  if (!end) return;
  PoliceTile* start = getCarTile();
  if (!start || start == end) return;
  const std::vector<PoliceTile*> corners = getNearCornerList(start, end);
  if (corners.empty()) return;

  car->stopAllActions();
  // A new tap during a drive keeps the sound that is already looping instead of starting a second
  // one.
  if (engineSoundId == -1) engineSoundId = sound::playEffect(gamePath + "snd_police3.mp3", true, 1.0f);

  const std::vector<PoliceTile*> route = planRoute(start, end, corners);
  std::vector<engine::FiniteTimeAction*> drive;
  for (std::size_t k = 1; k < route.size(); ++k) {
    // The delayed calls hold references, so their tiles outlive a rebuilt grid.
    engine::RefPtr<PoliceTile> a = route[k - 1], b = route[k];
    const Vec2 to = b->getCenterPosition(isForest);
    drive.push_back(jobkit::call([this, rowA = a->row, rowB = b->row] { changeZOrder(rowA, rowB); }));
    drive.push_back(jobkit::call([this, a, b] { carRotate(a.get(), b.get()); }));
    // A leg takes the distance between the two tile middles at 300 points a second, so 450 points
    // take 1.5 s.
    drive.push_back(engine::MoveTo::create(a->getCenterPosition(isForest).distance(to) / 300, to));
  }
  // With an empty route this is the only step, so the animation stopped above still comes back and
  // the sound ends.
  drive.push_back(jobkit::call([this] { finishMove(); }));
  car->runAction(engine::Sequence::create(drive));
}

void GamePolice::changeZOrder(int rowA, int rowB) {
  // On most legs the car is drawn over both layers. Along row 10 the back layer covers it, along
  // row 6 the front one does.
  int back = 1, front = 1, carZ = 3;
  if (rowA == rowB && rowA == 10) {
    back = 3;
    front = 1;
    carZ = 2;
  } else if (rowA == rowB && rowA == 6) {
    back = 1;
    front = 3;
    carZ = 2;
  }
  backLayer->setLocalZOrder(back);
  frontLayer->setLocalZOrder(front);
  car->setLocalZOrder(carZ);
}

void GamePolice::carRotate(PoliceTile* a, PoliceTile* b) {
  if (isPlayBlocked) return;
  // Legs run along one row or one column, so one comparison applies; without any change the car
  // keeps its direction.
  int direction = car->getTag();
  if (b->col < a->col) {
    direction = DIR_LEFT;
  } else if (b->col > a->col) {
    direction = DIR_RIGHT;
  } else if (b->row > a->row) {
    direction = DIR_UP;
  } else if (b->row < a->row) {
    direction = DIR_DOWN;
  }
  car->setTag(direction);
  runCarAnimation();
  face->stopAllActions();
  face->setRotation(0);
  const FacePlace& place = kFacePlaces[direction - 1];
  placeFace(Vec2(place.x, place.dy));
  face->setRotation(place.rotation);
}

void GamePolice::finishMove() {
  stopEngineSound();
  face->stopAllActions();
  face->setRotation(0);
  // Needed because a new drive stops all the car's actions, the animation among them.
  runCarAnimation();
  face->runAction(faceBob());
}

// The car's direction animation from its first frame; a missing one leaves its picture.
void GamePolice::runCarAnimation() {
  // Only the tagged action is stopped: this also runs from within the drive's own sequence, which
  // must go on.
  car->stopActionByTag(kCarAnimationTag);
  engine::Animation* animation =
      engine::AnimationCache::getInstance()->getAnimation(engine::format("police_animation_%d", car->getTag()));
  if (!animation) return;
  engine::Action* drive = engine::RepeatForever::create(engine::Animate::create(animation));
  drive->setTag(kCarAnimationTag);
  car->runAction(drive);
}

// --- The face on the car

void GamePolice::placeFace(const Vec2& base) {
  // Adds the shown face's own offset: with a car 100 high, direction 2 and an offset of 3, y is
  // 100 - 8 + 3 = 95.
  face->setPosition(base.x, car->getContentSize().height + base.y + faceOffsets[faceShown]);
}

void GamePolice::showFace(int n) {
  face->setSpriteFrame(engine::format("face%d", n));
  // Swaps the old face's offset for the new one: from 4 to 10 the face rises by 6. faceShown must
  // change last, as it still names the old face here.
  face->setPositionY(face->getPositionY() + faceOffsets[n] - faceOffsets[faceShown]);
  faceShown = n;
}

void GamePolice::stopEngineSound() {
  if (engineSoundId != -1) engine::AudioEngine::stop(engineSoundId);
  engineSoundId = -1;
}

// --- Holes, thieves and rabbits

void GamePolice::thiefSchedule(float) {
  // Of 25 ticks about 5 ask for no hole, 4 for one and 16 for two, each up to 0.9 s later.
  // makeGround may still refuse.
  if (GameRandom::draw(5) == 0) return;
  runAction(jobkit::later(GameRandom::draw(10) / 10.0f, [this] { makeGround(); }));
  if (GameRandom::draw(5) == 0) return;
  runAction(jobkit::later(GameRandom::draw(10) / 10.0f, [this] { makeGround(); }));
}

engine::Node* GamePolice::layerFor(float holeY) const {
  // Holes low in the window go in front: at a window height of 640 those at y 300 or less.
  return holeY <= winSize.height - 340 ? frontLayer : backLayer;
}

void GamePolice::makeGround() {
  if (holeCount > 3 || spawnSpots.empty()) return;
  // The count is given back once per hole: in makeThief if it closes empty, otherwise in
  // removeThief along with the window.
  ++holeCount;
  const Vec2 spot = spawnSpots.front();
  // A used spot goes to the end of the eleven and returns only after the other ten, so open holes
  // never share a place.
  std::rotate(spawnSpots.begin(), spawnSpots.begin() + 1, spawnSpots.end());

  auto* hole = engine::Sprite::create();
  hole->setAnchorPoint(Vec2(0.5f, 0.5f));
  hole->setPosition(spot.x, spot.y - frameHeight("thief1.png") / 2);
  layerFor(hole->getPositionY())->addChild(hole, 1);
  holes.emplace_back(hole);
  jobkit::animateForever(hole, "ground_animation");
  // The hole shows for 0.7 to 1.3 s before something comes out.
  hole->runAction(jobkit::later(1.0f + (GameRandom::draw(7) - 3) / 10.0f, [this, hole] { makeThief(hole); }));
}

engine::Node* GamePolice::makeClipWindow(engine::Node* hole, const char* pictureFrame, int kind) {
  engine::TableView* window = jobkit::clipWindow(this, this, clipSize);
  window->setPosition(hole->getPositionX(), hole->getPositionY() + frameHeight(pictureFrame) / 2);
  // The cell is 240 high and the picture sits at y 60 in it, so at first it lies 60 below the
  // window's lower edge, out of sight. Moving the content up by 120 brings it to the window's
  // middle.
  window->setContentOffset(Vec2(0, -120), false);
  window->setTag(kind);
  // At z 0 the window lies under its hole at z 1, so the picture seems to rise out of the ground.
  layerFor(hole->getPositionY())->addChild(window, 0);
  return window;
}

engine::Node* GamePolice::windowCell(engine::Node* window) const {
  auto* table = dynamic_cast<engine::TableView*>(window);
  return table ? table->cellAtIndex(0) : nullptr;
}

void GamePolice::makeThief(engine::Node* hole) {
  if (isPlayBlocked) return;
  // Draws of 60 to 99 make a rabbit, 40 in 100.
  if (GameRandom::draw(100) > 59) {
    makeRabbit(hole);
    return;
  }
  hole->runAction(jobkit::later(0.5f, [this, hole] { removeGround(hole); }));
  // Only one thief may be out. This hole closes empty, and as no window will be removed for it,
  // its count is returned here.
  if (thiefOut > 0) {
    --holeCount;
    return;
  }
  ++thiefOut;
  engine::Node* window = makeClipWindow(hole, "thief1.png", WINDOW_THIEF);
  auto* thief = engine::Sprite::createWithSpriteFrameName("thief1.png");
  thief->setAnchorPoint(Vec2(0.5f, 0.5f));
  thief->setPosition(55, 60);
  jobkit::animateForever(thief, "theif_animation");
  if (engine::Node* cell = windowCell(window)) cell->addChild(thief);
  auto* table = static_cast<engine::TableView*>(window);
  table->getContainer()->runAction(engine::MoveBy::create(0.5f, Vec2(0, 120)));
  // The thief rises for 0.5 s, can be caught for 5.0 to 5.9 s, and then escapes. A catch removes
  // the window first and this sequence with it, so the last two calls are for an escape only.
  window->runAction(engine::Sequence::create(
      jobkit::delay(0.5f), jobkit::call([this, window] { addThief(window); }),
      jobkit::delay(5.0f + GameRandom::draw(10) / 10.0f), jobkit::call([this] { minusCnt(); }),
      jobkit::call([this, window] { removeThief(window); })));
}

void GamePolice::makeRabbit(engine::Node* hole) {
  // The hole stays as long as its rabbit, 0.5 s of rising and 3 s of standing. Rabbits do not
  // count in thiefOut, so several may be out.
  hole->runAction(jobkit::later(3.5f, [this, hole] { removeGround(hole); }));
  engine::Node* window = makeClipWindow(hole, "rabbit1.png", WINDOW_RABBIT);
  auto* rabbit = engine::Sprite::createWithSpriteFrameName("rabbit1.png");
  rabbit->setAnchorPoint(Vec2(0.5f, 0.5f));
  rabbit->setTag(0);
  rabbit->setPosition(55, 60);
  if (engine::Node* cell = windowCell(window)) cell->addChild(rabbit);
  auto* table = static_cast<engine::TableView*>(window);
  table->getContainer()->runAction(
      engine::Sequence::create(engine::MoveBy::create(0.5f, Vec2(0, 120)), jobkit::delay(3.0f)));
  window->runAction(engine::Sequence::create(jobkit::delay(0.5f), jobkit::call([this, window] { addThief(window); }),
                                             jobkit::delay(3.0f), jobkit::call([this, window] { removeThief(window); })));
}

void GamePolice::addThief(engine::Node* window) {
  playEffect(gamePath + "snd_police2.mp3", false);
  // Listed only once it has fully risen, so the car cannot catch it on the way up.
  catchable.emplace_back(window);
}

void GamePolice::removeThief(engine::Node* window) {
  // Both the list and the parent let go of the window below; this reference keeps it alive to the
  // end of the call.
  engine::RefPtr<engine::Node> keep(window);
  if (auto* table = dynamic_cast<engine::TableView*>(window)) table->getContainer()->stopAllActions();
  // The sound belongs to a thief that got away; checkThief changes the tag beforehand to keep a
  // catch silent.
  if (window->getTag() != WINDOW_RABBIT) playEffect(gamePath + "snd_police4.mp3", false);
  catchable.erase(std::remove(catchable.begin(), catchable.end(), keep), catchable.end());
  window->removeFromParent();
  --holeCount;
}

void GamePolice::removeGround(engine::Node* hole) {
  // The hole's own delayed action calls this, so it must not vanish halfway through.
  engine::RefPtr<engine::Node> keep(hole);
  hole->stopAllActions();
  holes.erase(std::remove_if(holes.begin(), holes.end(),
                             [hole](const engine::RefPtr<engine::Sprite>& h) { return h.get() == hole; }),
              holes.end());
  hole->removeFromParent();
}

void GamePolice::minusCnt() { --thiefOut; }

// --- Catching

void GamePolice::checkThief(float) {
  if (caught >= kCatchesToEnd) {
    unschedule(kCheckThief);
    unschedule(kThiefSchedule);
    return;
  }
  const engine::Rect box = car->getBoundingBox();
  // The car is tested by two points, the middle of its lower edge and a point 15 above its upper
  // one. A box from x 100 to 180 and y 200 to 260 gives 140, 200 and 140, 275.
  const Vec2 bottom(box.getMidX(), box.getMinY()), top(box.getMidX(), box.getMaxY() + 15);
  engine::RefPtr<engine::Node> hit;
  for (const engine::RefPtr<engine::Node>& window : catchable) {
    const engine::Rect windowBox = window->getBoundingBox();
    if (windowBox.containsPoint(bottom) || windowBox.containsPoint(top)) {
      hit = window;
      // One check takes at most one window; another one under the car waits for the next tick.
      break;
    }
  }
  if (!hit) return;

  // Kind, place and layer are read first, because the tag is overwritten and the window leaves its
  // parent in removeThief.
  const int kind = hit->getTag();
  showFace(kind + 1);
  ++faceChanges;
  runAction(jobkit::later(2.0f, [this] { faceAnimation(); }));
  const Vec2 at = hit->getPosition();
  const int z = hit->getLocalZOrder();
  engine::Node* layer = hit->getParent();
  hit->setTag(WINDOW_RABBIT);
  removeThief(hit.get());
  stopEngineSound();

  if (kind == WINDOW_RABBIT) {
    playEffect(gamePath + "snd_police1.mp3", false);
    // Taps are ignored until resumeCar clears this.
    carStopped = true;
    car->stopAllActions();
    face->stopAllActions();
    face->setRotation(0);
    auto* rabbit = engine::Sprite::createWithSpriteFrameName("rabbit2.png");
    rabbit->setAnchorPoint(Vec2(0.5f, 0.5f));
    rabbit->setTag(kRabbitPictureTag);
    rabbit->setPosition(at);
    if (layer) layer->addChild(rabbit, z);
    // One shake adds up to no movement and takes 0.25 s, so eight fill the 2 s until resumeCar
    // runs.
    car->runAction(engine::Repeat::create(
        engine::Sequence::create(engine::MoveBy::create(0.0625f, Vec2(3, 0)), engine::MoveBy::create(0.0625f, Vec2(-3, 0)),
                                 engine::MoveBy::create(0.0625f, Vec2(-3, 0)), engine::MoveBy::create(0.0625f, Vec2(3, 0))),
        8));
    rabbit->runAction(engine::Sequence::create(jobkit::delay(2.0f),
                                               jobkit::callWithNode([this](engine::Node* n) { resumeCar(n); })));
    return;
  }

  // The window's own minusCnt went with the window, so a catch has to lower the count itself.
  --thiefOut;
  playEffect(gamePath + "snd_police5.mp3", false);
  auto* thief = engine::Sprite::createWithSpriteFrameName("thief4.png");
  thief->setPosition(at);
  if (layer) layer->addChild(thief, z);
  thief->runAction(
      engine::Sequence::create(jobkit::delay(1.0f), jobkit::callWithNode([this](engine::Node* n) { resumeCar(n); })));
  ++caught;
  engine::SpriteFrame* card = nullptr;
  if (engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(gamePath + "card.png"))
    card = engine::SpriteFrame::createWithTexture(texture, engine::Rect(Vec2(), texture->getContentSize()));
  // Blocks taps for 1 s, a little longer than the three hops, which last 0.8 s together and land
  // where they began.
  jumping = true;
  car->stopAllActions();
  runCarAnimation();
  face->setRotation(0);
  runAction(jobkit::later(1.0f, [this] { changeJumpValue(); }));
  car->runAction(engine::Sequence::create(engine::JumpBy::create(0.5f, Vec2(), 50, 1), engine::JumpBy::create(0.2f, Vec2(), 10, 1),
                                          engine::JumpBy::create(0.1f, Vec2(), 5, 1)));
  // The count has already risen, so the first catch fills slot 0.
  showGetItemPopup(card, caught - 1);
  if (caught == kCatchesToEnd) {
    // From here no new thief or rabbit comes out, while the last card has 3 s to show.
    isPlayBlocked = true;
    runAction(jobkit::later(3.0f, [this] { endGame(); }));
  }
}

void GamePolice::faceAnimation() {
  ++faceRestores;
  // Only the latest catch brings the plain face back. After catches at 0 and 1 s the call at 2 s
  // finds 1 against 2 and does nothing; the one at 3 s restores it.
  if (faceRestores == faceChanges) showFace(0);
}

void GamePolice::resumeCar(engine::Node* node) {
  const bool rabbit = node->getTag() == kRabbitPictureTag;
  node->removeFromParent();
  // A caught thief's picture needs nothing more, since the car's hops are timed apart from it.
  if (!rabbit) return;
  carStopped = false;
  car->stopAllActions();
  face->stopAllActions();
  face->setRotation(0);
  runCarAnimation();
  const FacePlace& place = kFacePlaces[car->getTag() - 1];
  placeFace(Vec2(place.x, place.dy));
  const Vec2 p1 = face->getPosition();
  // Swaps the direction's first offset for its second: with -5 and -4 the face goes up by 1. Fixed
  // places are used instead of moves, so the bob cannot drift.
  const Vec2 p2(p1.x, p1.y - place.dy + place.bobDy);
  face->runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::Place::create(p1), jobkit::delay(0.5f), engine::Place::create(p2), jobkit::delay(0.5f))));
}

void GamePolice::changeJumpValue() { jumping = false; }

void GamePolice::endGame() {
  stopEngineSound();
  // Both timers stop before the town is rebuilt, so neither works on a car or window that is being
  // replaced.
  unschedule(kThiefSchedule);
  unschedule(kCheckThief);
  initGame();
  // The next town is already standing when the ending scene comes up.
  makeBg();
  initEndingScene();
}

// --- Touch

bool GamePolice::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // Only the start of a touch steers the car; a drag does not change the route.
  if (!carStopped && !jumping) moveCar(touch->getLocation());
  return true;
}

// --- Pause

void GamePolice::menuStopCallback(engine::Ref* sender) {
  // Only a panel that really opens stills them.
  if (!isPaused) holdWindows(true);
  GameScene::menuStopCallback(sender);
}

void GamePolice::menuResumeCallback(engine::Ref* sender) {
  // Only a panel that really closes lets them go on.
  if (resumeItem) holdWindows(false);
  GameScene::menuResumeCallback(sender);
}

void GamePolice::holdWindows(bool hold) {
  // The thief's animation runs on a sprite inside the window's cell, so it has to be held through
  // the cell and not the window.
  for (const engine::RefPtr<engine::Node>& window : catchable) jobkit::holdChildren(windowCell(window.get()), hold);
}

// --- The clip windows' questions

engine::Size GamePolice::cellSizeForTable(engine::TableView*) { return engine::Size(clipSize.width, 2 * clipSize.height); }

engine::TableViewCell* GamePolice::tableCellAtIndex(engine::TableView*, ssize_t) {
  // Left empty on purpose: makeThief and makeRabbit put their picture in afterwards.
  return engine::TableViewCell::create();
}

// windowCell relies on this single cell at index 0.
ssize_t GamePolice::numberOfCellsInTableView(engine::TableView*) { return 1; }
