#pragma once
// Numbers as the command line and the scenario scripts take them, read one way in both.
#include <charconv>
#include <string_view>

namespace app {

// A decimal integer, the whole word, within T's range: "12", "-3", "+5"; not "+-1", "1.5",
// "0x10", " 7" or "7a". An unsigned T takes no minus sign.
template <class T>
bool parseInteger(std::string_view s, T& out) {
  const char* begin = s.data();
  const char* end = begin + s.size();
  // A plus sign is the number's own sign, never the start of another one.
  if (begin != end && *begin == '+') {
    ++begin;
    if (begin == end || *begin < '0' || *begin > '9') return false;
  }
  if (begin == end) return false;
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end;
}

// A text value as every writer takes it: no control characters (a line break would read back as
// a second line of `store list` or of a recording).
inline bool plainText(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}
inline constexpr char kPlainTextRule[] =
    "a text value takes no control characters (line breaks, tabs)";

// A word that reads as a negative number ("-3", "-0.5"), so that it is taken as a value and
// not as an option.
inline bool looksNegative(std::string_view s) {
  return s.size() >= 2 && s[0] == '-' && ((s[1] >= '0' && s[1] <= '9') || s[1] == '.');
}

}  // namespace app
