/*
 * Holds the timing bars' window tables and the needle arithmetic, which turns clip time into a
 * position or into a distance from gold. It keeps no changing state.
 */
#include "battle/judgement.h"

#include <cmath>
#include <initializer_list>

namespace battle {

namespace {
constexpr Bound in(float v) { return {v, true}; }
constexpr Bound ex(float v) { return {v, false}; }

// The bound's kind matters only on the edge itself: on attack bar 2, x = 0 is Right, not Perfect.
const BarWindows kAttack[kBarsPerKind] = {
    {{in(-20), in(155)}, {in(50), in(80)}},
    {{in(-185), in(-22)}, {in(-128), in(-100)}},
    {{in(-80), in(95)}, {ex(0), ex(26)}},
};
const BarWindows kDefence[kBarsPerKind] = {
    {{in(-22), in(155)}, {in(50), in(85)}},
    {{in(-150), in(26)}, {in(-76), in(-41)}},
    {{ex(-188), ex(-12)}, {ex(-110), ex(-78)}},
};
}  // namespace

const BarWindows& attackWindows(int bar) { return kAttack[bar]; }

float sweepX(double t) {
  double period = 2.0 * kSweepSeconds;
  double p = std::fmod(t, period);
  // fmod keeps the sign of t: -0.8 becomes 2.4, a returning needle at x = 0.
  if (p < 0) p += period;
  double leg = p <= kSweepSeconds ? p : period - p;
  return static_cast<float>(kNeedleMin + (kNeedleMax - kNeedleMin) * leg / kSweepSeconds);
}

double goldOffsetMs(const BarWindows& w, double clipTime, double clipPerSecond) {
  double centre = (static_cast<double>(w.perfect.lo.value) + w.perfect.hi.value) / 2;
  double period = 2.0 * kSweepSeconds;
  // The needle stands on the centre twice a loop: once going right, once coming back.
  double right = (centre - kNeedleMin) / (kNeedleMax - kNeedleMin) * kSweepSeconds;
  double best = 0;
  bool first = true;
  for (double crossing : {right, period - right}) {
    double d = std::fmod(clipTime - crossing, period);
    if (d < 0) d += period;
    // Wraps the gap to half a loop either side. With gold centred on 65, clip time 1.1 is 0.052
    // past the rightward crossing at 1.048, so 52 ms late at clip rate 1.
    if (d >= period / 2) d -= period;
    if (first || std::abs(d) < std::abs(best)) best = d;
    first = false;
  }
  return clipPerSecond > 0 ? best / clipPerSecond * 1000.0 : 0.0;
}
const BarWindows& defenceWindows(int bar) { return kDefence[bar]; }

}  // namespace battle
