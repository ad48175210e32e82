/*
 * Stateless curve formulas; none clamps t or its result, and the back curves leave the 0 to 1
 * range on purpose.
 */
#include "engine/action/EaseCurves.h"

#include <cmath>

#include "engine/base/Math.h"

namespace engine {

namespace {
constexpr float kOvershoot = 1.70158f;
}  // namespace

float easeIn(float t, float rate) { return std::pow(t, rate); }

float easeOut(float t, float rate) { return std::pow(t, 1 / rate); }

float easeInOut(float t, float rate) {
  t *= 2;
  // At rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125, and 0.75 gives 1 - 0.125 = 0.875.
  if (t < 1) return 0.5f * std::pow(t, rate);
  return 1 - 0.5f * std::pow(2 - t, rate);
}

float easeSineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

float easeBackIn(float t) { return t * t * ((kOvershoot + 1) * t - kOvershoot); }

float easeBackOut(float t) {
  t -= 1;
  return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

float easeBounceOut(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    // Centres this parabola on its low point: t = 0.5 becomes about -0.045, giving 0.766.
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

}  // namespace engine
