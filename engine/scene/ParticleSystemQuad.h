#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ParticleSystem.h"

namespace engine {

// A particle system drawn as one textured square per particle. Without a texture of its
// own it uses a small soft round dot made in code.
class ParticleSystemQuad : public ParticleSystem {
 public:
  static ParticleSystemQuad* create();
  static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

  bool initWithTotalParticles(int numberOfParticles) override;

  // nullptr goes back to the built-in dot.
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return _texture.get(); }
  static Texture2D* getDefaultTexture();

  // Additive adds the particles' light to what is under them.
  void setBlendAdditive(bool additive);
  bool isBlendAdditive() const;
  void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
  const BlendFunc& getBlendFunc() const { return _blend; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  RefPtr<Texture2D> _texture;
  BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
  std::vector<Vertex> _vertices;   // reused every frame
  std::vector<uint16_t> _indices;  // two triangles a quad, built once per size
};

}  // namespace engine
