/*
 * Keeps no flag of its own: the platform's cues hold it, and showing first settles whether the
 * button appears before the shared switch display runs.
 */
#include "level/vibration_switch.h"

#include "data/keys.h"

using namespace eng;

VibrationSwitch::VibrationSwitch() : StoredSwitch(data::key::VibrationOff) {}

bool VibrationSwitch::off() const { return Runtime::current().cues.vibrationOff(); }

void VibrationSwitch::setOff(bool off, bool) { Runtime::current().cues.setVibrationOff(off); }

void VibrationSwitch::show() {
  if (Button) Button->setActive(Runtime::current().cues.canVibrate());
  StoredSwitch::show();
}
