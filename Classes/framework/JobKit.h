#pragma once
// What every job builds its play from: short forms of the actions it strings together,
// the frame animations it registers from tables, and the looks it puts on sprites.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animation;
class FiniteTimeAction;
class Layer;
class Node;
struct Size;
class Sprite;
class TableView;
class TableViewDataSource;
class TableViewDelegate;
}  // namespace engine

namespace jobkit {

engine::FiniteTimeAction* delay(float seconds);
engine::FiniteTimeAction* call(std::function<void()> function);
engine::FiniteTimeAction* callWithNode(std::function<void(engine::Node*)> function);
// A call after a delay.
engine::FiniteTimeAction* later(float seconds, std::function<void()> function);

// "pattern" holds one %d, numbered first .. last.
std::vector<std::string> numberedFrames(const char* pattern, int first, int last);
// The frames by name from the frame cache; `loops` passes (UINT_MAX: for ever).
engine::Animation* frameAnimation(const std::vector<std::string>& frameNames, float delayPerFrame,
                                  unsigned int loops = 1);

// A row of a job's animation table: frames pattern % 1 .. pattern % frames.
struct FrameAnimationRow {
  const char* name;
  const char* pattern;
  int frames;
};
// Registers every row in the shared animation cache under its name.
void addFrameAnimations(const FrameAnimationRow* rows, std::size_t count, float delayPerFrame);
template <std::size_t N>
void addFrameAnimations(const FrameAnimationRow (&rows)[N], float delayPerFrame) {
  addFrameAnimations(rows, N, delayPerFrame);
}

// A picture the play's places are laid on: without its file it still spans the window,
// so the places hold.
engine::Sprite* backdrop(engine::Sprite* picture);
// A new empty layer on the parent in place of the old one (removed, when there is one):
// the layer a job builds each of its steps on.
engine::Layer* freshLayer(engine::Node* parent, engine::Layer* old);

// Shows a cached animation on the sprite for ever; a missing one leaves it still.
void animateForever(engine::Sprite* sprite, const std::string& name);
// Plays a cached animation once; false (and nothing runs) when it is missing.
bool animateOnce(engine::Sprite* sprite, const std::string& name);

// A clip window: a one-cell vertical table with touch off, anchored at its centre, that
// shows only what lies in its view; something rises in it as its content scrolls up.
engine::TableView* clipWindow(engine::TableViewDataSource* source, engine::TableViewDelegate* delegate,
                              const engine::Size& viewSize);
// Pauses or resumes every child of a node (and what runs on them).
void holdChildren(engine::Node* node, bool hold);

}  // namespace jobkit
