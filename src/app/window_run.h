#pragma once
#include "app/options.h"

namespace app {
// The game in a window (or a script played visibly when options.script is set). Exit status 1
// with one line on standard error when no display can be opened.
int runWindow(const Options& options);
}  // namespace app
