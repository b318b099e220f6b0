#pragma once
// Easing curves: how a tween's progress through time (t, 0 to 1) maps to progress toward its
// end value. Every curve gives 0 at t = 0 and 1 at t = 1; some leave [0, 1] in between.
//
//   In      starts slowly and ends fast.  Out is In mirrored: out(t) = 1 - in(1 - t).
//   InOut   In over the first half, Out over the second; passes 0.5 at t = 0.5.
//
//   Sine, Quad, Cubic, Quart, Quint, Expo, Circ   steeper from Sine to Expo; Circ is a quarter
//                                                 circle. All stay within [0, 1].
//   Back      pulls back before it goes (In) or overshoots and settles (Out), by
//             kBackOvershoot: out-back peaks at 1.1, in-back dips to -0.1.
//   Elastic   a spring: oscillates around the end (Out) or the start (In) with period
//             kElasticPeriod (0.45 for InOut), the swing shrinking by half every 0.1.
//   Bounce    a ball dropped on the end value: four bounces, never above 1.
//
// The flash curves run forward and back like a light switched on, off and on again: the value
// reaches 1 kFlashCount times, falling back to 0 between, and ends at 1. Time is cut into
// 2 * kFlashCount - 1 equal segments, rising and falling in turn; with two flashes:
//
//   1 |   /\    /           Flash: each segment straight (a triangle wave).
//     |  /  \  /            InFlash: each segment eases in (slow, then snaps to the end).
//     | /    \/             OutFlash: each segment eases out (jumps, then settles).
//   0 +-----------          InOutFlash: each segment eases in and out (smooth turns).
//     0  1/3  2/3  1
//
// So a flash tween visits its end value, comes back to its start and returns to its end.
#include <cstdint>

namespace eng {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr float kElasticPeriod = 0.3f;
inline constexpr int kFlashCount = 2;

// The curve used where no other is asked for.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1].
float ease(Ease e, float t);

// "OutQuad" and so on, for messages and tests.
const char* easeName(Ease e);

}  // namespace eng
