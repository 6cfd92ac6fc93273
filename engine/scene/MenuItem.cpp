/*
 * Implements the items a Menu can hold: a bare one with a callback, one that switches between
 * image nodes, one that makes those images from files or frames, and one that wraps a label. The
 * menu drives them through selected(), unselected() and activate(), and the subclasses add their
 * visual feedback around the base flags. Images and labels are children of the item, which owns
 * them through the scene tree and keeps plain pointers to them.
 */
#include "engine/scene/MenuItem.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {
// Child tags of the images, one for each slot of a MenuItemSprite.
constexpr int kNormalTag = 0x1;
constexpr int kSelectedTag = 0x2;
constexpr int kDisabledTag = 0x3;

// Finishes a create(): a good item goes to the autorelease pool, so the caller must add it to a
// parent or retain it to keep it; a failed one is deleted at once and gives nullptr.
template <typename T>
T* pooled(T* item, bool ok) {
  if (!ok) {
    delete item;
    return nullptr;
  }
  item->autorelease();
  return item;
}

// An empty name gives nullptr rather than an empty sprite, which leaves the slot free and lets
// updateImagesVisibility() fall back to the normal image.
Sprite* spriteFor(const std::string& file) { return file.empty() ? nullptr : Sprite::create(file); }
}  // namespace

// --- MenuItem

MenuItem* MenuItem::create() { return create(nullptr); }

MenuItem* MenuItem::create(const Callback& callback) {
  auto* item = new MenuItem();
  return pooled(item, item->initWithCallback(callback));
}

bool MenuItem::initWithCallback(const Callback& callback) {
  // The centred anchor is what Menu's align methods count on when they place items by their
  // centres.
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  _callback = callback;
  _enabled = true;
  _selected = false;
  return true;
}

void MenuItem::activate() {
  if (!_enabled || !_callback) return;
  RefPtr<MenuItem> keep(this);  // the callback may remove the item or its menu
  // The callback may call setCallback() on this item; running a copy keeps the function object
  // alive until it returns.
  Callback callback = _callback;
  callback(this);
}

Rect MenuItem::rect() const {
  // Position (100, 50), size 40 x 20 and anchor (0.5, 0.5) give the rectangle (80, 40, 40, 20).
  return Rect(_position.x - _contentSize.width * _anchorPoint.x,
              _position.y - _contentSize.height * _anchorPoint.y, _contentSize.width, _contentSize.height);
}

// --- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback) {
  return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const Callback& callback) {
  auto* item = new MenuItemSprite();
  return pooled(item, item->initWithNormalSprite(normal, selected, disabled, callback));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const Callback& callback) {
  if (!initWithCallback(callback)) return false;
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

// Puts image into slot, which refers to one of the three image members. The new image is attached
// before the old one is removed, so a refused image leaves the slot as it was. A nullptr just
// empties the slot. One node cannot fill two slots, because after the first it has a parent.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
  if (image == slot) return;
  if (image) {
    if (image->getParent()) {
      log("MenuItemSprite: the image has a parent already");
      return;
    }
    addChild(image, 0, tag);
    image->setAnchorPoint(Vec2(0, 0));
  }
  if (slot) removeChild(slot, true);
  slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
  replaceImage(_normalImage, image, kNormalTag);
  // Without a normal image the item keeps the size it had.
  if (_normalImage) setContentSize(_normalImage->getContentSize());
  updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
  replaceImage(_selectedImage, image, kSelectedTag);
  updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
  replaceImage(_disabledImage, image, kDisabledTag);
  updateImagesVisibility();
}

void MenuItemSprite::selected() {
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
  if (enabled == _enabled) return;
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

// Must run after a change of image, _enabled or _selected. At most one image ends up visible; a
// disabled item without a disabled image shows the normal one even while _selected is set.
void MenuItemSprite::updateImagesVisibility() {
  Node* shown = _normalImage;
  if (!_enabled && _disabledImage)
    shown = _disabledImage;
  else if (_enabled && _selected && _selectedImage)
    shown = _selectedImage;
  for (Node* image : {_normalImage, _selectedImage, _disabledImage})
    if (image) image->setVisible(image == shown);
}

// --- MenuItemImage

MenuItemImage* MenuItemImage::create() {
  // init() passes three empty names, so the item starts without images and with no size of its own
  // until a normal image or frame is set.
  auto* item = new MenuItemImage();
  return pooled(item, item->init());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const Callback& callback) {
  return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const Callback& callback) {
  auto* item = new MenuItemImage();
  return pooled(item, item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback));
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const Callback& callback) {
  return initWithNormalSprite(spriteFor(normalImage), spriteFor(selectedImage), spriteFor(disabledImage),
                              callback);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
  // A null frame removes the image from its slot; the two setters below treat it the same way.
  setNormalImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
  setSelectedImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
  setDisabledImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

// --- MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label, const Callback& callback) {
  auto* item = new MenuItemLabel();
  return pooled(item, item->initWithLabel(label, callback));
}

bool MenuItemLabel::initWithLabel(Node* label, const Callback& callback) {
  if (!initWithCallback(callback)) return false;
  _originalScale = 1;
  setLabel(label);
  return true;
}

// Swaps the label in the same order as replaceImage(): a label that already has a parent is
// refused and the old one stays. A nullptr removes the label but leaves the item's size alone.
void MenuItemLabel::setLabel(Node* label) {
  if (label == _label) return;
  if (label) {
    if (label->getParent()) {
      log("MenuItemLabel: the label has a parent already");
      return;
    }
    addChild(label);
    // With its corner at the item's origin, the label covers exactly the content size taken over
    // on the next line.
    label->setAnchorPoint(Vec2(0, 0));
    setContentSize(label->getContentSize());
    _colorBackup = label->getColor();
  }
  if (_label) removeChild(_label, true);
  _label = label;
}

void MenuItemLabel::setString(const std::string& text) {
  auto* label = dynamic_cast<Label*>(_label);
  if (!label) return;
  label->setString(text);
  setContentSize(label->getContentSize());
}

void MenuItemLabel::activate() {
  if (!_enabled) return;
  // On a tap the menu has just called unselected(), which started the shrinking zoom. Stopping it
  // and setting the scale directly means the callback sees the item at its resting size.
  stopActionByTag(kZoomActionTag);
  setScale(_originalScale);
  MenuItem::activate();
}

void MenuItemLabel::selected() {
  if (!_enabled) return;
  MenuItem::selected();
  // A press during the shrink from 1.2 back to 1 may find the scale at 1.1. Taking that as the
  // original would aim at 1.32 and let the item grow with each quick tap; keeping 1 aims at 1.2
  // again.
  if (Action* zoom = getActionByTag(kZoomActionTag))
    stopAction(zoom);  // still zooming: keep the scale it started from
  else
    _originalScale = getScale();
  Action* zoom = ScaleTo::create(0.1f, _originalScale * 1.2f);
  zoom->setTag(kZoomActionTag);
  runAction(zoom);
}

void MenuItemLabel::unselected() {
  if (!_enabled) return;
  MenuItem::unselected();
  // The press zoom must go first, or two actions would set the scale at the same time.
  stopActionByTag(kZoomActionTag);
  Action* zoom = ScaleTo::create(0.1f, _originalScale);
  zoom->setTag(kZoomActionTag);
  runAction(zoom);
}

void MenuItemLabel::setEnabled(bool enabled) {
  // Without this return, disabling twice would save the disabled colour as the backup and the real
  // colour would be lost.
  if (enabled == _enabled) return;
  if (_label) {
    if (!enabled) _colorBackup = _label->getColor();
    _label->setColor(enabled ? _colorBackup : _disabledColor);
  }
  MenuItem::setEnabled(enabled);
}

}  // namespace engine
