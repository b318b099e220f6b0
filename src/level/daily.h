#pragma once
// The daily challenge: one ordinary level a day, drawn from the date, the same for every player;
// its reward and the streak of days won in a row.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/calendar.h"
#include "platform/store/store.h"

namespace daily {

// The gameplay scene's mode word for the daily; the mode is this word and the date.
inline constexpr char kModeWord[] = "daily";
inline constexpr int32_t kReward = 100;

std::string modeFor(const eng::CivilDate& date);
// The date of a daily scene's mode; nullopt for any other mode.
std::optional<eng::CivilDate> fromMode(const std::string& mode);

// Where the daily's random draws come from: the date alone.
uint64_t seedOf(const eng::CivilDate& date);

// The week starts on Monday: Monday and Tuesday easy, Wednesday to Friday normal, the weekend
// hard.
enum class Tier { Easy, Normal, Hard };
Tier tierOf(const eng::CivilDate& date);
const char* tierName(Tier t);  // "EASY", "NORMAL", "HARD"

struct Streak {
  int32_t days = 0;  // as stored: the run of days that ends at lastPaid
  int32_t best = 0;
  int32_t lastPaid = 0;  // YYYYMMDD, 0 for never
};
Streak readStreak(eng::ProgressStore& store);

// The streak as the player has it today: the stored one while its last day is today or
// yesterday, 0 once a day went by without a win. A last day after today (the clock moved
// back) keeps it: a clock never shortens a streak.
int32_t currentStreak(const Streak& s, const eng::CivilDate& today);

// A daily won on date: the first win of a date later than the last paid one pays kReward
// coins and extends the streak (or starts it again at 1 after a missed day), in one write
// group. Returns whether it paid.
bool payWin(eng::ProgressStore& store, const eng::CivilDate& date);

}  // namespace daily
