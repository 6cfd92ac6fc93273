#pragma once
#include <sys/types.h>

#include <set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/ScrollView.h"

namespace engine {

class TableView;

// One row or column of a table view. Cells that scroll out of sight are kept for reuse
// (TableView::dequeueCell) instead of being thrown away.
class TableViewCell : public Node {
 public:
  static constexpr ssize_t INVALID_INDEX = -1;

  static TableViewCell* create();

  ssize_t getIdx() const { return _idx; }
  void setIdx(ssize_t idx) { _idx = idx; }
  // No longer shows any index.
  void reset() { _idx = INVALID_INDEX; }

 private:
  ssize_t _idx = INVALID_INDEX;
};

// What a table view shows: how many cells, how big each is, and the cell for an index.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual Size tableCellSizeForIndex(TableView* table, ssize_t /*idx*/) { return cellSizeForTable(table); }
  virtual Size cellSizeForTable(TableView* /*table*/) { return Size(); }
  // A cell from TableView::dequeueCell or a new one; the table sets its index and place.
  virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
  virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

// Told about touches on cells, besides the scroll view's news. A cell is highlighted
// when a finger goes down on it and unhighlighted when the finger starts dragging or
// lifts; lifting without a drag, inside the view, touches it.
class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual void tableCellTouched(TableView* /*table*/, TableViewCell* /*cell*/) {}
  virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
  virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
  // The cell leaves sight and goes to the reuse queue.
  virtual void tableCellWillRecycle(TableView* /*table*/, TableViewCell* /*cell*/) {}
};

// A scroll view over a row (HORIZONTAL, cell 0 at the left) or a column (VERTICAL) of
// cells from a data source; only the cells in sight exist as nodes.
class TableView : public ScrollView {
 public:
  // TOP_DOWN puts cell 0 at the top of a vertical table.
  enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

  static TableView* create();
  // Vertical, and loaded at once when there is a data source.
  static TableView* create(TableViewDataSource* dataSource, const Size& viewSize,
                           Node* container = nullptr);
  bool initWithViewSize(const Size& viewSize, Node* container = nullptr) override;

  void setDataSource(TableViewDataSource* source) { _dataSource = source; }
  TableViewDataSource* getDataSource() const { return _dataSource; }
  void setDelegate(TableViewDelegate* delegate);
  TableViewDelegate* getDelegate() const { return _tableDelegate; }
  // Lays the cells out again when the table already has data.
  void setVerticalFillOrder(VerticalFillOrder order);
  VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }
  void setDirection(Direction direction) override;

  // Asks the data source again for everything, puts every cell up for reuse and scrolls
  // back to cell 0.
  void reloadData();
  // Replaces the cell at idx with a fresh one from the data source.
  void updateCellAtIndex(ssize_t idx);
  // The cell in sight at idx, or nullptr.
  TableViewCell* cellAtIndex(ssize_t idx) const;
  // A cell that left sight, for the data source to refill; nullptr when there is none.
  TableViewCell* dequeueCell();

  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;

 protected:
  void onScrolled() override;

 private:
  // Where cell idx starts along the table's axis, measured from cell 0's edge.
  float startOf(ssize_t idx) const { return _positions[static_cast<size_t>(idx)]; }
  ssize_t cellCount() const { return static_cast<ssize_t>(_positions.size()) - 1; }
  bool isVertical() const { return getDirection() != Direction::HORIZONTAL; }
  // Cell idx's bottom-left corner in the container.
  Vec2 offsetFromIndex(ssize_t idx) const;
  // The cell under a point of the container, or INVALID_INDEX.
  ssize_t indexFromPoint(const Vec2& containerPoint) const;
  void layOut();
  void updateVisibleCells();
  void moveCellOutOfSight(TableViewCell* cell);
  void addCell(TableViewCell* cell, ssize_t idx);

  TableViewDataSource* _dataSource = nullptr;
  TableViewDelegate* _tableDelegate = nullptr;
  VerticalFillOrder _fillOrder = VerticalFillOrder::TOP_DOWN;
  bool _loaded = false;

  std::vector<float> _positions{0.f};  // cell count + 1 edges along the axis
  std::vector<RefPtr<TableViewCell>> _cellsUsed;
  std::vector<RefPtr<TableViewCell>> _cellsFreed;
  std::set<ssize_t> _indices;  // of the cells in use
  RefPtr<TableViewCell> _touchedCell;
  bool _updatingCells = false;
};

}  // namespace engine
