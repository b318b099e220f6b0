#pragma once
// The scale the 3D scene is drawn at, a share of the canvas's pixels in each direction; the
// interface is always drawn at full resolution over it. Either fixed, or chosen frame by frame
// by a governor that watches the time frames take, so a slow phone keeps up with its display
// by drawing the scene at fewer pixels rather than missing refreshes.
#include <array>
#include <cstddef>
#include <vector>

namespace render {

// The scale a stored choice in percent means: 0 (the governor's) for 0 or a value the game never
// writes (under a quarter, over 100), else the share.
float scaleOfPercent(int percent);

// The scales the governor steps through, sharpest first.
inline constexpr std::array<float, 4> kScaleSteps{1.0f, 0.85f, 0.7f, 0.5f};
class ScaleGovernor {
 public:
  // Frames judged for a step down (their median) and for a step up (their 90th percentile).
  static constexpr size_t kDownFrames = 60, kUpFrames = 180;
  static constexpr double kDownOverMs = 18, kUpUnderMs = 12;
  // The least time between two steps, and what counts as a stall that may step down even while
  // a needle sweeps (each of the last three frames over it).
  static constexpr double kStepGapMs = 1000, kStallMs = 50;
  // A step down must take this much off the median frame, or it is taken back and no smaller
  // scale is tried again: where the stretch onto the window costs as much as the pixels it saves
  // (a software renderer samples the stretched scene at several nanoseconds a pixel), or the
  // frame is not held up by drawing at all, a smaller scale only blurs the picture.
  static constexpr double kGainNeeded = 0.9;

  // Takes one frame: how long it took, and whether a timing bar's needle was sweeping (a change
  // of sharpness then would catch the player's eye just when it must follow the needle). True
  // when the scale changed.
  bool frame(double ms, bool needleSweeping);
  float scale() const { return kScaleSteps[step_]; }
  size_t step() const { return step_; }

 private:
  // The frames since the last step, newest last; a step starts it afresh, so what is judged is
  // always the current scale's frames.
  std::vector<double> recent_;
  double sinceStepMs_ = kStepGapMs;
  size_t step_ = 0;
  // The smallest scale still worth trying.
  size_t floor_ = kScaleSteps.size() - 1;
  // After a step down, until it is judged: the median frame that led to it.
  bool trial_ = false;
  double trialBeforeMs_ = 0;
};

}  // namespace render
