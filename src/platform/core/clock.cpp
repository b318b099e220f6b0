/*
 * Each call counts one frame and moves real, game and played time on together.
 */
#include "platform/core/clock.h"

namespace eng {

void Clock::advance(double unscaledDelta) {
  ++frame_;
  unscaledDelta_ = unscaledDelta;
  delta_ = unscaledDelta * timeScale_;
  realTime_ += unscaledDelta;
  gameTime_ += delta_;
  // Adds the unscaled time, so a 0.02 s frame at scale 0.5 still counts 0.02.
  if (timeScale_ > 0) played_ += unscaledDelta;
}

void Clock::advanceFixed(double step) {
  ++frame_;
  unscaledDelta_ = step;
  delta_ = step * timeScale_;
  realTime_ = static_cast<double>(frame_) * step;
  gameTime_ += delta_;
  if (timeScale_ > 0) played_ += step;
}

}  // namespace eng
