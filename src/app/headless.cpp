/*
 * Drives the game frame by frame without a window, either through a whole script or just far
 * enough to reach the gameplay scene. A script run loads the script before opening the session,
 * because the script's setup feeds the session, then opens its outputs, boots and hands frame
 * control to the runner through hooks. Trace, recording and save results are gathered after the
 * run and folded into one exit status.
 */
#include "app/headless.h"

#include <iostream>

#include "app/recorder.h"
#include "app/save_report.h"
#include "app/scenario.h"
#include "app/session.h"
#include "app/trace.h"
#include "data/scene_names.h"

namespace app {

int runScriptHeadless(const Options& options) {
  Script script;
  std::string error;
  // A nonzero status means the script did not load, and it becomes the exit status as it is.
  if (int status = loadScript(options.script, script, error, !options.dataDir.empty())) {
    std::cerr << error << '\n';
    return status;
  }
  auto session = Session::open(options, true, error, {}, &script.setup);
  if (!session) {
    std::cerr << "relic-skirmish: " << error << '\n';
    return 1;
  }
  // Both outputs are opened before the boot, so a path that cannot be written ends the run before
  // a frame is played.
  TraceOutput traceOut;
  if (!traceOut.open(options.trace, error)) {
    std::cerr << error << '\n';
    return 1;
  }
  Recorder recorder;
  const bool recording = !options.record.empty();
  if (recording && !recorder.open(options.record, error)) {
    std::cerr << error << '\n';
    return 1;
  }
  eng::Engine& engine = session->engine();
  // Frames that take no real time would race the check's worker: the check arrives at the next
  // frame, on every run alike (a replay names its own frame).
  if (engine.analytics.settings.arrival == eng::CheckArrival::WhenDone)
    engine.analytics.settings.arrival = eng::CheckArrival::NextFrame;
  std::unique_ptr<TraceWriter> trace;
  if (traceOut.stream()) trace = std::make_unique<TraceWriter>(engine, *traceOut.stream());
  // A rate given on the command line wins, then the script's own, then the options' default. With
  // 30 in the script and none given, each step is 1/30 second.
  const int fps = options.fpsGiven || !script.setup.fps ? options.fps : *script.setup.fps;
  const double step = 1.0 / fps;
  ScenarioRunner::Hooks hooks;
  // The recorder brackets the frame and gets the same delta and flag as the engine; a change to
  // one call must be made to the other.
  hooks.frame = [&] {
    if (recording) recorder.beforeFrame();
    engine.frame(step, true);
    if (recording) recorder.afterFrame(step, true);
  };
  // A recording's measured frame times, replayed exactly.
  hooks.step = [&](double delta) {
    if (recording) recorder.beforeFrame();
    engine.frame(delta, false);
    if (recording) recorder.afterFrame(delta, false);
  };
  if (recording) hooks.onSetting = [&](const std::string& line) { recorder.setting(line); };
  ScenarioRunner runner(engine, hooks, fps);
  SaveFailureReport saves(engine, std::cerr);
  // Recording starts before the boot, so the recorder is already running when the first scene
  // comes up.
  if (recording) recorder.start(engine, session->seed(), fps);
  session->boot();
  auto failure = runner.run(script);
  // A save that failed fails the run, unless the script looked for it and the last try saved
  // what it had kept in memory.
  const bool lostAtEnd = !saves.saveAtEnd(session->store());
  // Two failed saves that the script expected, followed by a good last save, pass; a failed last
  // save fails the run whatever the script expected.
  const bool unsaved = lostAtEnd || (saves.failures() > 0 && !runner.saveFailureExpected());
  if (trace) trace->writeEnd();
  // The writer holds a reference to the stream of traceOut, so it goes before that output is
  // finished.
  trace.reset();
  std::string traceError, recordError;
  const bool traceWritten = traceOut.finish(traceError);
  if (recording) recorder.finish(failure);
  const bool recorded = recorder.close(recordError);
  // Each problem is printed, not just the first, since one run can fail in several ways.
  if (failure) std::cerr << *failure << '\n';
  if (!traceWritten) std::cerr << traceError << '\n';
  if (!recorded) std::cerr << recordError << '\n';
  return failure || !traceWritten || !recorded || unsaved ? 1 : 0;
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
  // At most 120 frames of 1/60 second, which is two seconds of game time, cut short once gameplay
  // is the active scene.
  for (int i = 0; i < 120; ++i) {
    engine.frame(1.0 / 60, true);
    if (engine.runtime.scenes.active()->name() == data::scene::kGameplay) break;
  }
  std::cout << "Started the game headless: " << data::scene::kBoot << " -> "
            << engine.runtime.scenes.active()->name() << ".\n"
#ifdef RELIC_HAVE_WINDOW
            << "A headless run shows nothing: play in the window without --headless, or a "
               "scripted run with --headless --script FILE.\n";
#else
            << "This build has no window; play a scripted run with --headless --script FILE.\n";
#endif
  return 0;
}

}  // namespace app
