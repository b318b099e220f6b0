#pragma once
// The vibration switch beside the sound switch, on a phone that can vibrate. It keeps the
// player's choice in the store ("VibrationOff", written only when toggled) and sets the
// platform's flag; how a cue feels is the front end's business. Where the device cannot
// vibrate, its button stays hidden.
#include "platform/engine/engine.h"

class VibrationSwitch : public eng::Behaviour {
 public:
  VibrationSwitch();
  // The button, its waves (shown while vibration is on) and its cross (while off).
  eng::SceneObject* Button = nullptr;
  eng::SceneObject* Waves = nullptr;
  eng::SceneObject* Cross = nullptr;

  void start() override;
  void Toggle();

 private:
  void show();
};
