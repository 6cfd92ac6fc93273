/*
 * Checks how TableView makes, places, reuses and reports its cells, using a data source that is
 * also the delegate and logs the indices it was asked for, the cells it made and the touch events.
 * The tests set up that source, build a table over it, scroll, reload or touch it, and compare the
 * log with the cells found in the container. Cells are 128 wide in a strip 824 wide, so seven are
 * in sight at offset 0. Indices count from 0 and labels from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/TableView.h"
#include "tests/views/ViewFixtures.h"

using namespace engine;
using namespace views_test;

namespace {

// Finds the label again in a cell that comes back for reuse.
constexpr int kLabelTag = 11;

// A strip of numbered cells, like the story's page strip; it makes a cell only when
// none is waiting for reuse.
class Strip : public TableViewDataSource, public TableViewDelegate {
 public:
  TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
    asked.push_back(idx);
    TableViewCell* cell = table->dequeueCell();
    if (!cell) {
      cell = TableViewCell::create();
      Node* label = Node::create();
      cell->addChild(label, 2, kLabelTag);
      ++made;
    }
    // Done for new and reused cells alike, since a reused one still bears the label of its former
    // index. Index 4 with prefix "new" gives "new5".
    cell->getChildByTag(kLabelTag)->setName(prefix + std::to_string(idx + 1));
    return cell;
  }
  ssize_t numberOfCellsInTableView(TableView*) override { return count; }
  Size tableCellSizeForIndex(TableView*, ssize_t) override { return size; }

  void tableCellTouched(TableView*, TableViewCell* cell) override { note("touched", cell); }
  void tableCellHighlight(TableView*, TableViewCell* cell) override { note("highlight", cell); }
  void tableCellUnhighlight(TableView*, TableViewCell* cell) override { note("unhighlight", cell); }

  void note(const char* what, TableViewCell* cell) {
    // Gives entries such as "touched 2", with the cell's index as it is at the time of the call.
    events.push_back(std::string(what) + " " + std::to_string(cell->getIdx()));
  }

  ssize_t count = 12;
  Size size{128, 80};
  std::string prefix;
  // Rises only when no cell was waiting, so an unchanged value after a scroll or reload proves
  // reuse.
  int made = 0;
  std::vector<ssize_t> asked;
  std::vector<std::string> events;
};

class TableViewTest : public engine_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scene = Scene::create();
    runScene(scene);
  }

  // Horizontal, 824 x 100 at (100, 514): the top band of the window.
  TableView* makeStrip() {
    TableView* table = TableView::create(&strip, Size(824, 100));
    table->setDirection(ScrollView::Direction::HORIZONTAL);
    table->setPosition(100, 514);
    table->setDelegate(&strip);
    scene->addChild(table);
    // create already fills the table in its default vertical layout, so it is loaded again once
    // the direction is set.
    table->reloadData();
    return table;
  }

  // Indices of the cells in sight, each checked against its place and label.
  std::vector<ssize_t> cellsInSight(TableView* table, bool horizontal = true) {
    std::vector<ssize_t> shown;
    // Walks the container's children instead of asking for each index, so a cell left behind or
    // present twice shows up in the result.
    for (Node* child : table->getContainer()->getChildren()) {
      auto* cell = dynamic_cast<TableViewCell*>(child);
      if (!cell) continue;
      ssize_t i = cell->getIdx();
      shown.push_back(i);
      EXPECT_EQ(table->cellAtIndex(i), cell);
      EXPECT_EQ(cell->getChildByTag(kLabelTag)->getName(), strip.prefix + std::to_string(i + 1));
      if (horizontal) {
        // Holds only for cells 128 wide, the default size of the strip.
        EXPECT_EQ(cell->getPosition(), Vec2(128.f * i, 0)) << "cell " << i;
      }
    }
    // Child order depends on when cells were added, not on their index.
    std::sort(shown.begin(), shown.end());
    return shown;
  }

  static std::vector<ssize_t> range(ssize_t first, ssize_t last) {
    std::vector<ssize_t> r;
    // Both ends are included, and a last below first gives an empty list, as with range(0, -1).
    for (ssize_t i = first; i <= last; ++i) r.push_back(i);
    return r;
  }

  Scene* scene = nullptr;
  // Tests change it before building the table; later changes show only after the table asks for
  // its cells again.
  Strip strip;
};

TEST_F(TableViewTest, VerticalTableFillsFromTheTop) {
  strip.count = 10;
  strip.size = Size(100, 50);
  TableView* table = TableView::create(&strip, Size(100, 200));
  scene->addChild(table);
  EXPECT_EQ(table->getContentSize(), Size(100, 500));
  // 200 - 500 = -300, so the window looks at heights 300 to 500. Cell 0 sits at 450 and cell 3 at
  // 300; cell 4 ends right at 300 and is not made.
  EXPECT_EQ(table->getContentOffset(), Vec2(0, -300)) << "starts showing cell 0";
  for (ssize_t i = 0; i < 4; ++i) {
    ASSERT_NE(table->cellAtIndex(i), nullptr) << i;
    EXPECT_EQ(table->cellAtIndex(i)->getPosition(), Vec2(0, 450 - 50.f * i));
  }
  EXPECT_EQ(table->cellAtIndex(4), nullptr);

  // Takes effect without a reload: cell i now sits at 50 * i, and the window shows 0 to 200.
  table->setVerticalFillOrder(TableView::VerticalFillOrder::BOTTOM_UP);
  EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
  ASSERT_NE(table->cellAtIndex(0), nullptr);
  EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 0));
  EXPECT_EQ(table->cellAtIndex(4), nullptr);
}

TEST_F(TableViewTest, CellsLeavingSightAreReused) {
  TableView* table = makeStrip();
  EXPECT_EQ(cellsInSight(table), range(0, 6));
  EXPECT_EQ(strip.made, 7);

  // The window now spans 640 to 1464. Cell 4 ends at 640 and is out, cells 5 and 6 stay, and 7 to
  // 11 take over the cells of 0 to 4.
  table->setContentOffset(Vec2(-128 * 5, 0));
  EXPECT_EQ(cellsInSight(table), range(5, 11));
  EXPECT_EQ(strip.made, 7) << "the five cells that left were refilled";

  table->setContentOffset(Vec2(0, 0));
  EXPECT_EQ(cellsInSight(table), range(0, 6));
  EXPECT_EQ(strip.made, 7);
  // Cells waiting for reuse are therefore not children of the container.
  EXPECT_EQ(table->getContainer()->getChildrenCount(), 7u) << "only the cells in sight are nodes";
}

TEST_F(TableViewTest, ReloadDataAsksAgainAndGoesBackToTheStart) {
  TableView* table = makeStrip();
  table->setContentOffset(Vec2(-600, 0));
  // Taken after the scroll, which needs an eighth cell: 600 to 1424 touches cells 4 to 11.
  int made = strip.made;
  strip.count = 3;
  strip.prefix = "p";
  strip.asked.clear();
  table->reloadData();
  EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
  // The width is 3 * 128, while the height is that of the view, not the 80 of a cell.
  EXPECT_EQ(table->getContentSize(), Size(384, 100));
  EXPECT_EQ(cellsInSight(table), range(0, 2));
  EXPECT_EQ(strip.asked, range(0, 2));
  EXPECT_EQ(strip.made, made) << "the old cells were reused";

  strip.count = 0;
  table->reloadData();
  EXPECT_TRUE(cellsInSight(table).empty());
  EXPECT_EQ(table->cellAtIndex(0), nullptr);
}

// The story opens its strip at an offset that may lie outside the content's range.
struct StripOffsetCase {
  ssize_t total;
  float offset;
  // Both included; a last below first means no cell is in sight.
  ssize_t first, last;
};

class StripOffsetTest : public TableViewTest, public ::testing::WithParamInterface<StripOffsetCase> {};

TEST_P(StripOffsetTest, OffsetIsKeptAndTheCellsUnderItShown) {
  const StripOffsetCase& c = GetParam();
  strip.count = c.total;
  TableView* table = makeStrip();
  table->setContentOffset(Vec2(c.offset, 0));
  advance(0.5f);
  // The range here is 824 - 1536 = -712 to 0 for twelve cells, yet 186 and -5000 must also stay
  // put, with no spring back in the half second.
  EXPECT_EQ(table->getContentOffset(), Vec2(c.offset, 0));
  EXPECT_EQ(cellsInSight(table), range(c.first, c.last));
}

// The cells follow from the window's span. An offset of -710 shows 710 to 1534, cells 5 to 11;
// -256 shows 256 to 1080, cells 2 to 8; 186 leaves a gap before cell 0 and shows all five.
INSTANTIATE_TEST_SUITE_P(StoryStrip, StripOffsetTest,
                         ::testing::Values(StripOffsetCase{12, 826 - 128 * 12, 5, 11},  // page 10 of 12
                                           StripOffsetCase{12, (4 - 6) * 128, 2, 8},     // page 6
                                           StripOffsetCase{12, 0, 0, 6},                 // page 4
                                           StripOffsetCase{5, 826 - 128 * 5, 0, 4},      // past the start
                                           StripOffsetCase{12, -5000, 0, -1}));          // nothing in sight

TEST_F(TableViewTest, TapTouchesTheCellUnderTheFinger) {
  TableView* table = makeStrip();
  // The middle of cell 2: the table starts at 100, the cell at 256 within it, and 64 is half a
  // cell. The height 554 is 40 above the strip's lower edge.
  tap(100 + 128 * 2 + 64, 554);
  EXPECT_EQ(strip.events, (std::vector<std::string>{"highlight 2", "unhighlight 2", "touched 2"}));

  strip.events.clear();
  table->setContentOffset(Vec2(-300, 0));  // cell 3 spans 384..512, shown at 84..212
  tap(100 + 150, 554);
  EXPECT_EQ(strip.events, (std::vector<std::string>{"highlight 3", "unhighlight 3", "touched 3"}));

  strip.events.clear();
  tap(100 + 150, 554 - 60);  // below the strip
  tap(50, 554);              // left of it
  EXPECT_TRUE(strip.events.empty());
}

TEST_F(TableViewTest, ADragIsNoTouch) {
  TableView* table = makeStrip();
  drag(Vec2(600, 554), Vec2(300, 554), 10);
  // The finger comes down 500 into the strip, on cell 3 (384 to 512). The drag takes the highlight
  // back and no "touched" follows.
  EXPECT_EQ(strip.events, (std::vector<std::string>{"highlight 3", "unhighlight 3"}));
  EXPECT_LT(table->getContentOffset().x, -100);
}

TEST_F(TableViewTest, UpdateCellAtIndexRefillsThatCell) {
  TableView* table = makeStrip();
  strip.prefix = "new";
  strip.asked.clear();
  table->updateCellAtIndex(4);
  EXPECT_EQ(strip.asked, std::vector<ssize_t>{4});
  ASSERT_NE(table->cellAtIndex(4), nullptr);
  // Only this label is checked, because cellsInSight would expect the new prefix on the six cells
  // that were not asked for again.
  EXPECT_EQ(table->cellAtIndex(4)->getChildByTag(kLabelTag)->getName(), "new5");
  EXPECT_EQ(table->cellAtIndex(4)->getPosition(), Vec2(512, 0));
  EXPECT_EQ(table->getContainer()->getChildrenCount(), 7u);
  // With twelve cells the last index is 11. An index outside the range is dropped before the
  // source is asked, so the count stays at 1.
  table->updateCellAtIndex(12);  // past the end
  table->updateCellAtIndex(-1);
  EXPECT_EQ(strip.asked.size(), 1u);
}

// A data source that answers with no cell leaves a gap, not a crash.
TEST_F(TableViewTest, MissingCellIsLoggedAndSkipped) {
  // Promises three cells but returns null for each, so the table has to cope with a missing cell
  // while it fills itself.
  struct Empty : TableViewDataSource {
    TableViewCell* tableCellAtIndex(TableView*, ssize_t) override { return nullptr; }
    ssize_t numberOfCellsInTableView(TableView*) override { return 3; }
    Size cellSizeForTable(TableView*) override { return Size(50, 50); }
  } source;
  TableView* table = TableView::create(&source, Size(200, 200));
  scene->addChild(table);
  tick();
  EXPECT_EQ(table->cellAtIndex(0), nullptr);
  EXPECT_TRUE(logged("no cell for index 0"));
}

}  // namespace
