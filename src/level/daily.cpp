/*
 * Turns a calendar date into a daily level's mode string, seed and difficulty tier, and keeps the
 * win streak in the progress store. The streak is judged from the last paid date, which also stops
 * the same date from paying twice.
 */
#include "level/daily.h"

#include <algorithm>

#include "data/keys.h"

namespace daily {

std::string modeFor(const eng::CivilDate& date) {
  return std::string(kModeWord) + " " + date.text();
}

std::optional<eng::CivilDate> fromMode(const std::string& mode) {
  const std::string prefix = std::string(kModeWord) + " ";
  if (!mode.starts_with(prefix)) return std::nullopt;
  return eng::CivilDate::parse(std::string_view(mode).substr(prefix.size()));
}

// The date's number fits in the low 32 bits, so the XOR leaves the high tag intact and different
// dates give different seeds.
uint64_t seedOf(const eng::CivilDate& date) {
  // Apart from any run seed a player could give: the date's number in a space of its own.
  return 0xda11'0000'0000'0000ULL ^ static_cast<uint64_t>(date.number());
}

Tier tierOf(const eng::CivilDate& date) {
  int w = date.weekday();
  return w <= 1 ? Tier::Easy : w <= 4 ? Tier::Normal : Tier::Hard;
}

const char* tierName(Tier t) {
  return t == Tier::Easy ? "EASY" : t == Tier::Normal ? "NORMAL" : "HARD";
}

Streak readStreak(eng::ProgressStore& store) {
  return Streak{data::read(store, data::key::DailyStreak), data::read(store, data::key::DailyBest),
                data::read(store, data::key::DailyLastPaid)};
}

int32_t currentStreak(const Streak& s, const eng::CivilDate& today) {
  std::optional<eng::CivilDate> last = eng::CivilDate::fromNumber(s.lastPaid);
  if (!last) return 0;
  // A last day after today makes the difference negative, which also passes the test.
  return today.days() - last->days() <= 1 ? s.days : 0;
}

bool payWin(eng::ProgressStore& store, const eng::CivilDate& date) {
  Streak s = readStreak(store);
  // YYYYMMDD numbers sort in date order, so this refuses a repeated or earlier date.
  if (date.number() <= s.lastPaid) return false;
  std::optional<eng::CivilDate> last = eng::CivilDate::fromNumber(s.lastPaid);
  // Adjacency needs day counts: 20240229 and 20240301 differ by 72 as numbers but by one day.
  int32_t days = last && date.days() - last->days() == 1 ? data::addClamped(s.days, 1) : 1;
  // The reward and the streak land together: a killed process never pays without the streak.
  eng::StoreGroup group(store);
  store.setInt(data::key::Coin, data::addClamped(store.getInt(data::key::Coin), kReward));
  data::write(store, data::key::DailyStreak, days);
  data::write(store, data::key::DailyBest, std::max(days, s.best));
  data::write(store, data::key::DailyLastPaid, date.number());
  return true;
}

}  // namespace daily
