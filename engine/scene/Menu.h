#pragma once
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

class Event;
class Touch;

// A layer of menu items with one touch listener that swallows what it claims. A touch
// is claimed when it goes down on an enabled, visible item of an enabled, visible menu
// whose ancestors are all visible; the top-most item wins. The item under the finger is
// selected, and the item under the finger when it lifts is activated.
// Placed by its bottom-left corner at the centre of the window unless moved.
class Menu : public Layer {
 public:
  static Menu* create();
  // Ends at the first nullptr: Menu::create(a, b, nullptr).
  template <typename... More>
  static Menu* create(MenuItem* item, More... more) {
    return createWithList({item, static_cast<MenuItem*>(more)...});
  }
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
  Menu() = default;
  bool init() override { return initWithArray({}); }
  bool initWithArray(const std::vector<MenuItem*>& items);

  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }

  // Stacks the items about the menu's origin, first item on top / on the left.
  void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
  void alignItemsVerticallyWithPadding(float padding);
  void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
  void alignItemsHorizontallyWithPadding(float padding);

  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  void onExit() override;

 protected:
  bool onTouchBegan(Touch* touch, Event* event);
  void onTouchMoved(Touch* touch, Event* event);
  void onTouchEnded(Touch* touch, Event* event);
  void onTouchCancelled(Touch* touch, Event* event);
  MenuItem* getItemForTouch(const Touch* touch);

 private:
  static Menu* createWithList(const std::vector<MenuItem*>& items);
  void dropSelection();

  MenuItem* _selectedItem = nullptr;  // a child while set
  bool _tracking = false;
  bool _enabled = true;
};

}  // namespace engine
