#pragma once
// Calendar dates as the game counts days: YYYY-MM-DD, the proleptic Gregorian calendar.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct CivilDate {
  int year = 2000, month = 1, day = 1;

  // Exactly YYYY-MM-DD of a day that exists (2027-02-30 and 2026-13-01 do not); nullopt else.
  static std::optional<CivilDate> parse(std::string_view text);
  // The device's calendar date in its own time zone.
  static CivilDate localToday();
  static CivilDate fromDays(int64_t days);

  // Days since 1970-01-01, negative before.
  int64_t days() const;
  // 0 Monday ... 6 Sunday.
  int weekday() const;
  CivilDate plusDays(int64_t n) const { return fromDays(days() + n); }
  // YYYYMMDD as one number, ordered as the dates are.
  int32_t number() const { return year * 10000 + month * 100 + day; }
  static std::optional<CivilDate> fromNumber(int32_t n);
  std::string text() const;

  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

}  // namespace eng
