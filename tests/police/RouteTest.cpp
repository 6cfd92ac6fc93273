// The town's road grid, the target of a tap and the car's routes, in both layouts.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Layer.h"
#include "police/PoliceTest.h"

namespace {

using engine::Vec2;
using Cell = std::pair<int, int>;  // col, row

// Checks the police town's tile grid, the road tile a tap is resolved to, the car's routes and the
// drawing order of car and houses. town() opens the job and brings it to the wanted layout.
// routeOf() feeds the first corners from getNearCornerList() into planRoute(), and cells() turns
// the resulting tiles into column and row pairs, so that routes compare by value. The tests ask
// the job directly and do not start the play.
class RouteTest : public PoliceTest {
 protected:
  // The town of a layout on a job's scene, the opening still up.
  GamePolice* town(bool forest) {
    GamePolice* job = openPolice();
    // A failed assertion inside useLayout() leaves just that helper, so the job is still returned
    // and the caller carries on with its own checks.
    if (job) useLayout(job, forest);
    return job;
  }
  static std::vector<Cell> cells(const std::vector<PoliceTile*>& tiles) {
    std::vector<Cell> out;
    for (PoliceTile* t : tiles) out.emplace_back(t->col, t->row);
    return out;
  }
  // The corner list is built before planRoute() runs and marks its tiles as visited on the way, so
  // a route depends on state kept in the job's tiles as well as on its two ends.
  std::vector<Cell> routeOf(GamePolice* job, Cell from, Cell to) {
    PoliceTile* start = job->getTile(from.first, from.second);
    PoliceTile* end = job->getTile(to.first, to.second);
    return cells(job->planRoute(start, end, job->getNearCornerList(start, end)));
  }
  // Sums the straight distances between the drawn centres of neighbouring stops in the job's
  // current layout. A route of one stop or none has length 0.
  float lengthOf(GamePolice* job, const std::vector<Cell>& route) {
    float length = 0;
    for (std::size_t k = 1; k < route.size(); ++k)
      length += job->getTile(route[k - 1].first, route[k - 1].second)
                    ->getCenterPosition(job->isForestLayout())
                    .distance(job->getTile(route[k].first, route[k].second)->getCenterPosition(job->isForestLayout()));
    return length;
  }
};

// --- The grid

struct RoadRow {
  // Both row bounds are inclusive. A junction's column stands in the road list too, and a row that
  // no entry covers, such as 0, 11 or 12, holds no road.
  int rowLo, rowHi;
  std::vector<int> snowRoad, snowJunctions, forestRoad, forestJunctions;
};

// Both ends are included, so span(1, 19) gives 19 columns; a start beyond the end gives an empty
// list.
std::vector<int> span(int from, int to) {
  std::vector<int> out;
  for (int c = from; c <= to; ++c) out.push_back(c);
  return out;
}

TEST_F(RouteTest, TheGridHoldsEachTownsRoadsAndJunctions) {
  const std::vector<RoadRow> table = {
      {10, 10, span(1, 19), {1, 9, 19}, span(1, 19), {1, 9, 19}},
      {7, 9, {1, 9, 19}, {}, {1, 9, 19}, {}},
      {6, 6, span(1, 19), {1, 5, 9, 14, 19}, span(1, 19), {1, 8, 9, 12, 19}},
      {2, 5, {1, 5, 14, 19}, {}, {1, 8, 12, 19}, {}},
      {1, 1, span(1, 19), {1, 5, 14, 19}, span(1, 19), {1, 8, 12, 19}},
  };
  // Indexes are col * 13 + row, in ascending order: 71 is column 5, row 6, and 257 is column 19,
  // row 10.
  const std::vector<int> snowJunctions = {14, 19, 23, 66, 71, 123, 127, 183, 188, 248, 253, 257};
  const std::vector<int> forestJunctions = {14, 19, 23, 105, 110, 123, 127, 157, 162, 248, 253, 257};

  for (bool forest : {false, true}) {
    SCOPED_TRACE(forest ? "forest" : "snow");
    GamePolice* job = town(forest);
    ASSERT_NE(job, nullptr);
    int roads = 0;
    std::vector<int> junctions;
    // Columns run outside and rows inside, so the junction indexes are collected in ascending
    // order and can be compared with the lists above without sorting.
    for (int col = 0; col < 21; ++col) {
      for (int row = 0; row < 13; ++row) {
        int expected = 0;
        for (const RoadRow& r : table) {
          if (row < r.rowLo || row > r.rowHi) continue;
          const auto& road = forest ? r.forestRoad : r.snowRoad;
          const auto& cross = forest ? r.forestJunctions : r.snowJunctions;
          if (std::count(road.begin(), road.end(), col)) expected = 1;
          // Tested after the road list, so that a column found in both ends as 2, a junction, and
          // not as 1, a plain road.
          if (std::count(cross.begin(), cross.end(), col)) expected = 2;
        }
        PoliceTile* tile = job->getTile(col, row);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->kind, expected) << col << ", " << row;
        EXPECT_EQ(job->getPossibel(col * 13 + row), expected) << col << ", " << row;
        EXPECT_EQ(tile->col, col);
        EXPECT_EQ(tile->row, row);
        // 48.76 x 47.23 points less a 0.2-point gap.
        EXPECT_NEAR(tile->rect.origin.x, 1024.0f / 21 * col + 0.1f, 1e-3);
        EXPECT_NEAR(tile->rect.origin.y, 614.0f / 13 * row + 0.1f, 1e-3);
        EXPECT_NEAR(tile->rect.size.width, 1024.0f / 21 - 0.2f, 1e-3);
        EXPECT_NEAR(tile->rect.size.height, 614.0f / 13 - 0.2f, 1e-3);
        // Counted from what the town holds, not from the table above.
        roads += tile->kind != 0;
        if (tile->kind == 2) junctions.push_back(col * 13 + row);
      }
    }
    EXPECT_EQ(junctions, forest ? forestJunctions : snowJunctions);
    // Rows 1, 6 and 10 give 57 tiles, rows 7 to 9 give 9 and rows 2 to 5 give 16, which makes 82
    // in either layout.
    EXPECT_EQ(roads, 3 * 19 + 3 * 3 + 4 * 4 - 0) << "three long roads and the vertical ones between";
    EXPECT_EQ(job->getPossibel(-1), 0);
    // The last tile, column 20 and row 12, has index 272, so 273 is the first one past the grid.
    EXPECT_EQ(job->getPossibel(273), 0);
    EXPECT_EQ(job->getTile(21, 0), nullptr);
    EXPECT_EQ(job->getTile(0, -1), nullptr);
  }
}

TEST_F(RouteTest, TheSnowTownsLowerVerticalRoadsAreDrawnOffTheGrid) {
  struct Case {
    int col;
    float snowShift;
  };
  // The sideways shift belongs to the column and applies in the snow layout alone. Column 5 has
  // its middle at about 268.2 and is drawn at 283.2, while column 9 stays in place.
  for (const Case& c : {Case{5, 15}, Case{14, -8}, Case{9, 0}, Case{1, 0}}) {
    for (int row : {1, 3, 6, 8}) {
      // The layout that comes up does not matter here, since getCenterPosition() is told which one
      // to answer for.
      GamePolice* job = openPolice();
      ASSERT_NE(job, nullptr);
      PoliceTile* tile = job->getTile(c.col, row);
      const Vec2 middle(tile->rect.getMidX(), tile->rect.getMidY());
      EXPECT_EQ(tile->getCenterPosition(true), middle) << c.col << ", " << row;
      EXPECT_EQ(tile->getCenterPosition(false), Vec2(middle.x + c.snowShift, middle.y)) << c.col << ", " << row;
    }
  }
}

// --- The target of a tap

struct EndCase {
  const char* what;
  bool forest;
  Vec2 at;
  // Empty when the tap must give no target, for which getEndTile() returns null.
  std::optional<Cell> target;
};

TEST_F(RouteTest, ATapTargetsARoadTile) {
  // Used for points away from a tile's middle. A multiple such as tw * 7 falls in the 0.2-point
  // gap between two rectangles, and tw * 2 + 2 lies just inside column 2, near its left neighbour.
  const float tw = kTileW, th = kTileH;
  const std::vector<EndCase> cases = {
      {"a road tile", false, tileMiddle(7, 6), Cell{7, 6}},
      {"a junction", true, tileMiddle(9, 10), Cell{9, 10}},
      {"the top row", false, tileMiddle(7, 12), std::nullopt},
      {"the row under the top", false, tileMiddle(7, 11), Cell{7, 10}},
      {"the gap between two road tiles", false, Vec2(tw * 7, th * 6.5f), std::nullopt},
      {"the gap between two rows", false, Vec2(tw * 7.5f, th * 6), std::nullopt},
      {"off the road, no road beside it", false, tileMiddle(3, 4), std::nullopt},
      {"off the road, no road beside it (forest)", true, tileMiddle(5, 4), std::nullopt},
      {"the bottom row", false, tileMiddle(7, 0), Cell{7, 1}},
      {"the bottom row's corner", false, tileMiddle(0, 0), std::nullopt},
      {"a door in row 8", false, tileMiddle(3, 8), Cell{3, 6}},
      {"a door in row 8 (forest)", true, tileMiddle(16, 8), Cell{16, 6}},
      {"no door in row 8", false, tileMiddle(4, 8), std::nullopt},
      {"a door in row 3", false, tileMiddle(7, 3), Cell{7, 1}},
      {"a door in row 3 (forest)", true, tileMiddle(2, 3), Cell{2, 1}},
      {"beside two roads, nearer the left one", false, Vec2(tw * 2 + 2, th * 2.5f), Cell{1, 2}},
      {"beside two roads, nearer the lower one", false, Vec2(tw * 2.5f, th * 2 + 2), Cell{2, 1}},
      {"beside a shifted road", false, tileMiddle(6, 4), Cell{5, 4}},
      {"outside the window", false, Vec2(-5, 300), std::nullopt},
  };
  for (const EndCase& c : cases) {
    GamePolice* job = town(c.forest);
    ASSERT_NE(job, nullptr);
    PoliceTile* end = job->getEndTile(c.at);
    // Handled first because an empty target must not be dereferenced in the comparison below.
    if (!c.target) {
      EXPECT_EQ(end, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(end, nullptr) << c.what;
    EXPECT_EQ(Cell(end->col, end->row), *c.target) << c.what;
  }
}

// Searches for a point whose float distances to both road centres are exactly equal, since with
// the slightest difference the nearer road would win and the neighbour order would go untested.
TEST_F(RouteTest, OnAnEvenDistanceTheFirstNeighbourInOrderIsTheTarget) {
  GamePolice* job = town(false);
  ASSERT_NE(job, nullptr);
  // (2, 2) lies between the road on its left, (1, 2), and the one below, (2, 1).
  const Vec2 left = job->getTile(1, 2)->getCenterPosition(false), below = job->getTile(2, 1)->getCenterPosition(false);
  std::optional<Vec2> even;
  const engine::Rect& rect = job->getTile(2, 2)->rect;
  // The points at equal distance form the line through mid at right angles to d. The division by
  // d.y below is sound because the two centres lie one row apart.
  const Vec2 mid((left.x + below.x) / 2, (left.y + below.y) / 2), d(below.x - left.x, below.y - left.y);
  // Keeps a point away from the tile's sides and moves on by small steps until some x yields an
  // exact tie.
  for (float x = rect.getMinX() + 1; x < rect.getMaxX() - 1 && !even; x += 0.01f) {
    // On the line of points as far from one centre as from the other, then a few floats
    // around it, for an exact tie.
    float y = mid.y - (x - mid.x) * d.x / d.y;
    // Goes eight floats down, so that the sixteen steps upwards that follow try values on both
    // sides of the computed y.
    for (int i = 0; i < 8; ++i) y = std::nextafter(y, -1e9f);
    for (int i = 0; i < 16 && !even; ++i, y = std::nextafter(y, 1e9f))
      if (rect.containsPoint(Vec2(x, y)) && Vec2(x, y).distance(left) == Vec2(x, y).distance(below)) even = Vec2(x, y);
  }
  ASSERT_TRUE(even.has_value()) << "no point at an exactly even distance";
  PoliceTile* end = job->getEndTile(*even);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(Cell(end->col, end->row), Cell(1, 2)) << "left comes before down";
}

// --- Routes

struct RouteCase {
  const char* what;
  bool forest;
  Cell from, to;
  // Holds the start, the junctions passed and the end, in driving order; empty when no route is
  // found.
  std::vector<Cell> route;
};

TEST_F(RouteTest, TheCarTakesTheShortestRouteThroughTheJunctions) {
  const std::vector<RouteCase> cases = {
      {"straight ahead, no junction between", false, {10, 6}, {12, 6}, {{10, 6}, {12, 6}}},
      {"straight ahead up a road", true, {8, 2}, {8, 5}, {{8, 2}, {8, 5}}},
      {"to the next junction", false, {1, 1}, {5, 1}, {{1, 1}, {5, 1}}},
      {"round one corner", false, {10, 6}, {14, 3}, {{10, 6}, {14, 6}, {14, 3}}},
      {"round two corners", false, {3, 1}, {9, 8}, {{3, 1}, {5, 1}, {5, 6}, {9, 6}, {9, 8}}},
      {"across the town", true, {2, 1}, {18, 10}, {{2, 1}, {8, 1}, {8, 6}, {9, 6}, {9, 10}, {18, 10}}},
      // Every first corner runs into a dead end of visited junctions.
      {"no route at all", false, {19, 1}, {14, 10}, {}},
  };
  for (const RouteCase& c : cases) {
    GamePolice* job = town(c.forest);
    ASSERT_NE(job, nullptr);
    // Compares the whole list, so a missing junction fails as well as a wrong turn. From (3, 1) to
    // (9, 8) the car must stop at (5, 1), (5, 6) and (9, 6).
    EXPECT_EQ(routeOf(job, c.from, c.to), c.route) << c.what;
  }
}

TEST_F(RouteTest, OfTwoRoutesOfEqualLengthTheOneLeavingFirstInNeighbourOrderIsTaken) {
  GamePolice* job = town(true);
  ASSERT_NE(job, nullptr);
  // From (10, 1), halfway between the junctions (8, 1) and (12, 1), to (10, 6): left then
  // up, or right then up, the same length.
  const std::vector<Cell> viaLeft = {{10, 1}, {8, 1}, {8, 6}, {9, 6}, {10, 6}};
  // This way has four stops and the left one five, because (9, 6) is a junction in the forest. The
  // number of stops therefore does not settle the choice.
  const std::vector<Cell> viaRight = {{10, 1}, {12, 1}, {12, 6}, {10, 6}};
  // The lengths must match to the last bit, or the shorter route would win on length. Both add up
  // to four columns and five rows.
  ASSERT_EQ(lengthOf(job, viaLeft), lengthOf(job, viaRight));
  EXPECT_EQ(routeOf(job, {10, 1}, {10, 6}), viaLeft);
}

TEST_F(RouteTest, FirstCornersAreTheStopsStraightAheadInNeighbourOrder) {
  GamePolice* job = town(false);
  ASSERT_NE(job, nullptr);
  // From this junction the road leads left, right and up; column 9 has no road below row 6, so
  // three corners are expected.
  PoliceTile* start = job->getTile(9, 6);
  EXPECT_EQ(cells(job->getNearCornerList(start, job->getTile(12, 6))),
            (std::vector<Cell>{{5, 6}, {12, 6}, {9, 10}})) << "left, right (the target met on the way), up";
  // Building the list leaves its mark on the tiles, which later searches in the same town would
  // find.
  for (Cell c : {Cell{5, 6}, Cell{12, 6}, Cell{9, 10}}) EXPECT_TRUE(job->getTile(c.first, c.second)->visited);
  EXPECT_EQ(cells(job->getNearTileList(job->getTile(1, 1))), (std::vector<Cell>{{2, 1}, {1, 2}})) << "right, up";
  EXPECT_EQ(cells(job->getNearTileList(job->getTile(0, 0))), std::vector<Cell>{});
}

// --- Layers

TEST_F(RouteTest, TheCarDrivesBehindOrInFrontOfTheHousesByItsRow) {
  // The first two numbers are the rows passed to changeZOrder(), the other three the orders
  // expected afterwards. A higher order is drawn later, so on row 10 the back layer covers the
  // car, on row 6 the front one does, and on row 1 or between two rows the car is above both.
  struct Case {
    int rowA, rowB;
    int back, front, car;
  };
  const Case cases[] = {
      {10, 10, 3, 1, 2}, {6, 6, 1, 3, 2}, {1, 1, 1, 1, 3}, {6, 10, 1, 1, 3}, {10, 6, 1, 1, 3}, {1, 6, 1, 1, 3},
  };
  GamePolice* job = town(false);
  ASSERT_NE(job, nullptr);
  // Local orders rank children of one parent, so the house layers are looked for among the car's
  // siblings.
  engine::Node* root = job->getCar()->getParent();
  std::vector<engine::Layer*> layers;
  for (engine::Node* child : root->getChildren())
    if (auto* layer = dynamic_cast<engine::Layer*>(child)) layers.push_back(layer);
  ASSERT_EQ(layers.size(), 2u);
  // The back layer holds the first two buildings (tags 1000, 1001), the front one the rest.
  engine::Layer* back = layers[0]->getChildByTag(1000) ? layers[0] : layers[1];
  engine::Layer* front = back == layers[0] ? layers[1] : layers[0];
  ASSERT_NE(front->getChildByTag(1002), nullptr);
  // Before any call the orders are those of a drive along row 6.
  EXPECT_EQ(back->getLocalZOrder(), 1);
  EXPECT_EQ(front->getLocalZOrder(), 3);
  EXPECT_EQ(job->getCar()->getLocalZOrder(), 2);
  for (const Case& c : cases) {
    // The cases run on one town without a reset, so each call has to set the three orders whatever
    // the previous one left. The second case, for instance, must bring the back layer down from 3
    // to 1.
    job->changeZOrder(c.rowA, c.rowB);
    EXPECT_EQ(back->getLocalZOrder(), c.back) << c.rowA << " to " << c.rowB;
    EXPECT_EQ(front->getLocalZOrder(), c.front) << c.rowA << " to " << c.rowB;
    EXPECT_EQ(job->getCar()->getLocalZOrder(), c.car) << c.rowA << " to " << c.rowB;
  }
}

}  // namespace
