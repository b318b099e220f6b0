// Easing curves against known values and their defining shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/tween/easing.h"

using namespace eng;

namespace {

// Lets the tests walk the curves by number, which needs the enumerators to run from 0 to
// kEaseCount - 1 without gaps.
Ease at(int i) { return static_cast<Ease>(i); }

// Smallest and largest value over [0, 1].
std::pair<float, float> range(Ease e) {
  float lo = 1e9f, hi = -1e9f;
  // 10001 samples, so that both ends are included.
  for (int i = 0; i <= 10000; ++i) {
    float v = ease(e, static_cast<float>(i) / 10000);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  return {lo, hi};
}

}  // namespace

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int i = 0; i < kEaseCount; ++i) {
    SCOPED_TRACE(easeName(at(i)));
    // Compared exactly, not within a tolerance: a curve that ends at 0.99999 fails here.
    EXPECT_EQ(ease(at(i), 0), 0.0f);
    EXPECT_EQ(ease(at(i), 1), 1.0f);
    // Out of range input is clamped, never extrapolated.
    EXPECT_EQ(ease(at(i), -0.5f), 0.0f);
    EXPECT_EQ(ease(at(i), 1.5f), 1.0f);
  }
}

TEST(Easing, KnownValues) {
  struct Case {
    Ease e;
    float t, want;
  };
  // The InOut curves are sampled at 0.25, the middle of their first half. For the power curves
  // that is the In curve at half height: InCubic gives 0.125 at 0.5, so InOutCubic gives 0.0625 at
  // 0.25. Back and Elastic do not follow this: half of InBack's -0.0876975 would be about -0.044,
  // but InOutBack is -0.0996818.
  const std::vector<Case> cases = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InOutCirc, 0.25f, (1 - std::sqrt(0.75f)) / 2},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::OutElastic, 0.1f, 1.25f},
      {Ease::InOutElastic, 0.25f, 0.0119694f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
      // Flash: up over the first third, down over the second, up again.
      {Ease::Flash, 1.0f / 6, 0.5f},
      {Ease::Flash, 1.0f / 3, 1.0f},
      {Ease::Flash, 0.5f, 0.5f},
      {Ease::Flash, 2.0f / 3, 0.0f},
      {Ease::Flash, 5.0f / 6, 0.5f},
      {Ease::InFlash, 1.0f / 6, 0.25f},
      {Ease::InFlash, 0.5f, 0.75f},
      {Ease::OutFlash, 1.0f / 6, 0.75f},
      {Ease::OutFlash, 0.5f, 0.25f},
      {Ease::InOutFlash, 1.0f / 12, 0.125f},
      {Ease::InOutFlash, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(easeName(c.e)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(ease(c.e, c.t), c.want, 2e-5f);
  }
}

TEST(Easing, OutMirrorsInAndInOutPassesTheMiddle) {
  // The families come in threes from InSine to InOutBounce.
  for (int i = static_cast<int>(Ease::InSine); i <= static_cast<int>(Ease::InOutBounce); i += 3) {
    // Needs each family declared in the order In, Out, InOut. Out is In turned half round: OutQuad
    // at 0.25 is 1 - 0.75 * 0.75 = 0.4375.
    Ease in = at(i), out = at(i + 1), inOut = at(i + 2);
    SCOPED_TRACE(easeName(in));
    for (float t : {0.1f, 0.25f, 0.4f, 0.7f, 0.9f})
      EXPECT_NEAR(ease(out, t), 1 - ease(in, 1 - t), 1e-4f);
    EXPECT_NEAR(ease(inOut, 0.5f), 0.5f, 1e-4f);
    // InOut is symmetric about its middle point: InOutQuad gives 0.08 at 0.2 and 0.92 at 0.8.
    EXPECT_NEAR(ease(inOut, 0.2f), 1 - ease(inOut, 0.8f), 1e-4f);
  }
}

TEST(Easing, OnlyBackAndElasticLeaveTheUnitRange) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = at(i);
    SCOPED_TRACE(easeName(e));
    auto [lo, hi] = range(e);
    // Treats everything from InBack through InOutElastic as one run of overshooting curves, so an
    // enumerator added between them is expected to overshoot too.
    bool overshoots =
        (i >= static_cast<int>(Ease::InBack) && i <= static_cast<int>(Ease::InOutElastic));
    // One side is enough, since InBack only dips below 0 and OutBack only rises above 1.
    if (overshoots)
      EXPECT_TRUE(lo < -0.01f || hi > 1.01f);
    else
      EXPECT_TRUE(lo >= 0 && hi <= 1) << lo << " " << hi;
  }
  auto [outLo, outHi] = range(Ease::OutBack);
  EXPECT_NEAR(outHi, 1.1f, 1e-3f);
  EXPECT_GE(outLo, 0.0f);
  auto [inLo, inHi] = range(Ease::InBack);
  EXPECT_NEAR(inLo, -0.1f, 1e-3f);
  EXPECT_LE(inHi, 1.0f);
}

TEST(Easing, FlashCurvesReachOneTwiceAndDropBackToZero) {
  for (Ease e : {Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash}) {
    SCOPED_TRACE(easeName(e));
    // Peaks and troughs at the segment ends, and monotonic within each segment.
    EXPECT_NEAR(ease(e, 1.0f / 3), 1.0f, 1e-5f);
    EXPECT_NEAR(ease(e, 2.0f / 3), 0.0f, 1e-5f);
    // Counts changes of direction: up, down and up again makes two. After a turn the expected
    // direction flips, so a whole falling segment counts once. Steps against the direction smaller
    // than a millionth are taken as rounding. With 3000 steps the segment ends fall on samples
    // 1000 and 2000.
    int turns = 0;
    float prev = 0, dir = 1;
    for (int i = 1; i <= 3000; ++i) {
      float v = ease(e, static_cast<float>(i) / 3000);
      float d = v - prev;
      if (d * dir < -1e-6f) {
        ++turns;
        dir = -dir;
      }
      prev = v;
    }
    EXPECT_EQ(turns, 2);
  }
}

TEST(Easing, DefaultIsOutQuad) {
  // A tween started without ease() runs on this curve, so changing it changes the motion of each
  // such tween.
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  EXPECT_STREQ(easeName(Ease::InOutFlash), "InOutFlash");
}
