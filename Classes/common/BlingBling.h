#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// Sparkles over a rectangle: kind 1 twinkles that fade in and out, kind 2 blings that
// fly out from the centre. The kind-1 constructor form also knows kind 3 (magenta twinkles).
class BlingBling : public engine::Node {
 public:
  static BlingBling* create(const engine::Size& size);
  // Lays out and starts its sparkles at once; the last argument changes nothing.
  static BlingBling* create(const engine::Size& size, int kind, float scale, float delay, bool);

  void setIdx(int kind) { idx = kind; }
  int getIdx() const { return idx; }
  // The size of kind-1 sparkles; the node itself keeps its own scale.
  using engine::Node::setScale;
  void setScale(float value) override { scale = value; }
  float getSparkleScale() const { return scale; }

  void setImg();
  void blingAction();
  void setBlingColor(const engine::Color3B& colour);

  const std::vector<engine::RefPtr<engine::Sprite>>& getSparkles() const { return sparkles; }

 private:
  void addSparkles(const char* picture, int count);
  // Sends a bling from the centre along `direction`, turning half a circle on the way.
  void flyBling(engine::Sprite* sprite, const engine::Vec2& direction, float delay, bool startHidden);

  // Kept until the node goes, also after they removed themselves.
  std::vector<engine::RefPtr<engine::Sprite>> sparkles;
  int idx = 1;
  float scale = 1.0f;
};
