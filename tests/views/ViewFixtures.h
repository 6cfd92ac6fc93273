#pragma once
// Shared by the view tests: solid blocks to look at and a probe of the frame.

#include "engine/app/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "support/GameTest.h"

namespace views_test {

// A solid square block, anchored at its centre.
inline engine::Sprite* block(float w, float h, const engine::Color3B& color) {
  engine::Sprite* s = engine::Sprite::create();
  s->setTextureRect(engine::Rect(0, 0, w, h));
  s->setColor(color);
  return s;
}

// The frame's pixel at a design point (origin bottom-left), after the last tick.
inline engine::Color4B pixelAt(float x, float y) {
  engine::Director* d = engine::Director::getInstance();
  int row = static_cast<int>(d->getWinSize().height - y);
  return d->getFrameRenderer()->readPixel(static_cast<int>(x), row);
}

inline bool isColor(const engine::Color4B& p, const engine::Color3B& c, int tolerance = 8) {
  auto within = [tolerance](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
  return within(p.r, c.r) && within(p.g, c.g) && within(p.b, c.b);
}

const engine::Color3B kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kBlack(0, 0, 0),
    kWhite(255, 255, 255);

}  // namespace views_test
