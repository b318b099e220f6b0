#pragma once
#include "app/options.h"

namespace app {
// A scripted run without a window. Exit status: 0 every line ran, 1 a line failed, 2 usage.
int runScriptHeadless(const Options& options);
// The play command on a machine without the window: a headless start of the game.
int runHeadlessStart(const Options& options);
}  // namespace app
