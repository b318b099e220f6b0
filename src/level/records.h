#pragma once
// The player's records: taps per bar kind and colour, the gold streak, levels won and lost per
// tier, time played and a log of every boss met. They sit beside the game's rules and change
// none of them. Taps are tallied in memory while an attempt lasts and written when it ends, with
// the win's own writes or in one group as the lose panel opens: a killed process loses at most
// the attempt in hand, and never leaves records that disagree with the progress.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace records {

enum class Bar { Attack, Defence };
// Where the needle stood: the perfect window, the rest of the right one, outside it.
enum class Colour { Gold, Green, Red };

// The rows' names, kept by the progress file: "attack.taps", "attack.gold", "attack.green",
// "attack.red" and the same for "defence"; "streak.best", "streak.current"; "won.easy",
// "lost.easy" and the same for "normal" and "hard"; "time.played" (whole seconds); per boss,
// by its level's number, "boss.5.attempts", "boss.5.won" (1 once beaten) and "boss.5.best" (the
// fewest of the boss bar's points left in an attempt; 0 once beaten).
namespace name {
inline constexpr const char* kStreakBest = "streak.best";
inline constexpr const char* kStreakCurrent = "streak.current";
inline constexpr const char* kTimePlayed = "time.played";
std::string taps(Bar bar);
std::string tap(Bar bar, Colour colour);
std::string levels(bool won, const char* tier);
std::string boss(int32_t level, const char* what);
}  // namespace name

// The small API for anything else that keeps figures with the records (a daily challenge's
// streak and dates): read a row of the running game's store, and write rows together, inside
// the caller's group of writes or as one group of their own. Each write is one `records` line
// in the trace, naming the rows and their new values.
int32_t get(const std::string& name);
void put(const std::vector<std::pair<std::string, int32_t>>& rows);

// A level attempt starts (the gameplay scene starts): the tally starts from nothing.
void beginAttempt();
// A judged tap of the attempt in hand.
void tap(Bar bar, Colour colour);

// What the end of an attempt wrote, for the panels to show.
struct Summary {
  bool written = false;  // false: no attempt was in hand
  int32_t bestStreak = 0;
  bool newBestStreak = false;
  // Against a boss: this attempt's number, and the best over every attempt so far once an
  // earlier one gave a best.
  int32_t bossAttempt = 0;
  bool earlierBest = false;
  int32_t bestLeft = 0;
  bool newBestBoss = false;
  bool shieldUp = false;  // the boss still wore its shield when the level was lost
};

// Ends the attempt in hand and writes what it adds, inside the caller's group of writes:
// won or lost. countLevel: whether it counts among the levels and the boss log (a daily
// challenge's attempt counts in the taps and the streak only). Reads the duel's state (tier,
// boss, shield, health) and the level number from "lvl", so call it before the win advances it.
Summary endAttempt(bool won, bool countLevel = true);

// The lines the panels show about the attempt just ended, in their own places beside the
// panels (the panels' children stay as they are): wired by the scene into a behaviour on an
// object named "RecordLines", since the hidden lines cannot be found by name.
class RecordLines : public eng::Behaviour {
 public:
  eng::SceneObject* lose = nullptr;  // the lose panel's lines, shown with it
  eng::Text* reason = nullptr;
  eng::Text* shield = nullptr;
  eng::Text* attempt = nullptr;
  eng::Text* loseMark = nullptr;
  eng::Text* winMark = nullptr;
};
void showLoseLines(eng::Scene& scene, const Summary& s);
void showWinLines(eng::Scene& scene, const Summary& s);

}  // namespace records
