#pragma once
// What an autoplay run prints: the summary of its tallies and the process's memory figures.
#include <iosfwd>
#include <string>

#include "app/autoplay_bot.h"

namespace app {

// Writes the summary table of a run.
void writeSummary(std::ostream& out, const AutoplayTotals& totals, double wallSeconds, int fps);

// The process's heap and resident memory, as a short text for the progress lines.
std::string memoryText();

}  // namespace app
