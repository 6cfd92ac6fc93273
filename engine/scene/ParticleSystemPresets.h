#pragma once
#include "engine/scene/ParticleSystemQuad.h"

namespace engine {

// Ready-made emitters; each emits for ever from a place in the window, which the game
// usually moves it from.

// A warm glow: 350 additive particles from the middle of the window in every direction.
class ParticleSun : public ParticleSystemQuad {
 public:
  static ParticleSun* create();
  static ParticleSun* createWithTotalParticles(int numberOfParticles);
  bool initWithTotalParticles(int numberOfParticles) override;
};

// Grey puffs rising from the bottom middle of the window: 200 particles.
class ParticleSmoke : public ParticleSystemQuad {
 public:
  static ParticleSmoke* create();
  static ParticleSmoke* createWithTotalParticles(int numberOfParticles);
  bool initWithTotalParticles(int numberOfParticles) override;
};

// Flakes drifting down from just above the top of the window across its width: 700.
class ParticleSnow : public ParticleSystemQuad {
 public:
  static ParticleSnow* create();
  static ParticleSnow* createWithTotalParticles(int numberOfParticles);
  bool initWithTotalParticles(int numberOfParticles) override;
};

}  // namespace engine
