/*
 * Converts dates between text, number, day count and year, month, day by Gregorian rules. Parsing
 * text or a number yields nothing for a date that does not exist; the day-count conversions do no
 * such check.
 */
#include "platform/core/calendar.h"

#include <cstdio>
#include <ctime>

namespace eng {

namespace {
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int monthDays(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Needs a month from 1 to 12; valid() tests that first.
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}
bool valid(int y, int m, int d) {
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= monthDays(y, m);
}
}  // namespace

std::optional<CivilDate> CivilDate::parse(std::string_view t) {
  // The fixed width makes leading zeros compulsory: "2024-2-5" is refused.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  int v[3] = {0, 0, 0};
  const int from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
  for (int f = 0; f < 3; ++f)
    for (int i = 0; i < len[f]; ++i) {
      char c = t[static_cast<size_t>(from[f] + i)];
      if (c < '0' || c > '9') return std::nullopt;
      v[f] = v[f] * 10 + (c - '0');
    }
  if (!valid(v[0], v[1], v[2])) return std::nullopt;
  return CivilDate{v[0], v[1], v[2]};
}

CivilDate CivilDate::localToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Days from civil and back: the era-based algorithm, exact over the whole range.
int64_t CivilDate::days() const {
  // Years start in March here, which puts the leap day last.
  int64_t y = year - (month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  // Days before the month, counted from March: April gives (153 + 2) / 5 = 31, May (306 + 2) / 5 =
  // 61.
  int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The shift makes 1970-01-01 day 0.
  return era * 146097 + doe - 719468;
}

CivilDate CivilDate::fromDays(int64_t z) {
  z += 719468;
  // Rounds down for negative values too, where plain division would round towards zero.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  return CivilDate{y, m, d};
}

int CivilDate::weekday() const {
  // 1970-01-01 was a Thursday.
  int64_t w = (days() + 3) % 7;
  // Monday is 0: day 0 gives 3, and day -4, a Sunday, gives -1 and so 6.
  return static_cast<int>(w < 0 ? w + 7 : w);
}

std::optional<CivilDate> CivilDate::fromNumber(int32_t n) {
  // 20240229 splits into 2024, 2 and 29.
  int y = n / 10000, m = n / 100 % 100, d = n % 100;
  if (n <= 0 || !valid(y, m, d)) return std::nullopt;
  return CivilDate{y, m, d};
}

std::string CivilDate::text() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

}  // namespace eng
