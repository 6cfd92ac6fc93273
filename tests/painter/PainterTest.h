#pragma once
// The painter played through the job fixture, with what a child sees of it: the coloured
// picture, its sketch, the brush and the character, and the finger that paints a cell.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/GameRandom.h"
#include "common/Util.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "games/GamePainter.h"
#include "support/JobTest.h"

class PainterTest : public engine_test::JobTest {
 protected:
  static constexpr const char* kCharacters[] = {"olvin", "bonsy", "mibble", "zoka", "vusko"};
  // Where the picture and its sketch sit.
  static constexpr float kPictureX = 278, kPictureY = 312;

  PainterTest() : JobTest(GAME_PAINTER) {}

  GamePainter* openAndStart() {
    openJob();
    startPlay();
    return job<GamePainter>();
  }

  // --- What a child sees
  // The coloured picture in its place (not a card).
  engine::Sprite* picture() const {
    for (auto* sprite : findAll<engine::Sprite>())
      if (sprite->getPosition() == engine::Vec2(kPictureX, kPictureY) && !pictureName(sprite).empty()) return sprite;
    return nullptr;
  }
  // "olvin_2" for a sprite showing "color_olvin_2.png"; empty for anything else.
  static std::string pictureName(const engine::Sprite* sprite) {
    static const std::vector<std::string> pictures = [] {
      std::vector<std::string> names;
      for (const char* character : kCharacters)
        for (int v = 1; v <= 3; ++v) names.push_back(std::string("color_") + character + "_" + std::to_string(v) + ".png");
      return names;
    }();
    const std::string frame = shownFrame(sprite, pictures);
    return frame.empty() ? frame : frame.substr(6, frame.size() - 6 - 4);
  }
  std::string pictureShown() const { return pictureName(picture()); }
  static int characterIndex(const std::string& name) {
    for (int c = 0; c < 5; ++c)
      if (name.rfind(std::string(kCharacters[c]) + "_", 0) == 0) return c;
    return -1;
  }
  engine::RenderTexture* sketch() const {
    auto found = findAll<engine::RenderTexture>();
    return found.size() == 1 ? found[0] : nullptr;
  }
  // The sketch's alpha at a world point; -1 without a sketch.
  int sketchAlpha(const engine::Vec2& at) const {
    engine::RenderTexture* rt = sketch();
    if (!rt) return -1;
    return rt->readPixel(static_cast<int>(at.x), rt->getPixelsHigh() - 1 - static_cast<int>(at.y)).a;
  }
  engine::Sprite* brush() const {
    for (auto* sprite : findAll<engine::Sprite>())
      if (shows(sprite, "brush.png")) return sprite;
    return nullptr;
  }
  engine::SkeletonAnimation* character() const {
    auto found = findAll<engine::SkeletonAnimation>();
    return found.size() == 1 ? found[0] : nullptr;
  }

  // The 10 x 10 check cells of the picture shown: column i and row j, 1 .. 10.
  engine::Vec2 cell(int i, int j) const {
    engine::Rect box = picture()->getBoundingBox();
    return engine::Vec2(box.getMinX() + box.size.width * i / 11, box.getMinY() + box.size.height * j / 11);
  }
  // Where the finger goes for the brush to paint at a point: the brush paints from its
  // picture's upper left corner, the size of its tip.
  engine::Vec2 fingerFor(const engine::Vec2& paintAt) const {
    const engine::Size b = brush()->getContentSize();
    const engine::Size t = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("brush_1.png")->getOriginalSize();
    return paintAt - engine::Vec2(-b.width / 2 + t.width / 2, b.height / 2 - t.height / 2);
  }
  // One stroke along row j from column `from` to column `to`, a move a frame, then a rest
  // past the touch lock. A picture done by it notes the time in finishedAt.
  void strokeRow(int j, int from, int to) {
    const engine::Vec2 start = fingerFor(cell(from, j)), end = fingerFor(cell(to, j));
    const int steps = 4 * (to > from ? to - from : from - to);
    for (int s = 0; s <= steps + 1; ++s) {
      const bool wasUp = sketchUp();
      if (s == 0) {
        touchDown(start.x, start.y);
      } else if (s <= steps) {
        engine::Vec2 p = start + (end - start) * (static_cast<float>(s) / static_cast<float>(steps));
        touchMove(p.x, p.y);
      } else {
        touchUp(end.x, end.y);
      }
      if (wasUp && !sketchUp()) finishedAt = elapsed();
      tick();
    }
    advance(0.15f);
  }
  void tapCell(int i, int j) { strokeRow(j, i, i); }
  // Every row of the open picture, bottom to top, until it is done.
  void paintWholePicture() {
    for (int j = 1; j <= 10 && sketchUp(); ++j) strokeRow(j, 1, 10);
  }
  // The sketch still covers the picture: its left edge, beyond the brush's reach from the
  // first column, is drawn until the picture is done.
  bool sketchUp() const {
    engine::Sprite* shown = picture();
    if (!shown) return false;
    engine::Rect box = shown->getBoundingBox();
    return sketchAlpha(engine::Vec2(box.getMinX() + 3, box.getMidY())) > 0;
  }

  // Device times at which the file started.
  std::vector<double> playTimes(const std::string& file) const {
    std::vector<double> times;
    for (const auto& play : sounds())
      if (play.file.size() >= file.size() && play.file.compare(play.file.size() - file.size(), file.size(), file) == 0)
        times.push_back(play.time);
    return times;
  }
  double finishedAt = -1;
};
