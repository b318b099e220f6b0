// The daily challenge: dates, the weekday's tier, the streak's rules, and whole dailies played
// through the game (the same date the same level, the run's generator and the game's keys left
// alone).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "level/daily.h"

using eng::CivilDate;

namespace {

TEST(DailyDate, OnlyDaysThatExistAreRead) {
  struct Case {
    const char* text;
    // The refused texts are of two sorts: days missing from the calendar, and days written in
    // another form, such as a one-digit month, slashes or a trailing letter. 1900 has no leap day
    // but 2000 does, since a century year needs to be divisible by 400.
    bool exists;
  } cases[] = {{"2027-01-06", true},
               {"2028-02-29", true},
               {"2000-02-29", true},
               {"2027-02-29", false},
               {"2027-02-30", false},
               {"1900-02-29", false},
               {"2027-13-01", false},
               {"2027-00-10", false},
               {"2027-04-31", false},
               {"2027-1-06", false},
               {"2027/01/06", false},
               {"2027-01-06x", false},
               {"", false}};
  for (const Case& c : cases) {
    auto d = CivilDate::parse(c.text);
    EXPECT_EQ(d.has_value(), c.exists) << c.text;
    if (d) EXPECT_EQ(d->text(), c.text);
  }
  // Days count across months, years and the leap day.
  EXPECT_EQ(CivilDate::parse("2028-02-28")->plusDays(1).text(), "2028-02-29");
  EXPECT_EQ(CivilDate::parse("2026-12-31")->plusDays(1).text(), "2027-01-01");
  // Day 0 of the count is 1970-01-01.
  EXPECT_EQ(CivilDate::parse("1970-01-01")->days(), 0);
}

TEST(DailyDate, TheWeekdayPicksTheTier) {
  // 2027-01-04 is a Monday.
  const daily::Tier week[7] = {daily::Tier::Easy,   daily::Tier::Easy,   daily::Tier::Normal,
                               daily::Tier::Normal, daily::Tier::Normal, daily::Tier::Hard,
                               daily::Tier::Hard};
  // Weekdays count from Monday as 0, so Monday and Tuesday are easy, Wednesday to Friday normal,
  // and the weekend hard.
  for (int i = 0; i < 7; ++i) {
    CivilDate d = CivilDate::parse("2027-01-04")->plusDays(i);
    EXPECT_EQ(d.weekday(), i) << d.text();
    EXPECT_EQ(daily::tierOf(d), week[i]) << d.text();
  }
}

TEST(DailyStreak, FirstWinOfALaterDatePaysAndCountsTheDays) {
  // Paid dates are stored as the number YYYYMMDD, so 2027-01-06 is 20270106, and 0 stands for no
  // paid daily yet. The month's end row shows why following days cannot be found by subtracting
  // these numbers: 20270131 and 20270201 are one day apart but differ by 70.
  struct Case {
    const char* what;
    int32_t streak, best, lastPaid;
    const char* won;
    bool paid;
    int32_t streakAfter, bestAfter, lastAfter;
  } cases[] = {
      {"the first daily ever", 0, 0, 0, "2027-01-06", true, 1, 1, 20270106},
      {"the day after the last paid", 2, 4, 20270105, "2027-01-06", true, 3, 4, 20270106},
      {"a new best", 4, 4, 20270105, "2027-01-06", true, 5, 5, 20270106},
      {"across a month's end", 1, 1, 20270131, "2027-02-01", true, 2, 2, 20270201},
      {"a second win that date", 3, 4, 20270106, "2027-01-06", false, 3, 4, 20270106},
      {"a skipped day", 5, 5, 20270104, "2027-01-06", true, 1, 5, 20270106},
      {"the clock moved back", 5, 6, 20270106, "2027-01-02", false, 5, 6, 20270106},
  };
  for (const Case& c : cases) {
    eng::MemoryStore s;
    s.setInt("Coin", 500);
    s.setInt("DailyStreak", c.streak);
    s.setInt("DailyBest", c.best);
    s.setInt("DailyLastPaid", c.lastPaid);
    EXPECT_EQ(daily::payWin(s, *CivilDate::parse(c.won)), c.paid) << c.what;
    // A paid win adds 100 coins; an unpaid one leaves balance, streak, best and date alone.
    EXPECT_EQ(s.getInt("Coin"), c.paid ? 600 : 500) << c.what;
    EXPECT_EQ(s.getInt("DailyStreak"), c.streakAfter) << c.what;
    EXPECT_EQ(s.getInt("DailyBest"), c.bestAfter) << c.what;
    EXPECT_EQ(s.getInt("DailyLastPaid"), c.lastAfter) << c.what;
  }
}

TEST(DailyStreak, AMissedDayShowsNoStreak) {
  daily::Streak s{3, 4, 20270105};
  EXPECT_EQ(daily::currentStreak(s, *CivilDate::parse("2027-01-05")), 3);
  // The day after the last win still shows the streak, since that day's daily can yet extend it.
  // One day later it is broken and shows 0.
  EXPECT_EQ(daily::currentStreak(s, *CivilDate::parse("2027-01-06")), 3);
  EXPECT_EQ(daily::currentStreak(s, *CivilDate::parse("2027-01-07")), 0);
  // A clock set back keeps the streak.
  EXPECT_EQ(daily::currentStreak(s, *CivilDate::parse("2026-12-30")), 3);
  EXPECT_EQ(daily::currentStreak(daily::Streak{}, *CivilDate::parse("2027-01-06")), 0);
}

TEST(DailyScript, ADateThatDoesNotExistIsRefusedAtItsLine) {
  app::Script script;
  auto e = app::parseScript("# a daily\nsetup date 2027-02-30\nwait 1\n", "d.scn", script);
  ASSERT_TRUE(e);
  EXPECT_EQ(*e, "d.scn:2: setup date takes a date that exists, YYYY-MM-DD");
  EXPECT_FALSE(app::parseScript("setup date 2028-02-29\nwait 1\n", "d.scn", script));
  EXPECT_EQ(script.setup.date->text(), "2028-02-29");
}

// A game won once, on the date given, played to the daily's panel with the taps given.
struct DailyRun {
  std::vector<std::string> records;  // every journal record from Daily_Start on, as JSON
  // Collects what a daily must not cause: events of the ordinary game, and store records for keys
  // other than the balance and the daily's own.
  std::vector<std::string> gameRecordsInDaily;
  uint64_t runGeneratorAfterBoot = 0, runGeneratorAtPanel = 0;
};

DailyRun playDaily(const char* date, const char* taps) {
  // The seed and progress are fixed, so two runs can differ only by date and taps. Position 4 of
  // the cycle has neither boss nor shop.
  testing_support::GameFixture f(7);
  f.store.setInt("lvl", 3);
  f.store.setInt("lvl_counter", 4);
  f.engine.setDate(CivilDate::parse(date));
  DailyRun out;
  bool inDaily = false;
  auto sub = f.engine.runtime.journal.subscribe([&](const std::string& type, const eng::Json& j) {
    // The flag is raised before it is tested, so the start event itself is the first record kept.
    if (type == "event" && j.value("name", "") == "Daily_Start") inDaily = true;
    if (!inDaily) return;
    out.records.push_back(type + " " + j.dump());
    const std::string name = j.value("name", ""), key = j.value("key", "");
    if ((type == "event" && name.starts_with("Game_")) ||
        (type == "store" && key != "Coin" && !key.starts_with("Daily")))
      out.gameRecordsInDaily.push_back(type + " " + j.dump());
  });
  f.boot();
  // Draws from a copy, so that looking at the generator does not advance the one the game uses.
  out.runGeneratorAfterBoot = eng::Random(f.engine.runtime.random).next();
  // The taps must end with a line break, because the wait for the panel is appended straight after
  // them. A failure here is not fatal, as gtest's fatal checks cannot be used in a function that
  // returns a value.
  EXPECT_TRUE(f.run(std::string("click DailyButton\nwait-for running 3\n") + taps +
                    "wait-for active DailyPanel 10\n"));
  out.runGeneratorAtPanel = eng::Random(f.engine.runtime.random).next();
  // The callback holds references to locals that are destroyed before the fixture, so it must be
  // removed before they go.
  f.engine.runtime.journal.unsubscribe(sub);
  return out;
}

TEST(DailyGame, TheDateDecidesTheLevelAndTheGameKeepsItsOwn) {
  const char* win =
      "wait-for attack-bar 15\ntap perfect\nwait-for attack-bar 15\ntap right\n"
      "wait-for attack-bar 15\ntap right\n";
  DailyRun a = playDaily("2027-01-06", win), b = playDaily("2027-01-06", win);
  // 2027-01-09 is a Saturday and so a hard day, while the 6th is a Wednesday and normal.
  DailyRun other = playDaily("2027-01-09", win);
  // Without this, two runs that recorded nothing would count as equal.
  ASSERT_FALSE(a.records.empty());
  EXPECT_EQ(a.records, b.records);
  EXPECT_NE(a.records, other.records);
  // No level event and none of the game's keys but the balance while the daily runs.
  EXPECT_EQ(a.gameRecordsInDaily, std::vector<std::string>{});
  // The run's generator is where the ordinary level left it: the levels after the daily are
  // the ones a replay without it would meet.
  EXPECT_EQ(a.runGeneratorAtPanel, a.runGeneratorAfterBoot);
}

TEST(DailyGame, ALostDailyPaysNothing) {
  // One wrong tap in attack and one in defence are enough to lose.
  DailyRun lost = playDaily(
      "2027-01-06", "wait-for attack-bar 15\ntap wrong\nwait-for defence-bar 5\ntap wrong\n");
  bool reported = false;
  // Both words must stand in the same record, so a "lose" elsewhere does not count as the daily's
  // result.
  for (const std::string& r : lost.records)
    reported = reported || (r.find("Daily_Complete") != std::string::npos &&
                            r.find("\"lose\"") != std::string::npos);
  EXPECT_TRUE(reported);
  EXPECT_EQ(lost.gameRecordsInDaily, std::vector<std::string>{});
  // Records begin at the daily's start, so coins written while the game booted are not mistaken
  // for a payment.
  for (const std::string& r : lost.records) EXPECT_EQ(r.find("\"Coin\""), std::string::npos) << r;
}

}  // namespace
