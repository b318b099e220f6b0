// The browser build reads floating-point text with strtod; it must accept and refuse exactly
// what std::from_chars does on the desktop, so scripts and options mean the same in both.
#include "platform/core/charconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(Charconv, StrtodReadsWhatFromCharsReads) {
  const char* cases[] = {"0",     "1",      "-1",    "2.5",   "0.016", ".5",  "5.",   "-.25",
                         "1e3",   "1E-3",   "1e",    "1e+",   "12abc", "",    "-",    "+1",
                         " 1",    "\t2",    "abc",   "0x10",  "-0x1",  "inf", "-inf", "nan",
                         "1e400", "-1e400", "1.5.2", "00012", "3,5",   "1 2", "--1",  "-+1"};
  for (const char* text : cases) {
    std::string t = text;
    const char* b = t.data();
    const char* e = b + t.size();
    double want = -7, got = -7;
    auto a = std::from_chars(b, e, want);
    auto r = eng::strtodChars(b, e, got);
    SCOPED_TRACE("\"" + t + "\"");
    EXPECT_EQ(a.ec, r.ec);
    EXPECT_EQ(a.ptr - b, r.ptr - b);
    if (a.ec == std::errc()) {
      if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got));
      else
        EXPECT_EQ(want, got);
    }
  }
}

}  // namespace
