#include "level/motion_switch.h"

#include "data/keys.h"

using namespace eng;

MotionSwitch::MotionSwitch() { expose("Toggle", &MotionSwitch::Toggle); }

void MotionSwitch::start() {
  // An unwritten key reads 0, which cannot tell "never chosen" from "chose full motion": the
  // device's preference applies only to the first.
  Reduced = store().find(data::key::ReducedMotion)
                ? data::read(store(), data::key::ReducedMotion) != 0
                : Runtime::current().screen.prefersReducedMotion;
}

// The next scene's switch reads the choice again; until then nothing holds it.
void MotionSwitch::onDestroy() { Reduced = false; }

void MotionSwitch::Toggle() {
  Reduced = !Reduced;
  data::write(store(), data::key::ReducedMotion, Reduced ? 1 : 0);
}
