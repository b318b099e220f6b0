/*
 * Turns a tween's linear progress into eased progress for the curves built on sines, powers of
 * two, square roots, bounces and flash segments. ease() checks the enum value and hands it to
 * curves::evaluate, while transcendental() holds one formula per curve and passes flash and bounce
 * work to the file-local helpers. Nothing here keeps state, so a result depends only on the curve
 * and t. The formulas expect t within [0, 1].
 */
#include "platform/tween/easing.h"

#include <cmath>
#include <numbers>

#include "platform/tween/curves.h"

namespace eng {

namespace curves {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas that meet at 1. Since n = d * d, the first reaches 1 at t = 1 / d; each later one
// is centred on its own dip, and its added constant brings it back to 1 at both joins: at t = 2 /
// d the second gives 0.25 + 0.75.
float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// One flash segment's shape: 0 to 1 over u in [0, 1].
float flashShape(Ease e, float u) {
  switch (e) {
    case Ease::InFlash:
      return u * u;
    case Ease::OutFlash:
      return 1 - (1 - u) * (1 - u);
    case Ease::InOutFlash:
      return u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
    default:
      return u;
  }
}

float flash(Ease e, float t) {
  constexpr int kSegments = 2 * kFlashCount - 1;
  // With three segments, t = 0.5 gives u = 1.5: segment 1, halfway. That segment falls, so InFlash
  // returns 1 - 0.25 = 0.75.
  float u = t * kSegments;
  int i = static_cast<int>(u);
  // t = 1 would open a fourth segment; it counts as the end of the last rising one instead.
  if (i >= kSegments) i = kSegments - 1;
  float s = flashShape(e, u - static_cast<float>(i));
  return i % 2 == 0 ? s : 1 - s;
}

}  // namespace

float transcendental(Ease e, float t) {
  // Elastic: a quarter-period phase shift starts the sine at -1, so the curve leaves its start
  // without a jump; InOut stretches the period by half.
  constexpr float p = kElasticPeriod, c4 = 2 * kPi / (p * 10), c5 = 2 * kPi / (p * 15);
  // Both shifts are a quarter period in scaled time: OutElastic at t = 0 takes the sine of -0.75 *
  // c4, which is -1, and adding 1 gives 0.
  constexpr float q4 = 2.5f * p, q5 = 10 + 3.75f * p;
  switch (e) {
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InExpo:
      return std::exp2(10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc: {
      // Only the root for the current half is taken; at t = 0.75, 1 - u * u would be negative,
      // while v = 0.5 gives about 0.93.
      float u = 2 * t, v = 2 - 2 * t;
      return t < 0.5f ? (1 - std::sqrt(1 - u * u)) / 2 : (std::sqrt(1 - v * v) + 1) / 2;
    }
    case Ease::InElastic:
      return -std::exp2(10 * t - 10) * std::sin((10 * t - 10 - q4) * c4);
    case Ease::OutElastic:
      return std::exp2(-10 * t) * std::sin((10 * t - q4) * c4) + 1;
    case Ease::InOutElastic:
      return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - q5) * c5)) / 2
                      : std::exp2(10 - 20 * t) * std::sin((20 * t - q5) * c5) / 2 + 1;
    case Ease::InBounce:
      return 1 - outBounce(1 - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      return flash(e, t);
    default:
      return t;
  }
}

}  // namespace curves

float ease(Ease e, float t) {
  // A value outside the enum acts as a linear curve with t clamped.
  if (static_cast<unsigned>(e) >= kEaseCount) return std::fmin(1.0f, std::fmax(0.0f, t));
  return curves::evaluate(e, t);
}

const char* easeName(Ease e) {
  // Indexed by enum value, so the names must keep the order of Ease.
  static constexpr const char* kNames[kEaseCount] = {
      "Linear",      "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",
      "InOutQuad",   "InCubic",   "OutCubic",   "InOutCubic",   "InQuart",   "OutQuart",
      "InOutQuart",  "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",    "OutExpo",
      "InOutExpo",   "InCirc",    "OutCirc",    "InOutCirc",    "InBack",    "OutBack",
      "InOutBack",   "InElastic", "OutElastic", "InOutElastic", "InBounce",  "OutBounce",
      "InOutBounce", "Flash",     "InFlash",    "OutFlash",     "InOutFlash"};
  int i = static_cast<int>(e);
  return i >= 0 && i < kEaseCount ? kNames[i] : "?";
}

}  // namespace eng
