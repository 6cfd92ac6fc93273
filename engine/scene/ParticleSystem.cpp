/*
 * Simulates particles on the CPU, driven by an update that is scheduled while the node is entered.
 * Each update first emits the particles the rate has accrued, then ages and moves the live ones,
 * and last removes a finished node if asked to. Stored positions are relative to the emitter and
 * ignore its moves; the emitter's place at emission is kept beside them, and a correction is
 * worked out from it when a position is read.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace

// --- ParticleSystem

bool ParticleSystem::init() { return initWithTotalParticles(kDefaultTotalParticles); }

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
  setTotalParticles(numberOfParticles);
  _particles.clear();
  _isActive = true;
  _elapsed = 0;
  _emitCounter = 0;
  return true;
}

void ParticleSystem::setTotalParticles(int total) {
  if (total > kMaxTotalParticles) log("ParticleSystem: %d particles are held to %d", total, kMaxTotalParticles);
  _totalParticles = std::clamp(total, 0, kMaxTotalParticles);
  // Lowering the total below the live count drops the particles at the back at once. The reserve
  // below lets emission up to the total run without reallocating.
  if (_particles.size() > static_cast<size_t>(_totalParticles)) _particles.resize(_totalParticles);
  _particles.reserve(_totalParticles);
}

void ParticleSystem::stopSystem() {
  _isActive = false;
  // Clearing the counter as well means no fraction of a particle is left over from before the
  // stop.
  _elapsed = _duration;
  _emitCounter = 0;
}

void ParticleSystem::resetSystem() {
  _isActive = true;
  _elapsed = 0;
  _emitCounter = 0;
  _particles.clear();
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

float ParticleSystem::randomMinus1To1() {
  // xorshift32: small, and the same sequence on every platform.
  uint32_t x = _randomState;
  // These shifts never turn a nonzero state into zero, so the nonzero seed keeps the generator
  // from sticking there.
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  _randomState = x;
  return static_cast<float>(x) / 2147483647.5f - 1.f;
}

Vec2 ParticleSystem::anchorPosition() const {
  switch (_positionType) {
    case PositionType::FREE:
      return convertToWorldSpace(Vec2());
    case PositionType::RELATIVE:
      return _position;
    case PositionType::GROUPED:
      break;
  }
  return Vec2();
}

Vec2 ParticleSystem::driftCorrection(const Particle& p, const Vec2& anchorNow) const {
  // How far the emitter has moved since emission, in world or parent space. It is turned into the
  // emitter's space and negated: after a move of 10 to the right, an unscaled, unrotated emitter
  // gives (-10, 0), so the particle appears to stay put.
  Vec2 moved = anchorNow - p.startPos;
  switch (_positionType) {
    case PositionType::FREE:
      return -getWorldToNodeTransform().applyVector(moved);
    case PositionType::RELATIVE:
      return -getParentToNodeTransform().applyVector(moved);
    case PositionType::GROUPED:
      break;
  }
  return Vec2();
}

Vec2 ParticleSystem::getParticlePosition(int index) const {
  if (index < 0 || index >= getParticleCount()) return Vec2();
  const Particle& p = _particles[index];
  return p.pos + driftCorrection(p, anchorPosition());
}

void ParticleSystem::addParticle() {
  Particle p;
  // A variance larger than the life can give a negative number, which is held to 0.
  p.timeToLive = std::max(0.f, _life + _lifeVar * randomMinus1To1());
  p.pos.x = _sourcePosition.x + _posVar.x * randomMinus1To1();
  p.pos.y = _sourcePosition.y + _posVar.y * randomMinus1To1();

  Color4F start(clamp01(_startColor.r + _startColorVar.r * randomMinus1To1()),
                clamp01(_startColor.g + _startColorVar.g * randomMinus1To1()),
                clamp01(_startColor.b + _startColorVar.b * randomMinus1To1()),
                clamp01(_startColor.a + _startColorVar.a * randomMinus1To1()));
  Color4F end(clamp01(_endColor.r + _endColorVar.r * randomMinus1To1()),
              clamp01(_endColor.g + _endColorVar.g * randomMinus1To1()),
              clamp01(_endColor.b + _endColorVar.b * randomMinus1To1()),
              clamp01(_endColor.a + _endColorVar.a * randomMinus1To1()));
  // A particle with no life is gone at its first step; its rates do not matter.
  float perSecond = p.timeToLive > 0 ? 1.f / p.timeToLive : 0.f;
  p.color = start;
  // Rates are per second: red going from 1 to 0.2 over a life of 2 seconds changes by -0.4 each
  // second.
  p.deltaColor = Color4F((end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                         (end.b - start.b) * perSecond, (end.a - start.a) * perSecond);

  float startSize = std::max(0.f, _startSize + _startSizeVar * randomMinus1To1());
  p.size = startSize;
  // With the sentinel, deltaSize keeps its default 0 and no random number is drawn.
  if (_endSize != START_SIZE_EQUAL_TO_END_SIZE) {
    float endSize = std::max(0.f, _endSize + _endSizeVar * randomMinus1To1());
    p.deltaSize = (endSize - startSize) * perSecond;
  }

  float startSpin = _startSpin + _startSpinVar * randomMinus1To1();
  float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) * perSecond;

  p.startPos = anchorPosition();

  float angle = degreesToRadians(_angle + _angleVar * randomMinus1To1());
  float speed = _speed + _speedVar * randomMinus1To1();
  p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
  p.radialAccel = _radialAccel + _radialAccelVar * randomMinus1To1();
  p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * randomMinus1To1();

  _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
  if (_isActive && _emissionRate > 0) {
    // Nothing accrues while the system is full, so a long full spell does not build up a burst.
    if (getParticleCount() < _totalParticles) _emitCounter += dt * _emissionRate;
    // The small margin keeps a rate times a whole number of frames from losing one
    // particle to rounding.
    // Compared as a float: a huge rate must not overflow the int it is cut to.
    const float owed = std::floor(_emitCounter + 1e-3f);
    const int room = _totalParticles - getParticleCount();
    // The negated test also turns NaN into 0. Particles beyond the room stay owed: with 10 owed
    // and room for 4, 4 are added and 6 remain in the counter.
    const int count = !(owed > 0) ? 0 : (owed >= float(room) ? std::max(0, room) : static_cast<int>(owed));
    for (int i = 0; i < count; ++i) addParticle();
    _emitCounter -= static_cast<float>(count);
    // The margin can round up, as when 2.9995 emits 3, which would leave a small debt.
    if (_emitCounter < 0) _emitCounter = 0;
    _elapsed += dt;
    if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
  }

  // Particles added above take their first step in this same update. The index advances only for
  // survivors, because a removal moves the last particle into the current slot, and that one still
  // needs its step.
  for (size_t i = 0; i < _particles.size();) {
    Particle& p = _particles[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // Order does not matter for drawing soft dots; removal stays O(1).
      p = _particles.back();
      _particles.pop_back();
      continue;
    }
    Vec2 radial = p.pos.getNormalized();
    // The radial direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
    Vec2 tangential(-radial.y, radial.x);
    Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
    // Velocity changes before position, so this step already moves with the new velocity.
    p.dir += accel * dt;
    p.pos += p.dir * dt;
    // Survivors have aged less than their full life, so colours stay between their start and end
    // values, apart from rounding, without clamping.
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  // Kept last because removal drops the parent's hold on this node; no member is touched
  // afterwards.
  if (!_isActive && _particles.empty() && _autoRemoveOnFinish) {
    unscheduleUpdate();
    removeFromParentAndCleanup(true);
  }
}

}  // namespace engine
