#pragma once
// What scripts and the bot may read of the running duel.
#include <optional>
#include <string>

namespace app {

enum class Zone { Perfect, Right, Wrong };

struct BarView {
  bool attack = true;  // an attack bar, else a defence bar
  int index = 0;
  float needleX = 0;  // where the needle is drawn
  // Where a press now would be judged: the drawn needle, moved by the player's calibration.
  float judgedX = 0;
  bool moving = false;  // the needle still sweeps (not yet judged)
  // The needle positions that land in each zone, for a bot aiming at one.
  float rightMin = 0, rightMax = 0, perfectMin = 0, perfectMax = 0;
};

namespace probe {
// The bar of the duel's current mode (an attack bar in mode "Attack", a defence bar in mode
// "Defence"), if it is raised.
std::optional<BarView> raisedBar(bool attack);
// The practice yard's bar while the yard is open, else the duel's.
std::optional<BarView> raisedBar();
std::optional<BarView> practiceBar();
std::optional<std::string> mode();
std::optional<std::string> action();
// The running flag of the level; empty outside the gameplay scene.
std::optional<bool> running();
// Where a press `later` seconds after the needle's last pose would be judged on that bar:
// between frames, the instant a press arrives decides where it lands, not the next frame.
std::optional<float> judgedAfter(double later);
// The zone a press now would be judged in.
Zone zoneOf(const BarView& bar);
const char* zoneName(Zone z);
}  // namespace probe

}  // namespace app
