#pragma once
// The tap calibration: a needle sweeps across a centre mark a dozen times, at the duel bars'
// speed, and the player taps as it crosses. A touch screen and a display each add a delay of
// their own, so the same tap lands at another place of the bar on another phone; the median of
// (press - crossing) over the taps, in real time, is kept as "TapOffsetMs" and the judgement
// takes it back out. The crossings are seen, as the duel's needle is: the click and the mark's
// flash at each one are cues only.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

class Calibration : public eng::Behaviour {
 public:
  static constexpr int kCrossings = 12;
  static constexpr int kMinKept = 8;
  // A press further than this from its crossing is not an attempt at it.
  static constexpr double kMaxMissSeconds = 0.15;
  // Units a second: a duel bar's needle at speed 1, across the same 420 units.
  static constexpr float kSpeed = 262.5f;
  static constexpr float kHalfWidth = 210;
  // From the left end to the mark, then one crossing a pass.
  static constexpr double kFirstCrossing = kHalfWidth / kSpeed;
  static constexpr double kPass = 2 * kHalfWidth / kSpeed;
  // Time left after the last crossing for a late tap.
  static constexpr double kTail = 0.5;

  // The offset in whole ms for presses that missed their crossings by these many seconds
  // (negative: early): the median of those within kMaxMissSeconds, within the key's range;
  // none when fewer than kMinKept are left.
  static std::optional<int32_t> offsetFrom(const std::vector<double>& misses);

  // An offset as the screens show it: "+42 ms", "0 ms", "-30 ms".
  static std::string describe(int32_t ms);

  Calibration();

  // Wired by the scene.
  eng::SceneObject* Needle = nullptr;
  eng::SceneObject* Mark = nullptr;  // flashes at each crossing
  eng::Text* Status = nullptr;
  eng::Text* Count = nullptr;
  eng::SceneObject* AgainButton = nullptr;  // shown once a run has ended

  void onEnable() override;
  void update() override;
  // Starts a run from the left end.
  void Begin();
  // Back to no calibration.
  void Reset();

  // Real time at which the running sweep left the left end; the moment of crossing k is
  // runStart() + kFirstCrossing + k * kPass.
  double runStart() const { return start_; }
  bool running() const { return running_; }

 private:
  void finish();
  static void keep(int32_t ms);

  double start_ = 0;
  bool running_ = false;
  int crossed_ = 0;  // crossings passed so far
  std::vector<double> misses_;
  std::vector<bool> taken_;  // one kept press a crossing
  float flash_ = 0;
};
