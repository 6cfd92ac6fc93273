#pragma once
// Nodes on the running scene of the headless Director, read back from its frame buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/GameTest.h"
#include "RenderFixtures.h"
#include "engine/app/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace render_test {

// A sprite of one straight colour, anchored at its bottom-left corner.
inline engine::Sprite* solidSprite(float x, float y, int w, int h, Color4B straight) {
  const Color4B pre(uint8_t(straight.r * straight.a / 255), uint8_t(straight.g * straight.a / 255),
                    uint8_t(straight.b * straight.a / 255), straight.a);
  engine::Sprite* s = engine::Sprite::createWithTexture(solidTexture(w, h, pre).get());
  s->setAnchorPoint(engine::Vec2(0, 0));
  s->setPosition(engine::Vec2(x, y));
  return s;
}

class NodeTest : public engine_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    scene = runScene(engine::Scene::create());
  }

  // The frame pixel under a design point (origin bottom-left), straight RGBA.
  Color4B screen(float x, float y) const {
    engine::Renderer* frame = director()->getFrameRenderer();
    const engine::Size& view = frame->viewSize();
    const float px = x * float(frame->pixelWidth()) / view.width;
    const float py = (view.height - y) * float(frame->pixelHeight()) / view.height;
    return frame->readPixel(int(std::floor(px)), int(std::floor(py)));
  }

  engine::Scene* scene = nullptr;
};

// Channels within one step of rounding.
inline ::testing::AssertionResult near(Color4B got, Color4B want, int tolerance = 1) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << str(got) << ", want " << str(want);
}

constexpr Color4B kBlack(0, 0, 0, 255);
constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kGreen(0, 255, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr Color4B kWhite(255, 255, 255, 255);

}  // namespace render_test
