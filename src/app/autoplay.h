#pragma once
// --headless --autoplay N: the run loop that lets the bot (autoplay_bot.h) play N levels on the
// data folder's store and reports them (autoplay_report.h).
#include <functional>
#include <iosfwd>

#include "app/autoplay_bot.h"
#include "app/options.h"

namespace app {

// The settings of a bot for these command-line options.
BotSettings botSettings(const Options& options);

// --headless --autoplay N: the bot plays N levels on the data folder's store, one progress line
// a level on `out` (flushed, so that a killed run shows every level it finished) and a summary
// at the end; with --trace, the run's trace as a scripted run writes it. Exit status 0; 1 when
// the store cannot be opened or a level stalls.
// afterFrame, when given, is told after every frame with the run's store.
int runAutoplay(const Options& options, std::ostream& out, std::ostream& err,
                const std::function<void(eng::ProgressStore&)>& afterFrame = {});
int runAutoplay(const Options& options);

}  // namespace app
