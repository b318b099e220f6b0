#include "level/mute_switch.h"

#include "data/keys.h"

using namespace eng;

MuteSwitch::MuteSwitch() { expose("Toggle", &MuteSwitch::Toggle); }

void MuteSwitch::start() {
  CueHub& hub = Runtime::current().cues;
  hub.setMuted(store().getInt(data::key::Mute) != 0);
  show();
}

void MuteSwitch::update() {
  if (input().keyPressed('m')) Toggle();
}

void MuteSwitch::Toggle() {
  CueHub& hub = Runtime::current().cues;
  // Flips what the player hears: a run started muted from the command line is unmuted too.
  const bool mute = !hub.muted();
  hub.setMutedForRun(false);
  hub.setMuted(mute);
  data::write(store(), data::key::Mute, mute ? 1 : 0);
  show();
  // The press that turns sound on is heard too (the button's own click fell while muted).
  if (!mute) cue(Cue::Click);
}

void MuteSwitch::show() {
  const bool mute = Runtime::current().cues.muted();
  if (Waves) Waves->setActive(!mute);
  if (Cross) Cross->setActive(mute);
}
