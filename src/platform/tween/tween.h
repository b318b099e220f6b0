#pragma once
// Placeholder until the tween module lands: the engine needs only the frame step.
namespace eng {
class TweenSystem {
 public:
  TweenSystem();
  ~TweenSystem();
  static TweenSystem& current();
  // Frame step 10.
  void update(double gameDelta, double realDelta);
};
}  // namespace eng
