// relic-skirmish: the game in a window, a scripted or autoplayed headless run, or the store tool.
#include <iostream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/data_dir.h"
#include "app/headless.h"
#include "app/options.h"
#include "app/output.h"
#include "app/store_command.h"
#include "app/window_run.h"

#ifndef RELIC_VERSION
// A build that defines RELIC_VERSION itself keeps its own value, which must be something std::cout
// can print.
#define RELIC_VERSION "dev"
#endif

namespace {

// Returns the exit status instead of exiting, so that main can still check standard output: 2 for
// a usage error, 1 for a store that cannot be reached, otherwise 0 or what the chosen runner
// returns.
int run(const std::vector<std::string>& args) {
  auto parsed = app::parseOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "relic-skirmish: " << parsed.error << "\n(see relic-skirmish --help)\n";
    return 2;
  }
  const app::Options& o = parsed.options;
  if (std::string error; !app::checkOutputs(o, error)) {
    std::cerr << "relic-skirmish: " << error << '\n';
    return 2;
  }
  using Mode = app::Options::Mode;
  switch (o.mode) {
    case Mode::Help:
      std::cout << app::usage();
      return 0;
    case Mode::Version:
      std::cout << "relic-skirmish " << RELIC_VERSION << '\n';
      return 0;
    case Mode::Store: {
      // Looking never changes the store, not even to repair it, nor makes its folder.
      const bool onlyLook = !o.storeArgs.empty() && o.storeArgs[0] != "set";
      // "store list" gives Look; "store set ..." gives Write, and so does "store" with no words
      // after it.
      const auto use = onlyLook ? app::LockUse::Look : app::LockUse::Write;
      auto dir = app::prepareDataDir(o.dataDir, app::processEnv(), use);
      if (!dir.error.empty()) {
        std::cerr << "relic-skirmish: " << dir.error << '\n';
        return 1;
      }
      if (dir.missing) {
        eng::MemoryStore none;
        return app::runStoreCommand(o.storeArgs, none, std::cout, std::cerr);
      }
      // A store command waits a moment for a game that is just closing.
      auto locked = app::lockDataDir(dir.path, 2000, use);
      if (!locked.lock) {
        std::cerr << "relic-skirmish: " << locked.error << '\n';
        return 1;
      }
      // The lock is taken before the store is opened, and since locals are destroyed in reverse
      // order, opened goes before locked does.
      auto opened = app::openProgressStore(dir.path, onlyLook);
      if (!opened.store) {
        std::cerr << "relic-skirmish: " << opened.error << '\n';
        return 1;
      }
      for (const auto& w : opened.warnings) std::cerr << "warning: " << w << '\n';
      return app::runStoreCommand(o.storeArgs, *opened.store, std::cout, std::cerr);
    }
    case Mode::Script:
      if (!o.headless) return app::runWindow(o);
      return app::runScriptHeadless(o);
    case Mode::Autoplay:
      return app::runAutoplay(o);
    case Mode::Play:
      if (o.headless) return app::runHeadlessStart(o);
      return app::runWindow(o);
  }
  // Each mode above returns by itself, so only a value outside the enum gets here.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status = run(std::vector<std::string>(argv + 1, argv + argc));
  std::string error;
  // Comes after run because it closes standard output: nothing may be printed there later. A lost
  // write turns status 0 into 1, while an earlier 1 or 2 is kept.
  if (!app::finishStandardOutput(error)) {
    std::cerr << "relic-skirmish: cannot write to standard output: " << error << '\n';
    if (status == 0) status = 1;
  }
  return status;
}
