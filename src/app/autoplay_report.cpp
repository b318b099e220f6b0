/*
 * Formats a run's tallies as fixed-width text and measures the memory of the running process.
 * Neither output changes any state, so both can be produced at any point of a run.
 */
#include "app/autoplay_report.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <ostream>

namespace app {

namespace {

// The second field of statm is the resident size in pages: 25600 pages of 4096 bytes give 100 MB.
// Where the file cannot be read the result is 0.
double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

// Bytes the allocator has handed out and not taken back: what grows when something leaks or
// accumulates per level.
double heapMegabytes() {
#if defined(__EMSCRIPTEN__)
  struct mallinfo m = mallinfo();  // the browser build's library has only the older call
#else
  struct mallinfo2 m = mallinfo2();
#endif
  // Large blocks are mapped separately and counted in hblkhd, not in uordblks, so both are needed
  // for the full figure.
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

}  // namespace

// The heap figure only where the allocator keeps it (a sanitizer's does not).
std::string memoryText() {
  char text[96];
  double heap = heapMegabytes();
  if (heap > 0)
    std::snprintf(text, sizeof text, "heap %.3f MB, resident %.2f MB", heap, residentMegabytes());
  else
    std::snprintf(text, sizeof text, "resident %.2f MB", residentMegabytes());
  return text;
}

void writeSummary(std::ostream& out, const AutoplayTotals& t, double wallSeconds, int fps) {
  // One buffer serves every formatted line, so each must be written out before the next is
  // formatted.
  char line[256];
  // The widths here match the header line below. 3 won and 1 lost print as 4 levels and 75.0%; a
  // row without levels prints 0.0% instead of dividing by zero.
  auto row = [&](const char* name, int won, int lost) {
    int n = won + lost;
    std::snprintf(line, sizeof line, "%-8s %7d %6d %6d %7.1f%%\n", name, n, won, lost,
                  n ? 100.0 * won / n : 0.0);
    out << line;
  };
  out << "tier      levels    won   lost     won\n";
  for (int i = 0; i < kTiers; ++i)
    row(tierName(static_cast<Tier>(i)), t.won[static_cast<size_t>(i)],
        t.lost[static_cast<size_t>(i)]);
  row("bosses", t.bossWon, t.bossLost);
  // Boss levels are already inside their tier's row, so this total comes from the tiers alone.
  row("all", t.wins(), t.levels() - t.wins());
  // Wrong taps are the remainder: of 200 taps with 120 perfect and 60 right, 20 are wrong, printed
  // as 60.0%, 30.0% and 10.0%.
  std::snprintf(line, sizeof line, "taps %ld: %.1f%% perfect, %.1f%% right, %.1f%% wrong\n", t.taps,
                t.taps ? 100.0 * t.perfectHits / t.taps : 0.0,
                t.taps ? 100.0 * t.rightHits / t.taps : 0.0,
                t.taps ? 100.0 * (t.taps - t.perfectHits - t.rightHits) / t.taps : 0.0);
  out << line;
  out << "coins earned " << t.coinsEarned << ", spent " << t.coinsSpent << "; shops "
      << t.shopVisits << ", bought " << t.purchases << ", rewarded ads watched " << t.adsWatched
      << "; weapon room visits " << t.weaponRoomVisits << ", weapon offers taken "
      << t.weaponOffersTaken << '\n';
  double perSecond = wallSeconds > 0 ? t.frames / wallSeconds : 0;
  // Game time comes from the frame count, so fps must be the rate the run was stepped at: 36000
  // frames at 60 fps are 10.0 minutes.
  std::snprintf(line, sizeof line,
                "frames %ld (%.1f min of game at %d fps) in %.2f s: %.0f frames/s, %.1f levels/s\n",
                t.frames, t.frames / static_cast<double>(fps) / 60.0, fps, wallSeconds, perSecond,
                wallSeconds > 0 ? t.levels() / wallSeconds : 0.0);
  out << line;
}

}  // namespace app
