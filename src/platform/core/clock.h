#pragma once
#include <cstdint>

namespace eng {

// Real time, game time and the time scale. Real time is counted from the start of the run;
// game time advances by the scaled frame time. A headless run advances real time by an exact
// fixed step computed from the frame count, so that runs repeat to the last bit.
class Clock {
 public:
  void advance(double unscaledDelta);
  // Headless: real time = frame * step, no accumulated rounding.
  void advanceFixed(double step);

  double realTime() const { return realTime_; }
  double gameTime() const { return gameTime_; }
  float deltaTime() const { return static_cast<float>(delta_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
  double deltaTimeExact() const { return delta_; }
  int64_t frameCount() const { return frame_; }
  // Real time that passed in frames whose time scale was above 0: the time the game was played,
  // without its pauses (a pause holds the scale at 0).
  double playedTime() const { return played_; }

  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

 private:
  double realTime_ = 0, gameTime_ = 0, delta_ = 0, unscaledDelta_ = 0, played_ = 0;
  int64_t frame_ = 0;
  float timeScale_ = 1;
};

}  // namespace eng
