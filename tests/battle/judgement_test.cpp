// The judgement windows of every bar at their edges.
#include <gtest/gtest.h>

#include "battle/judgement.h"

using battle::Verdict;

namespace {
// One needle position on one bar; attack chooses between the attack and defence tables, which
// number their bars separately.
struct Case {
  bool attack;
  int bar;
  float x;
  Verdict want;
};
}  // namespace

// Whether an edge belongs to its window differs from bar to bar, so values are tried on the edge
// and just beside it. On attack bar 2, x = 0 is Right because the perfect window is open there,
// while on defence bar 2, x = -188 is already Wrong because the right window is open too.
TEST(Judgement, WindowEdgesAsTabled) {
  const Case cases[] = {
      // Attack bar 0: right -20..155, perfect 50..80, all inclusive.
      {true, 0, -20, Verdict::Right},
      {true, 0, 155, Verdict::Right},
      {true, 0, -20.01f, Verdict::Wrong},
      {true, 0, 155.01f, Verdict::Wrong},
      {true, 0, 50, Verdict::Perfect},
      {true, 0, 80, Verdict::Perfect},
      {true, 0, 49.9f, Verdict::Right},
      // Attack bar 1: right -185..-22, perfect -128..-100.
      {true, 1, -185, Verdict::Right},
      {true, 1, -22, Verdict::Right},
      {true, 1, -21.9f, Verdict::Wrong},
      {true, 1, -128, Verdict::Perfect},
      {true, 1, -100, Verdict::Perfect},
      {true, 1, -99.9f, Verdict::Right},
      // Attack bar 2: right -80..95, perfect 0 < x < 26.
      {true, 2, -80, Verdict::Right},
      {true, 2, 95, Verdict::Right},
      {true, 2, 0, Verdict::Right},
      {true, 2, 26, Verdict::Right},
      {true, 2, 0.01f, Verdict::Perfect},
      {true, 2, 25.99f, Verdict::Perfect},
      {true, 2, 95.5f, Verdict::Wrong},
      // Defence bar 0: right -22..155, perfect 50..85.
      {false, 0, -22, Verdict::Right},
      {false, 0, 155, Verdict::Right},
      {false, 0, 85, Verdict::Perfect},
      {false, 0, 85.1f, Verdict::Right},
      {false, 0, -22.1f, Verdict::Wrong},
      // Defence bar 1: right -150..26, perfect -76..-41.
      {false, 1, -150, Verdict::Right},
      {false, 1, 26, Verdict::Right},
      {false, 1, -76, Verdict::Perfect},
      {false, 1, -41, Verdict::Perfect},
      {false, 1, 26.1f, Verdict::Wrong},
      // Defence bar 2: right -188 < x < -12, perfect -110 < x < -78.
      {false, 2, -188, Verdict::Wrong},
      {false, 2, -12, Verdict::Wrong},
      {false, 2, -187.9f, Verdict::Right},
      {false, 2, -110, Verdict::Right},
      {false, 2, -78, Verdict::Right},
      {false, 2, -100, Verdict::Perfect},
  };
  for (const Case& c : cases) {
    const auto& w = c.attack ? battle::attackWindows(c.bar) : battle::defenceWindows(c.bar);
    // A perfect position also lies in the right window, as 50 does on attack bar 0, so the perfect
    // window has to win.
    EXPECT_EQ(battle::judge(w, c.x), c.want)
        << (c.attack ? "attack " : "defence ") << c.bar << " x=" << c.x;
  }
}

TEST(Judgement, EveryBarHasAWrongZoneOnBothSidesWithinTheSweep) {
  for (bool attack : {true, false})
    for (int i = 0; i < battle::kBarsPerKind; ++i) {
      const auto& w = attack ? battle::attackWindows(i) : battle::defenceWindows(i);
      // More than 20 units of wrong zone must remain at each end of the sweep. A right window
      // starting at -188 needs kNeedleMin below -208, and one ending at 155 needs kNeedleMax above
      // 175.
      EXPECT_LT(battle::kNeedleMin, w.right.lo.value - 20);
      EXPECT_GT(battle::kNeedleMax, w.right.hi.value + 20);
      // The perfect window may share an edge with the right one but not reach outside it. These
      // lines compare the edge values, not whether the edges are inclusive.
      EXPECT_GE(w.perfect.lo.value, w.right.lo.value);
      EXPECT_LE(w.perfect.hi.value, w.right.hi.value);
    }
}
