/*
 * Keeps a platform flag and its stored value in step, loading at the start and saving on each
 * flip.
 */
#include "level/stored_switch.h"

#include "data/keys.h"

using namespace eng;

StoredSwitch::StoredSwitch(std::string_view key) : key_(key) {
  expose("Toggle", &StoredSwitch::Toggle);
}

void StoredSwitch::start() {
  setOff(data::read(store(), key_) != 0, false);
  show();
}

void StoredSwitch::Toggle() {
  const bool nowOff = !off();
  // Comes before show(), which reads the flag back through off().
  setOff(nowOff, true);
  data::write(store(), key_, nowOff ? 1 : 0);
  show();
  flipped(nowOff);
}

void StoredSwitch::show() {
  if (Waves) Waves->setActive(!off());
  if (Cross) Cross->setActive(off());
}
