/*
 * Judges recent frame times to move one step along the table of scales, down when frames run slow
 * and back up when they run fast. A step clears the history, so later verdicts rest on the new
 * scale alone. A step down is a trial: the next full set of frames either confirms it or reverts
 * it and lowers the limit for good.
 */
#include "render/render_scale.h"

#include <algorithm>

namespace render {

namespace {
// The value `share` of the frames lie at or under (nearest rank).
double quantile(std::vector<double> v, double share) {
  // The vector must not be empty, or size() - 1 wraps around. Sixty frames at share 0.5 give index
  // 30.
  size_t k = static_cast<size_t>(share * static_cast<double>(v.size()));
  k = std::min(k, v.size() - 1);
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}
}  // namespace

float scaleOfPercent(int percent) {
  if (percent < 25 || percent > 100) return 0;
  return static_cast<float>(percent) / 100.0f;
}

bool ScaleGovernor::frame(double ms, bool needleSweeping) {
  recent_.push_back(ms);
  if (recent_.size() > kUpFrames) recent_.erase(recent_.begin());
  sinceStepMs_ += ms;
  if (sinceStepMs_ < kStepGapMs) return false;
  if (needleSweeping) {
    const size_t n = recent_.size();
    bool stalled = n >= 3 && std::all_of(recent_.end() - 3, recent_.end(),
                                         [](double f) { return f > kStallMs; });
    if (!stalled) return false;
  }
  size_t next = step_;
  const bool judged = recent_.size() >= kDownFrames;
  const double median = judged ? quantile({recent_.end() - kDownFrames, recent_.end()}, 0.5) : 0;
  if (trial_ && judged) {
    trial_ = false;
    // With 20 ms before the step, a new median of 18.5 ms exceeds 18 and is taken back.
    if (median > trialBeforeMs_ * kGainNeeded) floor_ = next = step_ - 1;
  }
  if (next == step_ && step_ < floor_ && judged && median > kDownOverMs) {
    next = step_ + 1;
    trial_ = true;
    trialBeforeMs_ = median;
  } else if (next == step_ && step_ > 0 && recent_.size() >= kUpFrames &&
             quantile(recent_, 0.9) < kUpUnderMs) {
    next = step_ - 1;
  }
  if (next == step_) return false;
  step_ = next;
  recent_.clear();
  sinceStepMs_ = 0;
  return true;
}

}  // namespace render
