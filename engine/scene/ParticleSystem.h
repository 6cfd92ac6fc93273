#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

// An emitter: while it runs (in the running scene and not paused) it adds particles at
// its emission rate up to its total and moves them under gravity, radial and tangential
// acceleration; each particle's size, colour and spin go from their start to their end
// values over its life. Every value has a variance: the value used is value + variance
// times a number drawn uniformly from [-1, 1], from the system's own seeded generator,
// so a run is the same every time and the game's rand() is left alone.
//
// Directions are in degrees counter-clockwise from +x (90 is up); spins turn clockwise,
// like node rotations.
class ParticleSystem : public Node {
 public:
  // Where particles live once emitted: FREE in the world (they stay where they were
  // emitted when the emitter or its parents move), RELATIVE in the emitter's parent (they
  // stay when the emitter moves, follow its parent), GROUPED in the emitter itself.
  enum class PositionType { FREE, RELATIVE, GROUPED };

  static constexpr int DURATION_INFINITY = -1;
  static constexpr int START_SIZE_EQUAL_TO_END_SIZE = -1;

  bool init() override;
  virtual bool initWithTotalParticles(int numberOfParticles);

  // --- Emission
  // The most particles a system holds: each costs memory and work every frame, so a total
  // from a data file cannot run the game out of either.
  static constexpr int kMaxTotalParticles = 20000;
  // Held to [0, kMaxTotalParticles], with a log line when it had to be.
  void setTotalParticles(int total);
  int getTotalParticles() const { return _totalParticles; }
  int getParticleCount() const { return static_cast<int>(_particles.size()); }
  bool isFull() const { return getParticleCount() >= _totalParticles; }
  // Particles per second.
  void setEmissionRate(float rate) { _emissionRate = rate; }
  float getEmissionRate() const { return _emissionRate; }
  // Seconds of emission; DURATION_INFINITY emits until stopped.
  void setDuration(float duration) { _duration = duration; }
  float getDuration() const { return _duration; }
  // Emission stops; particles alive live out their lives.
  void stopSystem();
  // Emission starts again from the beginning; particles alive are dropped.
  void resetSystem();
  bool isActive() const { return _isActive; }
  // Removes the system from its parent once it is stopped and its last particle is gone.
  void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
  bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

  // --- Where particles start, in the emitter's space
  void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
  const Vec2& getSourcePosition() const { return _sourcePosition; }
  void setPosVar(const Vec2& variance) { _posVar = variance; }
  const Vec2& getPosVar() const { return _posVar; }
  void setPositionType(PositionType type) { _positionType = type; }
  PositionType getPositionType() const { return _positionType; }

  // --- Life and motion
  void setLife(float life) { _life = life; }
  float getLife() const { return _life; }
  void setLifeVar(float variance) { _lifeVar = variance; }
  float getLifeVar() const { return _lifeVar; }
  void setAngle(float degrees) { _angle = degrees; }
  float getAngle() const { return _angle; }
  void setAngleVar(float degrees) { _angleVar = degrees; }
  float getAngleVar() const { return _angleVar; }
  void setSpeed(float speed) { _speed = speed; }
  float getSpeed() const { return _speed; }
  void setSpeedVar(float variance) { _speedVar = variance; }
  float getSpeedVar() const { return _speedVar; }
  void setGravity(const Vec2& gravity) { _gravity = gravity; }
  const Vec2& getGravity() const { return _gravity; }
  // Away from (positive) or towards the emission point.
  void setRadialAccel(float accel) { _radialAccel = accel; }
  float getRadialAccel() const { return _radialAccel; }
  void setRadialAccelVar(float variance) { _radialAccelVar = variance; }
  float getRadialAccelVar() const { return _radialAccelVar; }
  // Around the emission point, counter-clockwise when positive.
  void setTangentialAccel(float accel) { _tangentialAccel = accel; }
  float getTangentialAccel() const { return _tangentialAccel; }
  void setTangentialAccelVar(float variance) { _tangentialAccelVar = variance; }
  float getTangentialAccelVar() const { return _tangentialAccelVar; }

  // --- Look over a particle's life
  // Sizes in points; an end size of START_SIZE_EQUAL_TO_END_SIZE keeps the start size.
  void setStartSize(float size) { _startSize = size; }
  float getStartSize() const { return _startSize; }
  void setStartSizeVar(float variance) { _startSizeVar = variance; }
  float getStartSizeVar() const { return _startSizeVar; }
  void setEndSize(float size) { _endSize = size; }
  float getEndSize() const { return _endSize; }
  void setEndSizeVar(float variance) { _endSizeVar = variance; }
  float getEndSizeVar() const { return _endSizeVar; }
  // Straight colours, channels 0..1.
  void setStartColor(const Color4F& color) { _startColor = color; }
  const Color4F& getStartColor() const { return _startColor; }
  void setStartColorVar(const Color4F& variance) { _startColorVar = variance; }
  const Color4F& getStartColorVar() const { return _startColorVar; }
  void setEndColor(const Color4F& color) { _endColor = color; }
  const Color4F& getEndColor() const { return _endColor; }
  void setEndColorVar(const Color4F& variance) { _endColorVar = variance; }
  const Color4F& getEndColorVar() const { return _endColorVar; }
  void setStartSpin(float degrees) { _startSpin = degrees; }
  float getStartSpin() const { return _startSpin; }
  void setStartSpinVar(float degrees) { _startSpinVar = degrees; }
  float getStartSpinVar() const { return _startSpinVar; }
  void setEndSpin(float degrees) { _endSpin = degrees; }
  float getEndSpin() const { return _endSpin; }
  void setEndSpinVar(float degrees) { _endSpinVar = degrees; }
  float getEndSpinVar() const { return _endSpinVar; }

  // Where one particle is now, in the emitter's space, as drawn (FREE and RELATIVE
  // particles corrected for the moves of the emitter since they were emitted).
  Vec2 getParticlePosition(int index) const;

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

 protected:
  struct Particle {
    Vec2 pos;       // from the emitter's origin, in its space
    Vec2 startPos;  // the emitter in world (FREE) or parent (RELATIVE) space at emission
    Vec2 dir;
    float radialAccel = 0, tangentialAccel = 0;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
  };

  ParticleSystem() = default;
  // create() of the concrete systems: autoreleased, nullptr when set-up fails.
  template <typename T>
  static T* createWithTotal(int total) {
    std::unique_ptr<T> system(new T());
    if (!system->initWithTotalParticles(total)) return nullptr;
    system->autorelease();
    return system.release();
  }
  static constexpr int kDefaultTotalParticles = 150;

  // A number in [-1, 1].
  float randomMinus1To1();
  void addParticle();
  // The emitter's position in the space its FREE or RELATIVE particles keep to.
  Vec2 anchorPosition() const;
  // Offset to add to a particle's pos, in the emitter's space, for its position type.
  Vec2 driftCorrection(const Particle& p, const Vec2& anchorNow) const;

  std::vector<Particle> _particles;
  int _totalParticles = 0;
  float _emissionRate = 0;
  float _emitCounter = 0;  // particles owed
  float _elapsed = 0;
  float _duration = DURATION_INFINITY;
  bool _isActive = true;
  bool _autoRemoveOnFinish = false;

  Vec2 _sourcePosition, _posVar;
  PositionType _positionType = PositionType::FREE;
  float _life = 0, _lifeVar = 0;
  float _angle = 0, _angleVar = 0;
  float _speed = 0, _speedVar = 0;
  Vec2 _gravity;
  float _radialAccel = 0, _radialAccelVar = 0;
  float _tangentialAccel = 0, _tangentialAccelVar = 0;
  float _startSize = 0, _startSizeVar = 0;
  float _endSize = 0, _endSizeVar = 0;
  Color4F _startColor, _startColorVar, _endColor, _endColorVar;
  float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;

 private:
  uint32_t _randomState = 0x2545F491u;
};

}  // namespace engine
