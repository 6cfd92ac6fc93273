#pragma once
// Helpers shared by the files of the story player; nothing outside Classes/story includes it.
#include <string>

#include "common/Util.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace storyparts {

inline Util& util() { return *Util::getInstance(); }

constexpr float kStripCellW = 128, kStripCellH = 80;

// A picture from the assets; nullptr when it cannot be loaded.
inline engine::Sprite* loadPicture(const std::string& path) {
  engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(path);
  return texture ? engine::Sprite::createWithTexture(texture) : nullptr;
}

inline engine::ActionInterval* forever(engine::FiniteTimeAction* a, engine::FiniteTimeAction* b,
                                       engine::FiniteTimeAction* c = nullptr) {
  return engine::RepeatForever::create(c ? engine::Sequence::create(a, b, c, nullptr)
                                         : engine::Sequence::create(a, b, nullptr));
}

inline engine::MoveBy* moveBy(float seconds, float x, float y) {
  return engine::MoveBy::create(seconds, engine::Vec2(x, y));
}

// The action that shows a character after its delay; while it runs the character is silent.
constexpr int kAppearActionTag = 1;

}  // namespace storyparts
