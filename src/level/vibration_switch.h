#pragma once
// The vibration switch ("VibrationOff") beside the sound switch, on a phone that can vibrate.
// It sets the platform's flag; where the device cannot vibrate, its button stays hidden.
#include "level/stored_switch.h"

class VibrationSwitch : public StoredSwitch {
 public:
  VibrationSwitch();
  eng::SceneObject* Button = nullptr;

 protected:
  bool off() const override;
  void setOff(bool off, bool byPlayer) override;
  void show() override;
};
