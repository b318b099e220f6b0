// The drawing-scale governor over frame-time series: which steps it takes and at which frame.
// A series's frame time may depend on the scale in use, as a fill-bound frame's does, so a
// case shows where the governor settles, not only that it moves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "render/render_scale.h"

namespace {

using render::ScaleGovernor;

struct Series {
  const char* name;
  int frames;
  std::function<double(int frame, float scale)> ms;
  std::function<bool(int frame)> sweeping;
  // (frames taken so far, scale after the step) for every step taken.
  std::vector<std::pair<int, float>> steps;
};

// A frame whose scene costs `fill` ms at full scale, plus `fixed` ms of the rest.
auto fillBound(double fixed, double fill) {
  return [=](int, float s) { return fixed + fill * s * s; };
}
auto never = [](int) { return false; };

TEST(ScaleGovernor, StepsOverFrameTimeSeries) {
  const std::vector<Series> cases = {
      {"steady fast", 600, fillBound(2, 6), never, {}},
      // 30 ms at 1, 23.3 at 0.85, 17.8 at 0.7: two steps, a second apart, then it holds.
      {"steady slow", 900, fillBound(6, 24), never, {{60, 0.85f}, {120, 0.7f}}},
      // Slow whatever the scale (not held up by drawing, or a stretch that costs what it saves):
      // the step that does not pay is taken back, and never tried again.
      {"slow at any scale", 900, fillBound(30, 0), never, {{60, 0.85f}, {120, 1.0f}}},
      // A scale that pays, then one that does not: it stays at the last that paid.
      {"pays down to 0.85",
       900,
       [](int, float s) { return s < 0.8f ? 25.0 : 6 + 24 * s * s; },
       never,
       {{60, 0.85f}, {120, 0.7f}, {180, 0.85f}}},
      // A stall of a few frames (a scene load) moves nothing.
      {"one spike",
       600,
       [](int i, float) { return i >= 300 && i < 304 ? 250.0 : 16.7; },
       never,
       {}},
      // The scene's cost grows by 1 ms a second: the median of the last 60 (the 31st fastest,
      // the frame 29 back) passes 18 ms once that frame is the 661st, and each cheaper scale
      // holds until the cost catches up with it again.
      {"slow ramp",
       2400,
       [](int i, float s) { return 8 + (i / 60) * s * s; },
       never,
       {{690, 0.85f}, {870, 0.7f}, {1290, 0.5f}}},
      // Slow for a while, then fast: down to the last step, then back up once nine in ten of the
      // last 180 frames are fast, and again after 180 more each.
      {"load passes",
       1200,
       [](int i, float s) { return i < 300 ? 10 + 24 * s * s : 6.0; },
       never,
       {{60, 0.85f}, {120, 0.7f}, {180, 0.5f}, {463, 0.7f}, {643, 0.85f}, {823, 1.0f}}},
      // Slow while a needle sweeps: no step until the bar is gone.
      {"a bar sweeping",
       600,
       fillBound(6, 24),
       [](int i) { return i < 400; },
       {{401, 0.85f}, {461, 0.7f}}},
      // Unless the sweep itself stalls: three frames in a row over 50 ms.
      {"a bar sweeping, stalled",
       300,
       [](int, float s) { return 10 + 50 * s * s; },
       [](int) { return true; },
       {{60, 0.85f}}},
  };
  for (const Series& c : cases) {
    ScaleGovernor g;
    EXPECT_EQ(g.scale(), 1.0f) << c.name;
    std::vector<std::pair<int, float>> taken;
    for (int i = 0; i < c.frames; ++i)
      if (g.frame(c.ms(i, g.scale()), c.sweeping(i))) taken.emplace_back(i + 1, g.scale());
    EXPECT_EQ(taken, c.steps) << c.name;
  }
}

}  // namespace
