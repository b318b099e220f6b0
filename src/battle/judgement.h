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

const BarWindows& attackWindows(int bar);
const BarWindows& defenceWindows(int bar);

inline Verdict judge(const BarWindows& w, float x) {
  if (!w.right.contains(x)) return Verdict::Wrong;
  return w.perfect.contains(x) ? Verdict::Perfect : Verdict::Right;
}

}  // namespace battle
