#pragma once
#include <functional>

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Ref;
class Scale9Sprite;
}  // namespace engine

class ToastBox;

// Answers a box's button when the box has no callback of its own.
class ToastBoxDelegate {
 public:
  virtual ~ToastBoxDelegate() = default;
  virtual void clickedButtonAtIndex(ToastBox* box, int buttonTag) = 0;
};

// The modal message box: a dimmed screen under a panel with a message, an optional title
// and one or two buttons (an empty or null second text gives one). The creator adds it to
// its scene with a tag and z order of its choosing; a button press closes it.
class ToastBox : public engine::Layer {
 public:
  using ButtonCallback = std::function<void(ToastBox* box, int buttonTag)>;
  using ShownCallback = std::function<void(bool shown)>;

  // The delegate answers.
  static ToastBox* create(const char* message, const char* button0, const char* button1, bool animated);
  static ToastBox* create(ButtonCallback onButton, const char* message, const char* button0,
                          const char* button1, bool animated);
  static ToastBox* create(ButtonCallback onButton, const char* title, const char* message,
                          const char* button0, const char* button1, bool animated);
  // onShown runs when the pop-in ends; the delegate answers the buttons.
  static ToastBox* create(ShownCallback onShown, const char* message, const char* button0,
                          const char* button1, bool animated);

  ~ToastBox() override;
  void onExit() override;

  void setContents(const char* title, const char* message, const char* button0, const char* button1);
  void menuButtonCallback(engine::Ref* sender);

  // The layout rules, for the box and its tests.
  static engine::Size panelSize(const engine::Size& message, bool hasTitle, bool twoButtons);
  // Font size of a button label measured `labelWidth` wide at the full size.
  static int buttonLabelSize(float buttonWidth, float labelWidth);

  engine::Scale9Sprite* getPanel() const { return panel; }

  ToastBoxDelegate* delegate = nullptr;
  ButtonCallback onButton;
  ShownCallback onShown;
  bool animated = false;

 private:
  static ToastBox* make(ButtonCallback onButton, ShownCallback onShown, const char* title,
                        const char* message, const char* button0, const char* button1, bool animated);
  void addButton(engine::Node* menu, int tag, const char* text, bool shiftPressed);
  void forgetIfCurrent();

  engine::Scale9Sprite* panel = nullptr;  // a child
};
