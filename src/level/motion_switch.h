#pragma once
// The reduced-motion switch of the settings panel. It keeps the player's choice in the store
// ("ReducedMotion", written only when toggled); until the player chooses, the device's own
// preference stands (a browser's prefers-reduced-motion). What it changes is drawing only: the
// duel's presentation leaves out the camera kick and the flashes and draws a shaking bar at
// its rest place; the rules, their tweens and the trace are the same either way.
#include "platform/engine/engine.h"

class MotionSwitch : public eng::Behaviour {
 public:
  MotionSwitch();
  // The choice in force, for the presentation to read each frame.
  inline static bool Reduced = false;

  void start() override;
  void onDestroy() override;
  void Toggle();
};
