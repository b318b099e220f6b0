#pragma once
// The simulated ad on screen: a full-screen rewarded ad with a countdown, a skip control
// while it runs and a close control once it has run to the end; and the banner strip at the
// bottom centre. Laid out in drawable pixels (origin bottom left).
#include "platform/services/services.h"
#include "render/ui_list.h"

namespace render {

class AdScreen {
 public:
  // Adds what the ad service shows now. `unit` is pixels per reference unit (720 x 1280).
  void build(const eng::AdService& ads, double realTime, int width, int height, float unit,
             const MeasureText& measure, UiList& out);
  // A press while an ad shows (position in pixels, origin bottom left). The ad takes every
  // press; the one on its control ends it.
  void press(eng::AdService& ads, double realTime, eng::Vec2 position, int width, int height,
             float unit);

  // The controls' places, for the layout and for presses.
  static PixelRect skipButton(int width, int height, float unit);
  static PixelRect closeButton(int width, int height, float unit);
  static PixelRect banner(int width, int height, float unit);
  // Seconds left of the ad (0 once it has run to the end).
  static double remaining(const eng::ShowingAd& ad, double realTime);
};

}  // namespace render
