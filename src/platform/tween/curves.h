#pragma once
// The curves themselves. The polynomial ones are inline so that the tween update evaluates them
// without a call; the rest live in easing.cpp. Only easing.cpp and the tween walk (update.cpp)
// include this; everyone else calls ease().
#include "platform/tween/easing.h"

namespace eng::curves {

// Sine, expo, circ, elastic, bounce and flash, for t strictly between 0 and 1.
float transcendental(Ease e, float t);

inline float outQuad(float t) { return 1 - (1 - t) * (1 - t); }

// t strictly between 0 and 1.
[[gnu::always_inline]] inline float evaluateInside(Ease e, float t) {
  constexpr float c1 = kBackOvershoot, c2 = c1 * 1.525f, c3 = c1 + 1;
  // Most tweens leave the curve at its default: one predicted branch instead of the table.
  static_assert(kDefaultEase == Ease::OutQuad);
  if (e == Ease::OutQuad) return outQuad(t);
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return outQuad(t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      float u = 2 - 2 * t;
      return t < 0.5f ? 4 * t * t * t : 1 - u * u * u / 2;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      float u = 1 - t;
      return 1 - u * u * u * u;
    }
    case Ease::InOutQuart: {
      float u = 2 - 2 * t;
      return t < 0.5f ? 8 * t * t * t * t : 1 - u * u * u * u / 2;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      float u = 1 - t;
      return 1 - u * u * u * u * u;
    }
    case Ease::InOutQuint: {
      float u = 2 - 2 * t;
      return t < 0.5f ? 16 * t * t * t * t * t : 1 - u * u * u * u * u / 2;
    }
    case Ease::InBack:
      return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::InOutBack: {
      float u = 2 * t, v = 2 * t - 2;
      return t < 0.5f ? u * u * ((c2 + 1) * u - c2) / 2 : (v * v * ((c2 + 1) * v + c2) + 2) / 2;
    }
    case Ease::InSine:
    case Ease::OutSine:
    case Ease::InOutSine:
    case Ease::InExpo:
    case Ease::OutExpo:
    case Ease::InOutExpo:
    case Ease::InCirc:
    case Ease::OutCirc:
    case Ease::InOutCirc:
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
    case Ease::InBounce:
    case Ease::OutBounce:
    case Ease::InOutBounce:
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      return transcendental(e, t);
  }
  // Every enumerator is handled above; saying so spares the walk a range check.
  __builtin_unreachable();
}

// The ends exactly, whatever a formula gives there (in-expo's is 2^-10 at 0).
inline float evaluate(Ease e, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return evaluateInside(e, t);
}

}  // namespace eng::curves
