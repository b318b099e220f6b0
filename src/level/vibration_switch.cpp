#include "level/vibration_switch.h"

#include "data/keys.h"

using namespace eng;

VibrationSwitch::VibrationSwitch() { expose("Toggle", &VibrationSwitch::Toggle); }

void VibrationSwitch::start() {
  Runtime::current().cues.setVibrationOff(store().getInt(data::key::VibrationOff) != 0);
  show();
}

void VibrationSwitch::Toggle() {
  CueHub& hub = Runtime::current().cues;
  const bool off = !hub.vibrationOff();
  hub.setVibrationOff(off);
  data::write(store(), data::key::VibrationOff, off ? 1 : 0);
  show();
}

void VibrationSwitch::show() {
  CueHub& hub = Runtime::current().cues;
  if (Button) Button->setActive(hub.canVibrate());
  if (Waves) Waves->setActive(!hub.vibrationOff());
  if (Cross) Cross->setActive(hub.vibrationOff());
}
