#include "app/headless.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/scenario.h"
#include "app/session.h"
#include "app/trace.h"
#include "scenes/scene_names.h"

namespace app {

namespace {
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}
}  // namespace

int runScriptHeadless(const Options& options) {
  std::string text;
  if (!readFile(options.script, text)) {
    std::cerr << "relic-skirmish: cannot read script " << options.script << '\n';
    return 2;
  }
  Script script;
  if (auto e = parseScript(text, options.script, script)) {
    std::cerr << *e << '\n';
    return 1;
  }
  std::string error;
  auto session = Session::open(options, true, error);
  if (!session) {
    std::cerr << "relic-skirmish: " << error << '\n';
    return 1;
  }
  std::ofstream traceFile;
  std::ostream* traceOut = nullptr;
  if (options.trace == "-") {
    traceOut = &std::cout;
  } else if (!options.trace.empty()) {
    traceFile.open(options.trace, std::ios::binary | std::ios::trunc);
    if (!traceFile) {
      std::cerr << "relic-skirmish: cannot write trace " << options.trace << '\n';
      return 1;
    }
    traceOut = &traceFile;
  }
  eng::Engine& engine = session->engine();
  std::unique_ptr<TraceWriter> trace;
  if (traceOut) trace = std::make_unique<TraceWriter>(engine, *traceOut);
  const double step = 1.0 / options.fps;
  ScenarioRunner::Hooks hooks;
  hooks.frame = [&] { engine.frame(step, true); };
  ScenarioRunner runner(engine, hooks, options.fps);
  session->boot();
  auto failure = runner.run(script);
  if (trace) trace->writeEnd();
  if (failure) {
    std::cerr << *failure << '\n';
    return 1;
  }
  return 0;
}

int runHeadlessStart(const Options& options) {
  std::string error;
  auto session = Session::open(options, true, error);
  if (!session) {
    std::cerr << "relic-skirmish: " << error << '\n';
    return 1;
  }
  eng::Engine& engine = session->engine();
  session->boot();
  for (int i = 0; i < 120; ++i) {
    engine.frame(1.0 / 60, true);
    if (engine.runtime.scenes.active()->name() == scenes::kGameplay) break;
  }
  std::cout << "Started the game headless: " << scenes::kBoot << " -> "
            << engine.runtime.scenes.active()->name()
            << ".\nThis build has no window; play a scripted run with --headless --script FILE.\n";
  return 0;
}

}  // namespace app
