#pragma once
// Pausing the game from outside it: the window losing its focus (or a page being hidden)
// holds the game's time still until every reason to pause has gone. The game keeps its own
// time scale (slow motion) meanwhile; that scale comes back when the pause ends.
#include <cstdint>

#include "platform/core/clock.h"

namespace render {

class Pause {
 public:
  enum class Reason : uint8_t { FocusLost = 1, Hidden = 2 };

  // Sets or clears one reason; the clock follows at the next apply().
  void hold(Reason reason, bool on);
  bool active() const { return reasons_ != 0; }

  // Once a frame, before it runs: stops the clock's game time while paused (keeping the scale
  // the game set last, even one it set during the pause) and gives it back after.
  void apply(eng::Clock& clock);

 private:
  uint8_t reasons_ = 0;
  bool applied_ = false;
  float gameScale_ = 1;
};

}  // namespace render
