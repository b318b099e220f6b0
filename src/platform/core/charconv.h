#pragma once
// std::from_chars for the numbers the command line and scripts carry. The browser build's library
// has only the integer forms; there floating-point text is read by strtodChars, held to the same
// grammar (no leading space or '+', no hex, the C locale's point), so both builds accept the same
// text. strtodChars is built everywhere so that the desktop tests check it against the standard.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace eng {

inline std::from_chars_result strtodChars(const char* first, const char* last, double& out) {
  std::string text(first, last);
  const char* s = text.c_str();
  const char* digits = s + (s[0] == '-' ? 1 : 0);
  bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  bool start = (*digits >= '0' && *digits <= '9') || *digits == '.' || *digits == 'i' ||
               *digits == 'I' || *digits == 'n' || *digits == 'N';
  if (!start) return {first, std::errc::invalid_argument};
  if (hex) {  // the standard reads no hex here: only the "0" in front of the x
    out = s[0] == '-' ? -0.0 : 0.0;
    return {first + (digits - s) + 1, std::errc()};
  }
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(s, &end);
  if (end == s) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - s);
  if (errno == ERANGE && (v > 1 || v < -1)) return {stop, std::errc::result_out_of_range};
  out = v;
  return {stop, std::errc()};
}

template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& out) {
#if defined(__EMSCRIPTEN__)
  if constexpr (std::is_floating_point_v<T>) {
    double v = 0;
    auto r = strtodChars(first, last, v);
    if (r.ec == std::errc()) out = static_cast<T>(v);
    return r;
  } else {
    return std::from_chars(first, last, out);
  }
#else
  return std::from_chars(first, last, out);
#endif
}

// std::to_chars's shortest form of a double. The browser build's library lacks it: there the
// shortest "%g" text that reads back as the same value stands in (the same number, written as
// printf would, e.g. "1e+20" for "1e20").
inline std::to_chars_result toChars(char* first, char* last, double v) {
#if defined(__EMSCRIPTEN__)
  char buf[40];
  int n = 0;
  for (int precision = 1; precision <= 17; ++precision) {
    n = std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, buf, static_cast<size_t>(n));
  return {first + n, std::errc()};
#else
  return std::to_chars(first, last, v);
#endif
}

}  // namespace eng
