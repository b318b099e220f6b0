#pragma once
// The timing bars' windows: one table serves the judgement of a tap and the drawing of the
// bars, so what the player sees is exactly what is judged.

namespace battle {

struct Bound {
  float value;
  bool inclusive;
};

struct Window {
  Bound lo, hi;
  bool contains(float x) const {
    bool aboveLo = lo.inclusive ? x >= lo.value : x > lo.value;
    bool belowHi = hi.inclusive ? x <= hi.value : x < hi.value;
    return aboveLo && belowHi;
  }
};

struct BarWindows {
  Window right;
  Window perfect;  // lies inside the right window
};

enum class Verdict { Wrong, Right, Perfect };

inline constexpr int kBarsPerKind = 3;
// The needle of an attack bar is its child 7, that of a defence bar its child 8.
inline constexpr int kAttackNeedleChild = 7;
inline constexpr int kDefenceNeedleChild = 8;
// The needle sweeps back and forth across the whole bar, beyond every window on both sides.
inline constexpr float kNeedleMin = -210, kNeedleMax = 210;
inline constexpr float kSweepSeconds = 1.6f;  // one way, at animation speed 1
// The bars' animation speeds on the normal and hard tiers; on easy a bar keeps its
// controller's own.
inline constexpr float kAttackSpeedNormal = 1.8f, kAttackSpeedHard = 2.2f;
inline constexpr float kDefenceSpeedNormal = 2.5f, kDefenceSpeedHard = 2.8f;

const BarWindows& attackWindows(int bar);
const BarWindows& defenceWindows(int bar);

inline Verdict judge(const BarWindows& w, float x) {
  if (!w.right.contains(x)) return Verdict::Wrong;
  return w.perfect.contains(x) ? Verdict::Perfect : Verdict::Right;
}

// The needle's sweep as the bars' clip draws it: from kNeedleMin to kNeedleMax in kSweepSeconds
// and back, looping, t in seconds of the clip (at animation speed 1).
float sweepX(double t);

// How far from the middle of the gold window a press landed, in milliseconds of real time:
// the judged instant's clip time less that of the nearest moment the needle stood on the
// gold's centre, before or after it, so negative is early. clipPerSecond is how many seconds
// of the clip pass in a second of real time (the bar's animation speed times the time scale).
double goldOffsetMs(const BarWindows& w, double clipTime, double clipPerSecond);

}  // namespace battle
