/*
 * Sets up three ready-made particle emitters by filling in the fields that the particle base
 * classes work from. Each init runs the ParticleSystemQuad setup first and stops if that fails,
 * then overwrites blend, motion, position, size and colour. The window size is read once at that
 * point, so a later resize does not move an emitter.
 */
#include "engine/scene/ParticleSystemPresets.h"

#include "engine/app/Director.h"

namespace engine {

ParticleSun* ParticleSun::create() { return createWithTotal<ParticleSun>(350); }
ParticleSun* ParticleSun::createWithTotalParticles(int n) { return createWithTotal<ParticleSun>(n); }

bool ParticleSun::initWithTotalParticles(int numberOfParticles) {
  if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  const Size win = Director::getInstance()->getWinSize();
  setBlendAdditive(true);
  _duration = DURATION_INFINITY;
  _gravity = Vec2();
  _radialAccel = _radialAccelVar = 0;
  _speed = 20;
  _speedVar = 5;
  _angle = 90;
  // A variance this wide round 90 degrees covers the full circle, so the heading of 90 has no
  // visible effect.
  _angleVar = 360;
  setPosition(Vec2(win.width / 2, win.height / 2));
  _posVar = Vec2();
  _life = 1;
  _lifeVar = 0.5f;
  _startSize = 30;
  _startSizeVar = 10;
  _endSize = START_SIZE_EQUAL_TO_END_SIZE;
  // Total over life keeps about the whole count alive at once: 350 / 1 = 350 a second.
  _emissionRate = _totalParticles / _life;
  _startColor = Color4F(0.76f, 0.25f, 0.12f, 1.f);
  _startColorVar = Color4F(0, 0, 0, 0);
  // Under additive blending black adds no light, so particles fade out although alpha stays 1.
  _endColor = Color4F(0, 0, 0, 1);
  _endColorVar = Color4F(0, 0, 0, 0);
  return true;
}

ParticleSmoke* ParticleSmoke::create() { return createWithTotal<ParticleSmoke>(200); }
ParticleSmoke* ParticleSmoke::createWithTotalParticles(int n) { return createWithTotal<ParticleSmoke>(n); }

bool ParticleSmoke::initWithTotalParticles(int numberOfParticles) {
  if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  const Size win = Director::getInstance()->getWinSize();
  setBlendAdditive(false);
  _duration = DURATION_INFINITY;
  _gravity = Vec2();
  _radialAccel = _radialAccelVar = 0;
  _speed = 25;
  _speedVar = 10;
  _angle = 90;
  _angleVar = 5;
  setPosition(Vec2(win.width / 2, 0));
  _posVar = Vec2(20, 0);
  _life = 4;
  _lifeVar = 1;
  _startSize = 60;
  _startSizeVar = 10;
  _endSize = START_SIZE_EQUAL_TO_END_SIZE;
  // 200 / 4 = 50 a second, so births balance deaths near the full count.
  _emissionRate = _totalParticles / _life;
  _startColor = Color4F(0.8f, 0.8f, 0.8f, 1.f);
  _startColorVar = Color4F(0.02f, 0.02f, 0.02f, 0);
  _endColor = Color4F(0, 0, 0, 1);
  _endColorVar = Color4F(0, 0, 0, 0);
  return true;
}

ParticleSnow* ParticleSnow::create() { return createWithTotal<ParticleSnow>(700); }
ParticleSnow* ParticleSnow::createWithTotalParticles(int n) { return createWithTotal<ParticleSnow>(n); }

bool ParticleSnow::initWithTotalParticles(int numberOfParticles) {
  if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
  const Size win = Director::getInstance()->getWinSize();
  setBlendAdditive(false);
  _duration = DURATION_INFINITY;
  _gravity = Vec2(0, -1);
  _speed = 5;
  _speedVar = 1;
  _radialAccel = 0;
  _radialAccelVar = 1;
  _tangentialAccel = 0;
  _tangentialAccelVar = 1;
  setPosition(Vec2(win.width / 2, win.height + 10));
  // Half the window either side of the centre spreads births from x = 0 to the full width.
  _posVar = Vec2(win.width / 2, 0);
  _angle = -90;
  _angleVar = 5;
  _life = 45;
  _lifeVar = 15;
  _startSize = 10;
  _startSizeVar = 5;
  _endSize = START_SIZE_EQUAL_TO_END_SIZE;
  // Fixed, not derived from the count: at the longest life, 45 + 15, about 10 * 60 = 600 flakes
  // are alive, below the default 700.
  _emissionRate = 10;
  _startColor = Color4F(1, 1, 1, 1);
  _startColorVar = Color4F(0, 0, 0, 0);
  _endColor = Color4F(1, 1, 1, 0);
  _endColorVar = Color4F(0, 0, 0, 0);
  return true;
}

}  // namespace engine
