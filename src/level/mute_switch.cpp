#include "level/mute_switch.h"

#include "data/keys.h"

using namespace eng;

MuteSwitch::MuteSwitch() : StoredSwitch(data::key::Mute) {}

void MuteSwitch::update() {
  if (input().keyPressed('m')) Toggle();
}

bool MuteSwitch::off() const { return Runtime::current().cues.muted(); }

void MuteSwitch::setOff(bool off, bool byPlayer) {
  CueHub& hub = Runtime::current().cues;
  // Flips what the player hears: a run started muted from the command line is unmuted too.
  if (byPlayer) hub.setMutedForRun(false);
  hub.setMuted(off);
}

void MuteSwitch::flipped(bool off) {
  // The press that turns sound on is heard too (the button's own click fell while muted).
  if (!off) cue(Cue::Click);
}
