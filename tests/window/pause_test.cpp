// Pausing from outside the game: the clock stands still while any reason holds, and the time
// scale the game set last (slow motion, even one set during the pause) comes back after.
#include <gtest/gtest.h>

#include "render/pause.h"

namespace {

TEST(Pause, HoldsGameTimeAndGivesBackTheGamesScale) {
  eng::Clock clock;
  render::Pause pause;
  clock.setTimeScale(0.1f);  // slow motion when the focus goes
  pause.hold(render::Pause::Reason::FocusLost, true);
  pause.apply(clock);
  EXPECT_EQ(clock.timeScale(), 0);
  pause.apply(clock);  // a second frame changes nothing
  EXPECT_EQ(clock.timeScale(), 0);

  clock.setTimeScale(1);  // slow motion ends during the pause
  pause.apply(clock);
  EXPECT_EQ(clock.timeScale(), 0);

  pause.hold(render::Pause::Reason::Hidden, true);
  pause.hold(render::Pause::Reason::FocusLost, false);
  pause.apply(clock);
  EXPECT_TRUE(pause.active()) << "one reason still holds";
  EXPECT_EQ(clock.timeScale(), 0);

  pause.hold(render::Pause::Reason::Hidden, false);
  pause.apply(clock);
  EXPECT_FALSE(pause.active());
  EXPECT_EQ(clock.timeScale(), 1);
  pause.apply(clock);  // nothing held: the game's scale is left alone
  clock.setTimeScale(0.1f);
  pause.apply(clock);
  EXPECT_FLOAT_EQ(clock.timeScale(), 0.1f);
}

}  // namespace
