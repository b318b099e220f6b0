#pragma once
// The sound switch ("Mute"): the speaker button of the start panel and the weapon room, and
// the M key. It sets the platform's mute flag.
#include "level/stored_switch.h"

class MuteSwitch : public StoredSwitch {
 public:
  MuteSwitch();
  void update() override;

 protected:
  bool off() const override;
  void setOff(bool off, bool byPlayer) override;
  void flipped(bool off) override;
};
