#pragma once
#include "engine/actions/Action.h"

namespace engine {

// Easing curves: t from 0 to 1 in, eased t out. ActionEase pins the ends to exactly 0 and 1.
namespace easing {
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
}  // namespace easing

// Logs and answers false for a missing inner action.
bool checkInner(const ActionInterval* action);

// Runs an inner action on an eased clock; it lasts as long as the inner action.
class ActionEase : public ActionInterval {
 public:
  ActionInterval* getInnerAction() const { return _inner.get(); }
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  explicit ActionEase(ActionInterval* action);
  virtual float ease(float t) const = 0;
  RefPtr<ActionInterval> _inner;
};

template <float (*Curve)(float)>
class EaseCurve : public ActionEase {
 public:
  // nullptr (with a log line) without an inner action.
  static EaseCurve* create(ActionInterval* action) {
    if (!checkInner(action)) return nullptr;
    auto* e = new EaseCurve(action);
    e->autorelease();
    return e;
  }

 protected:
  float ease(float t) const override { return Curve(t); }

 private:
  using ActionEase::ActionEase;
};

// A curve with one parameter: the rate of EaseIn/Out/InOut, the period of the elastic ones.
template <float (*Curve)(float, float), int DefaultThousandths>
class EaseCurveWith : public ActionEase {
 public:
  static EaseCurveWith* create(ActionInterval* action, float parameter = DefaultThousandths / 1000.0f) {
    if (!checkInner(action)) return nullptr;
    auto* e = new EaseCurveWith(action, parameter);
    e->autorelease();
    return e;
  }
  float getParameter() const { return _parameter; }

 protected:
  float ease(float t) const override { return Curve(t, _parameter); }

 private:
  EaseCurveWith(ActionInterval* action, float parameter) : ActionEase(action), _parameter(parameter) {}
  float _parameter;
};

using EaseBackIn = EaseCurve<easing::backIn>;
using EaseBackOut = EaseCurve<easing::backOut>;
using EaseBackInOut = EaseCurve<easing::backInOut>;
using EaseBounceIn = EaseCurve<easing::bounceIn>;
using EaseBounceOut = EaseCurve<easing::bounceOut>;
using EaseBounceInOut = EaseCurve<easing::bounceInOut>;
using EaseExponentialIn = EaseCurve<easing::exponentialIn>;
using EaseExponentialOut = EaseCurve<easing::exponentialOut>;
using EaseExponentialInOut = EaseCurve<easing::exponentialInOut>;
using EaseSineIn = EaseCurve<easing::sineIn>;
using EaseSineOut = EaseCurve<easing::sineOut>;
using EaseSineInOut = EaseCurve<easing::sineInOut>;
// Period 0.3 unless given.
using EaseElasticIn = EaseCurveWith<easing::elasticIn, 300>;
using EaseElasticOut = EaseCurveWith<easing::elasticOut, 300>;
using EaseElasticInOut = EaseCurveWith<easing::elasticInOut, 300>;
// create(action, rate).
using EaseIn = EaseCurveWith<easing::rateIn, 2000>;
using EaseOut = EaseCurveWith<easing::rateOut, 2000>;
using EaseInOut = EaseCurveWith<easing::rateInOut, 2000>;

}  // namespace engine
