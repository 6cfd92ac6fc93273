/*
 * Fills a rectangle with short-lived sprites that twinkle in place or fly out from the centre,
 * each removing itself when its action ends. There are two ways in: the long create lays out and
 * starts everything at once, while the short one leaves the caller to set the kind, then call
 * setImg to make the sprites and blingAction to start them. Both ways share addSparkles and
 * flyBling. Positions, sizes and waits come from rand(), but flight directions come from the
 * game's separate shuffle generator.
 */
#include "common/BlingBling.h"

#include <cstdlib>
#include <iterator>

#include "common/GameRandom.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

namespace {

constexpr const char* kTwinkle = "twinkle.png";
constexpr const char* kBling = "blingbling.png";

// Close to the square root of one half, so diagonal directions are about as long as the straight
// ones.
constexpr float kDiagonal = 0.7071f;
constexpr engine::Vec2 kDirections[8] = {
    {-1, 0}, {1, 0}, {0, 1}, {0, -1},
    {kDiagonal, kDiagonal}, {kDiagonal, -kDiagonal}, {-kDiagonal, kDiagonal}, {-kDiagonal, -kDiagonal},
};

// Points a bling flies per second.
constexpr float kBlingSpeed = 200.0f;

// -0.1, 0 or 0.1.
float jitter() { return static_cast<float>(std::rand() % 3 - 1) / 10.0f; }

// The game's one shuffle, so orders repeat from one start to the next.
std::vector<engine::Vec2> shuffledDirections() {
  std::vector<engine::Vec2> out(std::begin(kDirections), std::end(kDirections));
  GameRandom::shuffle(out);
  return out;
}

// The division is cut to a whole number before the extra is added: a length of 320 with cells of
// 50 and extra 1 gives 6 + 1 = 7.
int gridCount(float length, float cell, int extra) { return static_cast<int>(length / cell) + extra; }

}  // namespace

BlingBling* BlingBling::create(const engine::Size& size) {
  BlingBling* node = engine::createNode<BlingBling>();
  if (node) node->setContentSize(size);
  return node;
}

BlingBling* BlingBling::create(const engine::Size& size, int kind, float sparkleScale, float delay, bool) {
  BlingBling* node = create(size);
  if (node == nullptr) return nullptr;
  node->idx = kind;
  // The seed is in whole seconds, so two nodes of the same size and kind set up within one second
  // draw the same positions and sizes.
  GameRandom::seedFromClock();
  float w = size.width, h = size.height;

  if (kind == 1 || kind == 3) {
    node->addSparkles(kTwinkle, gridCount(w, 50, 1) * gridCount(h, 50, 1));
    // A twentieth of each side, cut to whole points. A width of 320 gives steps of 16, so x is one
    // of 21 columns from 0 to 320. A side below 20 gives a step of 0 and puts every sprite on that
    // edge.
    int stepX = static_cast<int>(w * 0.05f), stepY = static_cast<int>(h * 0.05f);
    for (size_t i = 0; i < node->sparkles.size(); ++i) {
      engine::Sprite* sprite = node->sparkles[i].get();
      if (kind == 3) sprite->setColor(engine::Color3B::MAGENTA);
      float x = static_cast<float>(std::rand() % 21 * stepX);
      float y = static_cast<float>(std::rand() % 21 * stepY);
      sprite->setPosition(x, y);
      // The draw adds 0 to 0.4 times the sparkle scale to a floor of 0.3, so no twinkle vanishes
      // at a draw of 0.
      sprite->setScale(static_cast<float>(std::rand() % 5) * 0.1f * sparkleScale + 0.3f);
      sprite->setOpacity(0);
      // The fade-in grows with the index, so the twinkles peak one after another: number 0 at once
      // after the delay, number 40 a full second later.
      sprite->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                 engine::FadeIn::create(static_cast<float>(i) * 0.025f),
                                                 engine::FadeOut::create(0.3f), engine::RemoveSelf::create(),
                                                 nullptr));
    }
  } else if (kind == 2) {
    std::vector<engine::Vec2> directions = shuffledDirections();
    node->addSparkles(kBling, gridCount(w, 70, 2) * gridCount(h, 70, 2));
    for (size_t i = 0; i < node->sparkles.size(); ++i) {
      // The eight directions are reused in turn, so the blings spread evenly however many there
      // are.
      node->flyBling(node->sparkles[i].get(), directions[i % directions.size()], delay, true);
    }
  }
  return node;
}

void BlingBling::addSparkles(const char* picture, int count) {
  sparkles.clear();
  for (int i = 0; i < count; ++i) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    // A picture that cannot be loaded is skipped, so the list may be shorter than the count;
    // callers loop over the list's size.
    if (sprite == nullptr) continue;
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    addChild(sprite);
    sparkles.emplace_back(sprite);
  }
}

void BlingBling::setImg() {
  const engine::Size& size = getContentSize();
  if (idx == 1) {
    addSparkles(kTwinkle, gridCount(size.width, 50, 2) * gridCount(size.height, 50, 2));
  } else if (idx == 2) {
    addSparkles(kBling, gridCount(size.width, 70, 2) * gridCount(size.height, 70, 2));
  }
}

void BlingBling::blingAction() {
  GameRandom::seedFromClock();
  const engine::Size& size = getContentSize();
  // Works on the sprites setImg made for the same kind; with an empty list nothing starts.
  if (idx == 1) {
    int stepX = static_cast<int>(size.width * 0.05f), stepY = static_cast<int>(size.height * 0.05f);
    for (size_t i = 0; i < sparkles.size(); ++i) {
      engine::Sprite* sprite = sparkles[i].get();
      sprite->setScale(scale * (static_cast<float>(std::rand() % 5) * 0.1f) + 0.3f);
      sprite->setOpacity(0);
      float x = static_cast<float>(std::rand() % 21 * stepX);
      float y = static_cast<float>(std::rand() % 21 * stepY);
      sprite->setPosition(x, y);
      sprite->runAction(engine::Sequence::create(engine::FadeIn::create(static_cast<float>(i) * 0.05f),
                                                 engine::FadeOut::create(0.5f), engine::RemoveSelf::create(),
                                                 nullptr));
    }
  } else if (idx == 2) {
    std::vector<engine::Vec2> directions = shuffledDirections();
    for (size_t i = 0; i < sparkles.size(); ++i) {
      flyBling(sparkles[i].get(), directions[i % directions.size()], 0.0f, false);
    }
  }
}

void BlingBling::flyBling(engine::Sprite* sprite, const engine::Vec2& direction, float delay, bool startHidden) {
  const engine::Size& size = getContentSize();
  sprite->setScale(0.5f + jitter());
  sprite->setPosition(size.width / 2, size.height / 2);
  if (startHidden) sprite->setVisible(false);
  float dx = direction.x + jitter();
  float dy = direction.y + jitter();
  // The jitter is a share of the rectangle, not of the distance. In a 200 by 100 rectangle,
  // direction (1, 0) without jitter flies 200 points in 1 s and, starting at the centre, ends 100
  // points past the right edge.
  engine::Vec2 offset(size.width * dx, size.height * dy);
  float duration = offset.length() / kBlingSpeed;
  float wait = static_cast<float>(std::rand() % 3) / 10.0f;
  float turn = std::rand() % 2 == 0 ? 180.0f : -180.0f;
  auto* fly = engine::Spawn::create(engine::MoveBy::create(duration, offset),
                                    engine::RotateBy::create(duration, turn), nullptr);
  // A list, because the delay, show and hide steps belong only to blings that start hidden; those
  // stay unseen through both the delay and the random wait.
  std::vector<engine::FiniteTimeAction*> steps;
  if (startHidden) steps.push_back(engine::DelayTime::create(delay));
  steps.push_back(engine::DelayTime::create(wait));
  if (startHidden) steps.push_back(engine::Show::create());
  steps.push_back(fly);
  if (startHidden) steps.push_back(engine::Hide::create());
  steps.push_back(engine::RemoveSelf::create());
  sprite->runAction(engine::Sequence::create(steps));
}

void BlingBling::setBlingColor(const engine::Color3B& colour) {
  // Colours the sprites that exist now, so it has no effect before setImg.
  for (auto& sprite : sparkles) sprite->setColor(colour);
}
