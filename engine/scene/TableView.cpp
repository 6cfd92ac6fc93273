#include "engine/scene/TableView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"

namespace engine {

TableViewCell* TableViewCell::create() { return createNode<TableViewCell>(); }

TableView* TableView::create() { return create(nullptr, Size(200, 200)); }

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
  auto* table = new TableView();
  if (!table->initWithViewSize(viewSize, container)) {
    delete table;
    return nullptr;
  }
  table->autorelease();
  table->setDataSource(dataSource);
  if (dataSource) table->reloadData();
  return table;
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
  if (!ScrollView::initWithViewSize(viewSize, container)) return false;
  ScrollView::setDirection(Direction::VERTICAL);
  return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
  _tableDelegate = delegate;
  ScrollView::setDelegate(delegate);
}

void TableView::setDirection(Direction direction) {
  if (direction == getDirection()) return;
  ScrollView::setDirection(direction);
  if (_loaded) reloadData();
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
  if (order == _fillOrder) return;
  _fillOrder = order;
  if (_loaded) reloadData();
}

// --- Layout

void TableView::layOut() {
  _positions.assign(1, 0.f);
  ssize_t count = _dataSource ? std::max<ssize_t>(0, _dataSource->numberOfCellsInTableView(this)) : 0;
  _positions.reserve(static_cast<size_t>(count) + 1);
  for (ssize_t i = 0; i < count; ++i) {
    Size size = _dataSource->tableCellSizeForIndex(this, i);
    float along = isVertical() ? size.height : size.width;
    _positions.push_back(_positions.back() + std::max(0.f, along));
  }
  float total = _positions.back();
  const Size& view = getViewSize();
  ScrollView::setContentSize(isVertical() ? Size(view.width, total) : Size(total, view.height));
}

Vec2 TableView::offsetFromIndex(ssize_t idx) const {
  if (!isVertical()) return Vec2(startOf(idx), 0);
  if (_fillOrder == VerticalFillOrder::BOTTOM_UP) return Vec2(0, startOf(idx));
  return Vec2(0, _positions.back() - startOf(idx + 1));
}

ssize_t TableView::indexFromPoint(const Vec2& p) const {
  ssize_t count = cellCount();
  float total = _positions.back();
  float along = !isVertical() ? p.x : (_fillOrder == VerticalFillOrder::TOP_DOWN ? total - p.y : p.y);
  if (count == 0 || along < 0 || along > total) return TableViewCell::INVALID_INDEX;
  auto it = std::upper_bound(_positions.begin(), _positions.end(), along);
  ssize_t idx = static_cast<ssize_t>(it - _positions.begin()) - 1;
  return std::min(idx, count - 1);
}

// --- Cells

void TableView::reloadData() {
  RefPtr<TableView> keep(this);
  for (const RefPtr<TableViewCell>& cell : std::vector<RefPtr<TableViewCell>>(_cellsUsed)) {
    if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell);
    _cellsFreed.push_back(cell);
    cell->reset();
    if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
  }
  _cellsUsed.clear();
  _indices.clear();
  _touchedCell.reset();
  layOut();
  _loaded = true;
  bool topDown = isVertical() && _fillOrder == VerticalFillOrder::TOP_DOWN;
  setContentOffset(topDown ? Vec2(0, minContainerOffset().y) : Vec2());
}

void TableView::onScrolled() {
  updateVisibleCells();
  ScrollView::onScrolled();
}

// Cells whose span meets the visible part of the container are in sight.
void TableView::updateVisibleCells() {
  Node* container = getContainer();
  ssize_t count = cellCount();
  if (!_loaded || _updatingCells || !container) return;
  float sx = container->getScaleX(), sy = container->getScaleY();
  if (sx == 0 || sy == 0) return;
  const Vec2 offset = getContentOffset();
  const Size& view = getViewSize();
  float lo, hi;
  if (!isVertical()) {
    lo = -offset.x / sx;
    hi = (view.width - offset.x) / sx;
  } else {
    float bottom = -offset.y / sy, top = (view.height - offset.y) / sy;
    bool topDown = _fillOrder == VerticalFillOrder::TOP_DOWN;
    lo = topDown ? _positions.back() - top : bottom;
    hi = topDown ? _positions.back() - bottom : top;
  }
  auto cellsBegin = _positions.begin();
  ssize_t first = std::upper_bound(cellsBegin + 1, _positions.end(), lo) - (cellsBegin + 1);
  ssize_t last = (std::lower_bound(cellsBegin, cellsBegin + count, hi) - cellsBegin) - 1;

  _updatingCells = true;
  RefPtr<TableView> keep(this);
  for (const RefPtr<TableViewCell>& cell : std::vector<RefPtr<TableViewCell>>(_cellsUsed))
    if (cell->getIdx() < first || cell->getIdx() > last) moveCellOutOfSight(cell);
  for (ssize_t i = first; i <= last; ++i)
    if (!_indices.count(i)) updateCellAtIndex(i);
  _updatingCells = false;
}

void TableView::updateCellAtIndex(ssize_t idx) {
  if (!_loaded || !_dataSource || idx < 0 || idx >= cellCount()) return;
  if (TableViewCell* old = cellAtIndex(idx)) moveCellOutOfSight(old);
  TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
  if (!cell) {
    log("TableView: no cell for index %zd", idx);
    return;
  }
  addCell(cell, idx);
}

void TableView::addCell(TableViewCell* cell, ssize_t idx) {
  RefPtr<TableViewCell> keep(cell);
  // A data source may hand back a cell it kept instead of dequeuing it; it must not
  // stay listed twice.
  auto used = std::find(_cellsUsed.begin(), _cellsUsed.end(), cell);
  if (used != _cellsUsed.end()) {
    _indices.erase(cell->getIdx());
    _cellsUsed.erase(used);
  }
  _cellsFreed.erase(std::remove(_cellsFreed.begin(), _cellsFreed.end(), cell), _cellsFreed.end());

  cell->setIdx(idx);
  cell->setAnchorPoint(Vec2(0, 0));
  cell->setPosition(offsetFromIndex(idx));
  Node* container = getContainer();
  if (cell->getParent() != container) {
    if (cell->getParent()) cell->removeFromParentAndCleanup(false);
    container->addChild(cell);
  }
  _cellsUsed.push_back(cell);
  _indices.insert(idx);
}

void TableView::moveCellOutOfSight(TableViewCell* cell) {
  RefPtr<TableViewCell> keep(cell);
  if (_tableDelegate) _tableDelegate->tableCellWillRecycle(this, cell);
  _cellsUsed.erase(std::remove(_cellsUsed.begin(), _cellsUsed.end(), cell), _cellsUsed.end());
  _indices.erase(cell->getIdx());
  _cellsFreed.push_back(cell);
  cell->reset();
  if (cell->getParent() == getContainer()) getContainer()->removeChild(cell, true);
}

TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
  if (!_indices.count(idx)) return nullptr;
  for (const RefPtr<TableViewCell>& cell : _cellsUsed)
    if (cell->getIdx() == idx) return cell.get();
  return nullptr;
}

TableViewCell* TableView::dequeueCell() {
  if (_cellsFreed.empty()) return nullptr;
  RefPtr<TableViewCell> cell = _cellsFreed.front();
  _cellsFreed.erase(_cellsFreed.begin());
  // Alive until the frame ends even if the data source drops it.
  cell->retain();
  cell->autorelease();
  return cell.get();
}

// --- Touch

bool TableView::onTouchBegan(Touch* touch, Event* event) {
  if (!ScrollView::onTouchBegan(touch, event)) return false;
  _touchedCell.reset();
  if (_loaded) {
    ssize_t idx = indexFromPoint(getContainer()->convertTouchToNodeSpace(touch));
    if (TableViewCell* cell = cellAtIndex(idx)) {
      _touchedCell = cell;
      if (_tableDelegate) _tableDelegate->tableCellHighlight(this, cell);
    }
  }
  return true;
}

void TableView::onTouchMoved(Touch* touch, Event* event) {
  ScrollView::onTouchMoved(touch, event);
  if (_touchedCell && isTouchMoved()) {
    RefPtr<TableViewCell> cell = std::move(_touchedCell);
    if (_tableDelegate) _tableDelegate->tableCellUnhighlight(this, cell);
  }
}

void TableView::onTouchEnded(Touch* touch, Event* event) {
  RefPtr<TableViewCell> cell = std::move(_touchedCell);
  bool inside = getViewRect().containsPoint(touch->getLocation());
  ScrollView::onTouchEnded(touch, event);
  if (!cell || !_tableDelegate) return;
  _tableDelegate->tableCellUnhighlight(this, cell);
  if (inside) _tableDelegate->tableCellTouched(this, cell);
}

void TableView::onTouchCancelled(Touch* touch, Event* event) {
  RefPtr<TableViewCell> cell = std::move(_touchedCell);
  ScrollView::onTouchCancelled(touch, event);
  if (cell && _tableDelegate) _tableDelegate->tableCellUnhighlight(this, cell);
}

}  // namespace engine
