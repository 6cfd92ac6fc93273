/*
 * Bends the progress of an inner action: ActionEase receives linear t from its own clock, passes
 * it through a curve and hands the result to the inner update. The inner action is started and
 * stopped along with the ease, but its own step is not called from here, so its elapsed time stays
 * at 0. Curves may leave the 0 to 1 range on the way, and inner actions have to cope with that.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace easing {
namespace {
constexpr float kPi = 3.14159265358979f;
// Sets how far the back curves swing out: with this value backIn dips to about -0.1 near t = 0.42.
constexpr float kOvershoot = 1.70158f;

// Four parabolas that meet at height 1, each shifted so that its low point lies mid-bounce. At t =
// 2 / 2.75 the second gives 0.25 + 0.75 = 1, where the third takes over.
float bounce(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float backIn(float t) { return t * t * ((kOvershoot + 1) * t - kOvershoot); }
float backOut(float t) {
  t -= 1;
  return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}
float backInOut(float t) {
  const float s = kOvershoot * 1.525f;
  t *= 2;
  if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
  t -= 2;
  return (t * t * ((s + 1) * t + s)) / 2 + 1;
}

float bounceOut(float t) { return bounce(t); }
// The In form is the Out form mirrored in time and value; InOut squeezes one of each into half the
// range.
float bounceIn(float t) { return 1 - bounce(1 - t); }
float bounceInOut(float t) {
  if (t < 0.5f) return (1 - bounce(1 - t * 2)) * 0.5f;
  return bounce(t * 2 - 1) * 0.5f + 0.5f;
}

// At t = 0 this is 2^-10, about 0.001, not 0.
float exponentialIn(float t) { return std::pow(2.0f, 10 * (t - 1)); }
float exponentialOut(float t) { return 1 - std::pow(2.0f, -10 * t); }
float exponentialInOut(float t) {
  t *= 2;
  if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
  return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}

float sineIn(float t) { return 1 - std::cos(t * kPi / 2); }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

// A period of 0 or less would break the division below, so the default replaces it. The
// quarter-period shift puts the sine at its extreme at t = 1, where the curve gives 1.
float elasticIn(float t, float period) {
  if (period <= 0) period = 0.3f;
  float s = period / 4;
  t -= 1;
  return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}
float elasticOut(float t, float period) {
  if (period <= 0) period = 0.3f;
  float s = period / 4;
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
float elasticInOut(float t, float period) {
  if (period <= 0) period = 0.3f * 1.5f;
  float s = period / 4;
  t = t * 2 - 1;
  if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) * 0.5f + 1;
}

float rateIn(float t, float rate) { return std::pow(t, rate); }
// Rate 0 would divide by zero; the curve is then 1 throughout.
float rateOut(float t, float rate) { return rate != 0 ? std::pow(t, 1 / rate) : 1.0f; }
float rateInOut(float t, float rate) {
  t *= 2;
  if (t < 1) return 0.5f * std::pow(t, rate);
  return 1 - 0.5f * std::pow(2 - t, rate);
}

}  // namespace easing

bool checkInner(const ActionInterval* action) {
  if (!action) log("Ease: no inner action");
  return action != nullptr;
}

// Reads the duration straight from the action, so it must not be null; the create functions test
// that with checkInner first.
ActionEase::ActionEase(ActionInterval* action) : ActionInterval(action->getDuration()), _inner(action) {}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _inner->startWithTarget(target);
}

void ActionEase::stop() {
  _inner->stop();
  ActionInterval::stop();
}

// The curves' own ends are only close to 0 and 1; the inner action must end on its mark.
void ActionEase::update(float t) { _inner->update(t == 0 || t == 1 ? t : ease(t)); }

}  // namespace engine
