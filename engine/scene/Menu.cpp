/*
 * Turns one touch at a time into selection and activation of the menu's items, and lines the items
 * up in a column or a row. A touch claimed in onTouchBegan() sets _tracking; the later handlers do
 * nothing without it, and dropSelection() ends it. _selectedItem is a plain pointer to a child, so
 * the ways of removing children clear it before the child can go.
 */
#include "engine/scene/Menu.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithList(const std::vector<MenuItem*>& items) {
  std::vector<MenuItem*> kept;
  // The usual closing nullptr is dropped here. For a, nullptr, b, nullptr only a is kept, and 1 +
  // 1 < 4 causes the log line below.
  for (size_t i = 0; i < items.size() && items[i]; ++i) kept.push_back(items[i]);
  if (kept.size() + 1 < items.size()) log("Menu: a missing item ends the list early");
  return createWithArray(kept);
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  auto* menu = new Menu();
  if (!menu->initWithArray(items)) {
    delete menu;
    return nullptr;
  }
  menu->autorelease();
  return menu;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  setCascadeColorEnabled(true);
  Size win = Director::getInstance()->getWinSize();
  setPosition(win.width / 2, win.height / 2);
  // Rising z orders put later items on top, both when drawn and when touched. Null entries are
  // skipped without using up a number.
  int z = 0;
  for (MenuItem* item : items)
    if (item) addChild(item, z++);

  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // The handlers capture a bare this; they stay valid because ~Node() removes the listeners
  // registered for the node.
  listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
  return true;
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
  // Starts one padding short, since n items have n - 1 gaps. Heights 20 and 30 with padding 5 give
  // 55: y starts at 27.5 and the items' centres land at 17.5 and -12.5. Positions are centres
  // because MenuItem anchors itself in the middle.
  float height = -padding;
  for (Node* child : _children) height += child->getContentSize().height * child->getScaleY() + padding;
  float y = height / 2;
  for (Node* child : _children) {
    float h = child->getContentSize().height * child->getScaleY();
    child->setPosition(0, y - h / 2);
    y -= h + padding;
  }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
  // Same scheme from left to right: widths 40 and 60 with padding 10 give 110, so x starts at -55
  // and the centres land at -35 and 25.
  float width = -padding;
  for (Node* child : _children) width += child->getContentSize().width * child->getScaleX() + padding;
  float x = -width / 2;
  for (Node* child : _children) {
    float w = child->getContentSize().width * child->getScaleX();
    child->setPosition(x + w / 2, 0);
    x += w + padding;
  }
}

void Menu::removeChild(Node* child, bool cleanup) {
  // Cleared first, as the removal may destroy the item. _tracking stays set, so the same touch can
  // still slide onto another item.
  if (child && child == _selectedItem) _selectedItem = nullptr;
  Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
  // The base method detaches the children without calling removeChild(), so the selection has to
  // be dropped here as well.
  dropSelection();
  Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
  dropSelection();
  Layer::onExit();
}

void Menu::dropSelection() {
  if (_selectedItem) _selectedItem->unselected();
  _selectedItem = nullptr;
  _tracking = false;
}

// The top-most enabled, visible item under the touch. A collapsed item (scale 0)
// covers nothing.
MenuItem* Menu::getItemForTouch(const Touch* touch) {
  // Sorted first so that the reverse walk meets the top-most child first, even when z orders
  // changed since the last draw.
  sortAllChildren();
  for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    AffineTransform toWorld = item->getNodeToWorldTransform();
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) continue;
    // Testing in the item's own space makes the hit area follow its rotation and scale.
    Vec2 local = toWorld.inverse().apply(touch->getLocation());
    const Size& size = item->getContentSize();
    if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
  if (_tracking) dropSelection();  // a touch that never ended (the menu left the scene)
  if (!_visible || !_enabled) return false;
  for (Node* n = _parent; n; n = n->getParent())
    if (!n->isVisible()) return false;
  _selectedItem = getItemForTouch(touch);
  if (!_selectedItem) return false;
  _tracking = true;
  _selectedItem->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
  if (!_tracking) return;
  MenuItem* current = getItemForTouch(touch);
  // Moves within the same item, or outside all of them, change nothing, so selected() is not
  // repeated and a label's zoom does not restart.
  if (current == _selectedItem) return;
  if (_selectedItem) _selectedItem->unselected();
  _selectedItem = current;
  if (_selectedItem) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
  if (!_tracking) return;
  RefPtr<Menu> keep(this);  // the item's callback may remove the menu
  RefPtr<MenuItem> item(_selectedItem);
  // Ends the tracking before the callback runs, so the callback finds the item unselected and the
  // menu ready for a new touch.
  dropSelection();
  // Only when the finger lifts on it: the item may have moved or been disabled meanwhile.
  if (item && _enabled && getItemForTouch(touch) == item.get()) item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) { dropSelection(); }

}  // namespace engine
