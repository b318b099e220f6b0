#include "app/window_run.h"

#include <iostream>

#include "app/headless.h"

namespace app {

int runWindow(const Options& options) {
  (void)options;
  std::cerr << "relic-skirmish: this build has no window yet; run with --headless\n";
  return 1;
}

}  // namespace app
