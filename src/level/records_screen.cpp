/*
 * Turns the stored record rows into the texts and bar fills of the records panel. Open reads the
 * store afresh, fills the widgets and only then shows the panel; Close just hides it. The boss
 * levels are found by scanning the store's keys, while the other figures are read by fixed names.
 * The scene must have wired the widgets before Open runs.
 */
#include "level/records_screen.h"

#include <algorithm>
#include <string>

#include "level/records.h"
#include "platform/engine/engine.h"

using namespace eng;

namespace {

std::string percent(int64_t part, int64_t whole) {
  // Adding half the whole rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67. An empty
  // whole gives 0 instead of dividing by zero.
  return std::to_string(whole > 0 ? (part * 100 + whole / 2) / whole : 0) + "%";
}

}  // namespace

std::string playedText(int64_t seconds) {
  seconds = std::max<int64_t>(seconds, 0);
  if (seconds < 60) return std::to_string(seconds) + " s";
  // Whole minutes, rounded down: 3900 s is 65 min, shown as "1 h 05 min".
  const int64_t minutes = seconds / 60;
  if (minutes < 60) return std::to_string(minutes) + " min";
  const int64_t m = minutes % 60;
  return std::to_string(minutes / 60) + " h " + (m < 10 ? "0" : "") + std::to_string(m) + " min";
}

void RecordsScreen::Open() {
  using records::Bar;
  using records::Colour;
  for (Bar bar : {Bar::Attack, Bar::Defence}) {
    // The enum's order, Attack then Defence, must stay the array's.
    Accuracy& row = accuracy[static_cast<size_t>(bar)];
    const int64_t gold = records::get(records::name::tap(bar, Colour::Gold));
    const int64_t green = records::get(records::name::tap(bar, Colour::Green));
    const int64_t red = records::get(records::name::tap(bar, Colour::Red));
    const int64_t all = gold + green + red;
    auto share = [&](int64_t n) { return all > 0 ? static_cast<float>(n) / all : 0.0f; };
    // The fills all start at the left, so green's covers gold's share too: 2 gold, 3 green and 5
    // red fill 0.2, 0.5 and 1.
    row.gold->setFillAmount(share(gold));
    row.green->setFillAmount(share(gold + green));
    row.red->setFillAmount(all > 0 ? 1.0f : 0.0f);
    row.figures->text = all == 0
                            ? std::string("no taps yet")
                            : percent(gold + green, all) + " hit \xC2\xB7 " + percent(gold, all) +
                                  " gold \xC2\xB7 " + std::to_string(all) + " taps";
  }
  streak->text = "Best gold streak: " + std::to_string(records::get(records::name::kStreakBest)) +
                 "  (now " + std::to_string(records::get(records::name::kStreakCurrent)) + ")";
  const char* tierNames[3] = {"easy", "normal", "hard"};
  const char* tierTitles[3] = {"Easy", "Normal", "Hard"};
  for (size_t i = 0; i < 3; ++i)
    tiers[i]->text =
        std::string(tierTitles[i]) + ": " +
        std::to_string(records::get(records::name::levels(true, tierNames[i]))) + " won \xC2\xB7 " +
        std::to_string(records::get(records::name::levels(false, tierNames[i]))) + " lost";
  timePlayed->text = "Time played: " + playedText(records::get(records::name::kTimePlayed));

  // The boss log, the latest boss first.
  std::vector<int32_t> bosses;
  for (const StoreEntry& e : store().records()) {
    int32_t level = 0;
    // sscanf returns 1 once the number is read, whatever follows it, so "boss.5.won" gets past it
    // too. Comparing with the rebuilt key keeps one entry a boss.
    if (std::sscanf(e.key.c_str(), "boss.%d.attempts", &level) == 1 &&
        e.key == records::name::boss(level, "attempts"))
      bosses.push_back(level);
  }
  std::sort(bosses.rbegin(), bosses.rend());
  for (size_t i = 0; i < bossRows.size(); ++i) {
    Text& row = *bossRows[i];
    // The first row stays up when the log is empty, to carry the message.
    row.object().setActive(i < bosses.size() || i == 0);
    if (i >= bosses.size()) {
      row.text = i == 0 ? "No boss met yet: every fifth level has one" : "";
      continue;
    }
    const int32_t level = bosses[i];
    const int32_t attempts = records::get(records::name::boss(level, "attempts"));
    const bool won = records::get(records::name::boss(level, "won")) != 0;
    row.text =
        "Level " + std::to_string(level) + ": " +
        (won ? "beaten on attempt " + std::to_string(attempts)
             : std::to_string(attempts) + (attempts == 1 ? " attempt" : " attempts") +
                   " \xC2\xB7 best: " +
                   std::to_string(records::get(records::name::boss(level, "best"))) + " left");
  }
  // Sizes are unsigned, so subtracting without the test would wrap to a huge count.
  const size_t more = bosses.size() > bossRows.size() ? bosses.size() - bossRows.size() : 0;
  bossMore->object().setActive(more > 0);
  bossMore->text = "and " + std::to_string(more) + " more";
  panel->setActive(true);
}

void RecordsScreen::Close() { panel->setActive(false); }
