#pragma once
// The sound switch: the speaker button of the start panel and the weapon room, and the M key.
// It keeps the player's choice in the store ("Mute", written only when toggled, so a store
// whose player never touched it keeps the key set it had) and sets the platform's mute flag;
// what muting sounds like is the front end's business.
#include "platform/engine/engine.h"

class MuteSwitch : public eng::Behaviour {
 public:
  MuteSwitch();
  // The speaker's sound waves (shown while sound is on) and its cross (while off).
  eng::SceneObject* Waves = nullptr;
  eng::SceneObject* Cross = nullptr;

  void start() override;
  void update() override;
  void Toggle();

 private:
  void show();
};
