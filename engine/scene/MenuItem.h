#pragma once
#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;

// A tappable element of a Menu. The menu calls selected() when a finger goes down on it,
// unselected() when the finger leaves or lifts, and activate() when it lifts inside.
// Opacity and colour cascade to its children.
class MenuItem : public Node {
 public:
  using Callback = std::function<void(Ref* sender)>;

  // Without a callback, give it a size with setContentSize.
  static MenuItem* create();
  static MenuItem* create(const Callback& callback);
  MenuItem() = default;
  bool init() override { return initWithCallback(nullptr); }
  bool initWithCallback(const Callback& callback);

  // Calls the callback with the item, when enabled.
  virtual void activate();
  virtual void selected() { _selected = true; }
  virtual void unselected() { _selected = false; }
  virtual void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }
  bool isSelected() const { return _selected; }
  void setCallback(const Callback& callback) { _callback = callback; }

  // In the parent's space, from position, anchor and content size (scale not applied).
  Rect rect() const;

 protected:
  Callback _callback;
  bool _enabled = true;
  bool _selected = false;
};

// An item that shows one of three nodes: normal, selected (while pressed; the normal one
// when there is none) and disabled (the normal one when there is none). Its size is the
// normal image's. The images become its children, anchored at their bottom-left corner.
class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normal, Node* selected, const Callback& callback);
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                const Callback& callback = nullptr);
  MenuItemSprite() = default;
  bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback);

  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  void setDisabledImage(Node* image);
  Node* getNormalImage() const { return _normalImage; }
  Node* getSelectedImage() const { return _selectedImage; }
  Node* getDisabledImage() const { return _disabledImage; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 protected:
  void updateImagesVisibility();

 private:
  void replaceImage(Node*& slot, Node* image, int tag);

  Node* _normalImage = nullptr;  // children of the item
  Node* _selectedImage = nullptr;
  Node* _disabledImage = nullptr;
};

// MenuItemSprite with sprites made from picture files (or sprite frames). A file that
// cannot be loaded gives a sprite that shows nothing, with a log line.
class MenuItemImage : public MenuItemSprite {
 public:
  static MenuItemImage* create();
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               const Callback& callback = nullptr);
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               const std::string& disabledImage, const Callback& callback = nullptr);
  MenuItemImage() = default;
  bool init() override { return initWithNormalImage("", "", "", nullptr); }
  // Empty names give no image.
  bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                           const std::string& disabledImage, const Callback& callback);

  void setNormalSpriteFrame(SpriteFrame* frame);
  void setSelectedSpriteFrame(SpriteFrame* frame);
  void setDisabledSpriteFrame(SpriteFrame* frame);
};

// An item made of a label (any node): it grows by 20 % while pressed and turns grey
// while disabled.
class MenuItemLabel : public MenuItem {
 public:
  static constexpr int kZoomActionTag = 0x7a6f6f6d;  // the press zoom, unlikely to meet a game tag

  static MenuItemLabel* create(Node* label, const Callback& callback = nullptr);
  MenuItemLabel() = default;
  bool initWithLabel(Node* label, const Callback& callback);

  void setLabel(Node* label);
  Node* getLabel() const { return _label; }
  // The label's text, when it is a Label; the item takes the label's new size.
  void setString(const std::string& text);
  void setDisabledColor(const Color3B& color) { _disabledColor = color; }
  const Color3B& getDisabledColor() const { return _disabledColor; }

  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  Node* _label = nullptr;  // a child of the item
  Color3B _colorBackup = Color3B(255, 255, 255);
  Color3B _disabledColor = Color3B(126, 126, 126);
  float _originalScale = 1;
};

}  // namespace engine
