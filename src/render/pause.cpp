#include "render/pause.h"

namespace render {

void Pause::hold(Reason reason, bool on) {
  auto bit = static_cast<uint8_t>(reason);
  reasons_ = on ? (reasons_ | bit) : (reasons_ & ~bit);
}

void Pause::apply(eng::Clock& clock) {
  if (active()) {
    // A scale other than 0 while paused is the game's own (slow motion ending): it is the
    // scale to come back to.
    if (!applied_ || clock.timeScale() != 0) gameScale_ = clock.timeScale();
    clock.setTimeScale(0);
    applied_ = true;
  } else if (applied_) {
    clock.setTimeScale(gameScale_);
    applied_ = false;
  }
}

}  // namespace render
