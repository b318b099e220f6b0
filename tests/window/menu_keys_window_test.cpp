// Menus without a pointer, in the window: a gamepad's buttons arrive as SDL controller events
// (pushed into the window's event queue) and work the menus as the keys do, and the focus ring
// is drawn around the focused button and nowhere else.
#include "game_fixture.h"
#include "screen_shot.h"

namespace {

using screens::Box;
using screens::Rgb;
using screens::Shot;

using MenuKeysWindow = screens::WindowScreens;

const char* kToStart = "wait-for scene \"Relic Skirmish(RandomMap)\" 5\nwait 0.5\n";

TEST_F(MenuKeysWindow, GamepadAStartsTheLevel) {
  ASSERT_EQ(play(std::string(kToStart) + "gamepad a\nwait 0.1\nexpect running\n"), 0) << output();
}

bool ringColour(Rgb c) { return c.r > 230 && c.g > 200 && c.b > 50 && c.b < 130; }

// The ring's band: a frame from 6 to 12 canvas units outside the button.
int ringPixels(const Shot& s, const Box& b, float unit, bool aboveOnly = false) {
  int out = static_cast<int>(12 * unit), in = static_cast<int>(6 * unit);
  int n = 0;
  for (int y = b.y0 - out; y < (aboveOnly ? b.y0 : b.y1 + out); ++y)
    for (int x = b.x0 - out; x < b.x1 + out; ++x) {
      bool inside = x >= b.x0 - in && x < b.x1 + in && y >= b.y0 - in && y < b.y1 + in;
      if (!inside) n += ringColour(s.at(x, y));
    }
  return n;
}

TEST_F(MenuKeysWindow, TheDpadAndAOpenTheWeaponRoomAndBComesBack) {
  ASSERT_EQ(
      play(std::string(kToStart) + "screenshot " + file("none.png") +
           "\ngamepad down\ngamepad down\ngamepad down\nexpect focused StartButton\ngamepad up\n"
           "gamepad up\ngamepad up\n"
           "expect focused WeaponRoomButton\n"
           "screenshot " +
           file("ring.png") +
           "\ngamepad a\nwait-for scene \"Weapon Room\" 3\nexpect not running\nwait 1\n"
           "gamepad b\nwait-for scene \"Relic Skirmish(RandomMap)\" 5\n"),
      0)
      << output();
  testing_support::GameFixture f;
  f.boot();
  Box weapons = screens::boxOf(*f.scene().find("WeaponRoomButton"), 1280);
  Box start = screens::boxOf(*f.scene().find("StartButton"), 1280);
  Shot none(file("none.png")), ring(file("ring.png"));
  ASSERT_EQ(none.error, "");
  ASSERT_EQ(ring.error, "");
  const float unit = ring.unit();
  // Around the whole button: most of the band's length is ring.
  int perimeter = 2 * (weapons.width() + weapons.height());
  EXPECT_GT(ringPixels(ring, weapons, unit), perimeter * 3) << "the ring around WEAPONS";
  EXPECT_EQ(ringPixels(none, weapons, unit), 0) << "no ring before a key";
  // Above the start button (its lower edge is near the ring around WEAPONS).
  EXPECT_EQ(ringPixels(ring, start, unit, true), ringPixels(none, start, unit, true))
      << "one ring only";
}

}  // namespace
