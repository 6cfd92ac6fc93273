/*
 * Checks ScrollView, and TableView used as a clipping window, by their content offsets and by
 * pixels read from the drawn scene. The fixture puts an empty scene on screen, each test adds a
 * view to it, and then frames or touches are played before anything is read. Offsets are the
 * container's position inside the view, so they run from view size minus content size up to 0
 * while the content covers the view. The parameterised tests run once per window size, with a
 * small data source that supplies the single cell.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/TableView.h"
#include "tests/views/ViewFixtures.h"

using namespace engine;
using namespace views_test;

namespace {

class ScrollViewTest : public engine_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scene = Scene::create();
    runScene(scene);
  }

  // A view of `view` at (x, y) (bottom-left) over a container of `content`, with a
  // blue backdrop the size of the content.
  ScrollView* makeView(const Size& view, const Size& content, float x, float y) {
    ScrollView* v = ScrollView::create(view);
    v->setContentSize(content);
    v->setPosition(x, y);
    Sprite* backdrop = block(content.width, content.height, kBlue);
    // The block is placed by its centre, so half the content size makes it cover the content
    // exactly: 400 x 300 goes to (200, 150).
    backdrop->setPosition(content.width / 2, content.height / 2);
    v->addChild(backdrop);
    scene->addChild(v);
    return v;
  }

  Scene* scene = nullptr;
};

// Keeps the offset seen at each report, so the vector's size counts the reports and its last entry
// is where the delegate last saw the content.
struct ScrollCounter : ScrollViewDelegate {
  void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->getContentOffset()); }
  std::vector<Vec2> offsets;
};

// The jobs' one-cell windows: one cell twice the window's height, the picture put one
// window height down, then scrolled up by that height so it rises as if out of a hole.
struct ClipWindowCase {
  // Becomes the last part of the test's name, so it must be unique in the list and hold only
  // letters, digits and underscores.
  const char* job;
  Size window;
  // At least twice the window's height, so the cell still fills the window when moved down by one
  // window height: police has 240 for 120, fire 400 for 168.
  Size cell;
};

class ClipWindow : public TableViewDataSource, public TableViewDelegate {
 public:
  explicit ClipWindow(const Size& cell) : _cell(cell) {}
  Size cellSizeForTable(TableView*) override { return _cell; }
  // Makes a bare cell at each call and reuses none. A picture added to a cell is therefore gone
  // from view if the table asks for that cell again, which is why the test compares the cell
  // pointer at the end.
  TableViewCell* tableCellAtIndex(TableView*, ssize_t) override { return TableViewCell::create(); }
  ssize_t numberOfCellsInTableView(TableView*) override { return 1; }

 private:
  Size _cell;
};

class ClipWindowTest : public ScrollViewTest, public ::testing::WithParamInterface<ClipWindowCase> {};

TEST_P(ClipWindowTest, ThePictureRisesIntoTheWindowInHalfASecond) {
  const ClipWindowCase& c = GetParam();
  const float h = c.window.height, w = c.window.width;
  ClipWindow source(c.cell);
  TableView* window = TableView::create(&source, c.window);
  window->setDirection(ScrollView::Direction::VERTICAL);
  window->setDelegate(&source);
  window->setTouchEnabled(false);
  // With the anchor counted and set to the middle, setPosition places the window's centre instead
  // of its bottom-left corner. For fire the window then spans 400 to 600 across and 216 to 384 up.
  window->setIgnoreAnchorPointForPosition(false);
  window->setAnchorPoint(Vec2(0.5f, 0.5f));
  const Vec2 centre(500, 300);
  window->setPosition(centre);
  scene->addChild(window);
  window->setContentOffset(Vec2(0, -h));

  // The cell must already exist at this offset: for fire the window looks at heights 168 to 336 of
  // a cell 400 high.
  TableViewCell* cell = window->cellAtIndex(0);
  ASSERT_NE(cell, nullptr);
  Sprite* animal = block(w * 0.8f, h * 0.8f, kGreen);
  animal->setPosition(w / 2, h / 2);
  cell->addChild(animal);

  // Clipped to the window itself, in world space.
  Rect expected(centre.x - w / 2, centre.y - h / 2, w, h);
  EXPECT_TRUE(window->getViewRect().equals(expected));
  tick();
  EXPECT_FALSE(isColor(pixelAt(centre.x, centre.y), kGreen));
  // The picture's centre lies here, one window height down, so without clipping this pixel would
  // be green.
  EXPECT_FALSE(isColor(pixelAt(centre.x, centre.y - h), kGreen)) << "clipped away below the window";

  window->setContentOffsetInDuration(Vec2(0, 0), 0.5f);
  advance(0.25f);
  EXPECT_NEAR(window->getContentOffset().y, -h / 2, 0.5f);
  // The picture's centre is now on the window's lower edge and its top 0.1 h below the window's
  // centre. Just above the edge is green, while the next probe, 0.3 h above the centre, is reached
  // only later in the rise.
  EXPECT_TRUE(isColor(pixelAt(centre.x, centre.y - h / 2 + 2), kGreen)) << "half risen";
  EXPECT_FALSE(isColor(pixelAt(centre.x, centre.y + h * 0.3f), kGreen));
  advance(0.25f);
  EXPECT_EQ(window->getContentOffset(), Vec2(0, 0));
  EXPECT_TRUE(isColor(pixelAt(centre.x, centre.y), kGreen)) << "fully up";
  // Nothing of the tall cell shows above or below the window.
  EXPECT_FALSE(isColor(pixelAt(centre.x, centre.y + h / 2 + 3), kGreen));
  EXPECT_FALSE(isColor(pixelAt(centre.x, centre.y - h / 2 - 3), kGreen));
  EXPECT_EQ(window->cellAtIndex(0), cell) << "the one cell stays the same";
}

// The game may move the content itself instead of asking the view.
TEST_P(ClipWindowTest, MovingTheContentByAnActionWorksTheSame) {
  const ClipWindowCase& c = GetParam();
  ClipWindow source(c.cell);
  TableView* window = TableView::create(&source, c.window);
  window->setTouchEnabled(false);
  scene->addChild(window);
  window->setContentOffset(Vec2(0, -c.window.height));
  // No setter of the view runs during this move, so the offset read afterwards has to come from
  // the container's own position: -168 + 168 = 0 for fire.
  window->getContainer()->runAction(MoveBy::create(0.5f, Vec2(0, c.window.height)));
  advance(0.5f);
  EXPECT_EQ(window->getContentOffset(), Vec2(0, 0));
  EXPECT_GT(window->getContentOffset().y, -5) << "counts as fully risen";
}

// Runs both tests above for both windows, four tests in all, with the job as suffix, as in
// Jobs/ClipWindowTest.MovingTheContentByAnActionWorksTheSame/fire.
INSTANTIATE_TEST_SUITE_P(Jobs, ClipWindowTest,
                         ::testing::Values(ClipWindowCase{"fire", Size(200, 168), Size(200, 400)},
                                           ClipWindowCase{"police", Size(110, 120), Size(110, 240)}),
                         [](const ::testing::TestParamInfo<ClipWindowCase>& info) { return info.param.job; });

TEST_F(ScrollViewTest, ShowsOnlyItsViewRectangle) {
  makeView(Size(100, 60), Size(400, 300), 200, 150);
  tick();
  struct Probe {
    float x, y;
    bool inside;
  };
  // The view covers 200 to 300 by 150 to 210, and the probes keep 2 or 3 points off its edges.
  // Unclipped, the backdrop would reach (600, 450) and cover the last probe.
  const Probe probes[] = {
      {250, 180, true}, {202, 152, true}, {297, 207, true},  // inside, near the corners
      {197, 180, false}, {303, 180, false}, {250, 147, false}, {250, 213, false},
      {450, 400, false},  // where the rest of the content would be
  };
  for (const Probe& p : probes)
    EXPECT_EQ(isColor(pixelAt(p.x, p.y), kBlue), p.inside) << p.x << ", " << p.y;
}

TEST_F(ScrollViewTest, ClipFollowsAScaledParent) {
  Node* holder = Node::create();
  holder->setScale(2);
  scene->addChild(holder);
  ScrollView* v = ScrollView::create(Size(50, 40));
  v->setPosition(100, 50);
  holder->addChild(v);
  // The rectangle is in world space, so the parent's scale applies to place and size alike: (100,
  // 50) becomes (200, 100) and 50 x 40 becomes 100 x 80.
  EXPECT_TRUE(v->getViewRect().equals(Rect(200, 100, 100, 80)));
}

TEST_F(ScrollViewTest, AnimatedOffsetReachesItsTargetOnTimeAndReportsEachStep) {
  ScrollView* v = makeView(Size(100, 100), Size(100, 1000), 0, 0);
  ScrollCounter counter;
  v->setDelegate(&counter);
  v->setContentOffsetInDuration(Vec2(0, -600), 1.0f);
  advance(0.5f);
  EXPECT_NEAR(v->getContentOffset().y, -300, 0.5f);
  // Reports only at the start and the end would give two entries; this many means the delegate is
  // called along the way.
  EXPECT_GE(counter.offsets.size(), 29u);
  advance(0.5f);
  EXPECT_EQ(v->getContentOffset(), Vec2(0, -600));
  // One more frame lets a last report come in before the count is taken.
  tick();
  ASSERT_FALSE(counter.offsets.empty());
  EXPECT_EQ(counter.offsets.back(), Vec2(0, -600));
  size_t reports = counter.offsets.size();
  advance(0.5f);
  EXPECT_EQ(counter.offsets.size(), reports) << "no reports once it has arrived";

  // animated = true takes 0.15 s
  v->setContentOffset(Vec2(0, -100), true);
  advance(0.1f);
  EXPECT_NE(v->getContentOffset(), Vec2(0, -100));
  advance(0.05f);
  EXPECT_EQ(v->getContentOffset(), Vec2(0, -100));
}

TEST_F(ScrollViewTest, ASetOffsetCancelsAMoveUnderWay) {
  ScrollView* v = makeView(Size(100, 100), Size(100, 1000), 0, 0);
  v->setContentOffsetInDuration(Vec2(0, -600), 1.0f);
  advance(0.5f);
  v->setContentOffset(Vec2(0, -50));
  // Half a second of the first move was left, so had it lived on, the offset would be -600 by now.
  advance(1.0f);
  EXPECT_EQ(v->getContentOffset(), Vec2(0, -50));
}

TEST_F(ScrollViewTest, OffsetsOutOfRangeAreTakenUnlessNotBounceable) {
  ScrollView* v = makeView(Size(100, 100), Size(300, 300), 0, 0);
  // View size minus content size on each axis: 100 - 300 = -200.
  EXPECT_EQ(v->minContainerOffset(), Vec2(-200, -200));
  EXPECT_EQ(v->maxContainerOffset(), Vec2(0, 0));
  v->setContentOffset(Vec2(150, -900));
  EXPECT_EQ(v->getContentOffset(), Vec2(150, -900));
  v->setBounceable(false);
  // Set once more because the limit is checked on a new offset: 150 is cut to 0 and -900 to -200.
  v->setContentOffset(Vec2(150, -900));
  EXPECT_EQ(v->getContentOffset(), Vec2(0, -200));
}

TEST_F(ScrollViewTest, TouchOffIgnoresDragsAndLetsTouchesThrough) {
  int behind = 0;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, Event*) {
    ++behind;
    return true;
  };
  // Priority 1 puts this listener behind those of the scene's nodes, so it counts just the touches
  // the view lets through.
  director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

  ScrollView* v = makeView(Size(200, 200), Size(200, 800), 100, 100);
  v->setDirection(ScrollView::Direction::VERTICAL);
  v->setTouchEnabled(false);
  EXPECT_FALSE(v->isTouchEnabled());
  drag(Vec2(200, 150), Vec2(200, 280));
  advance(1.0f);
  EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
  EXPECT_FALSE(v->isDragging());
  EXPECT_EQ(behind, 1);

  v->setTouchEnabled(true);
  drag(Vec2(200, 150), Vec2(200, 280));
  // The drag goes 130 up from offset 0, already the upper end of the range, so the test asks for a
  // clear movement and not for an exact figure.
  EXPECT_GT(v->getContentOffset().y, 50);
  EXPECT_EQ(behind, 1) << "a view with touch on keeps its touches";
}

TEST_F(ScrollViewTest, DragMovesAlongItsDirectionAndSpringsBack) {
  ScrollView* v = makeView(Size(200, 200), Size(200, 800), 100, 100);
  v->setDirection(ScrollView::Direction::VERTICAL);
  v->setContentOffset(Vec2(0, -300));

  // Up and across: only the vertical part counts; the first 7 points are slack.
  touchDown(200, 150);
  tick();
  touchMove(200, 160);  // past the slack
  tick();
  // The move that gets past the slack only starts the drag. Counting begins at y = 160, so going
  // on to 200 adds 40 and turns -300 into -260, and the 60 across are dropped.
  touchMove(260, 200);
  EXPECT_EQ(v->getContentOffset(), Vec2(0, -260));
  EXPECT_TRUE(v->isTouchMoved());
  touchMove(260, 199);
  touchUp(260, 199);
  advance(2.0f);
  // The content may glide on after the release, so only its range is checked: 200 - 800 = -600 up
  // to 0.
  EXPECT_EQ(v->getContentOffset().x, 0);
  EXPECT_LE(v->getContentOffset().y, 0);
  EXPECT_GE(v->getContentOffset().y, -600);

  // Pulled far past the bottom end: let go, it comes back exactly to the end.
  v->setContentOffset(Vec2(0, -600));
  drag(Vec2(200, 290), Vec2(200, 110), 6);
  // Read before time is advanced, while the content is still out of range.
  EXPECT_LT(v->getContentOffset().y, -600);
  advance(2.0f);
  EXPECT_EQ(v->getContentOffset(), Vec2(0, -600));
}

TEST_F(ScrollViewTest, ATapDoesNotScroll) {
  ScrollView* v = makeView(Size(200, 200), Size(200, 800), 100, 100);
  v->setContentOffset(Vec2(0, 250));  // out of range, as the game may set it
  tap(200, 200);
  touchDown(200, 200);
  // This is 5 points from the start, with parts of 3 and 4, so it stays under the slack of 7
  // however that is measured.
  touchMove(203, 204);  // within the slack
  touchUp(203, 204);
  advance(1.0f);
  // A tap that set off the spring back would have pulled the offset to 0, the nearest end of the
  // range.
  EXPECT_EQ(v->getContentOffset(), Vec2(0, 250));
}

TEST_F(ScrollViewTest, NotBounceableStaysInRangeWhileDragged) {
  ScrollView* v = makeView(Size(200, 200), Size(600, 200), 100, 100);
  v->setDirection(ScrollView::Direction::HORIZONTAL);
  v->setBounceable(false);
  drag(Vec2(120, 200), Vec2(280, 200), 8);  // towards positive offsets: past the left end
  EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
  // The far end is 200 - 600 = -400 and one drag covers 170 at most, so it takes three, each
  // losing a little to the slack. The last one would overshoot if the offset were not held.
  drag(Vec2(280, 200), Vec2(110, 200), 8);
  drag(Vec2(280, 200), Vec2(110, 200), 8);
  drag(Vec2(280, 200), Vec2(110, 200), 8);
  advance(2.0f);
  EXPECT_EQ(v->getContentOffset(), Vec2(-400, 0));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContainer) {
  ScrollView* v = ScrollView::create(Size(100, 100));
  Node* child = Node::create();
  v->addChild(child, 3, 77);
  EXPECT_EQ(child->getParent(), v->getContainer());
  EXPECT_EQ(child->getTag(), 77);
  EXPECT_EQ(child->getLocalZOrder(), 3);
  v->setContentSize(Size(100, 500));
  // The content size is that of the container, so changing it leaves the view's own window as
  // created.
  EXPECT_EQ(v->getContentSize(), Size(100, 500));
  EXPECT_EQ(v->getBoundingBox().size, Size(100, 100)) << "the view's own box is its window";
}

}  // namespace
