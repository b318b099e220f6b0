#include "app/window_run.h"

#include <iostream>

#ifdef RELIC_HAVE_WINDOW
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "app/game_probe.h"
#include "app/page_status.h"
#include "app/recorder.h"
#include "app/save_report.h"
#include "app/scenario.h"
#include "app/session.h"
#include "app/trace.h"
#include "data/keys.h"
#include "data/weapons.h"
#include "platform/store/journal.h"
#include "render/frame_loop.h"
#include "render/frontend.h"
#include "render/main_loop.h"
#include "render/page.h"
#include "render/render_scale.h"
#include "render/window_bench.h"
#endif

namespace app {

#ifndef RELIC_HAVE_WINDOW

int runWindow(const Options&) {
  std::cerr << "relic-skirmish: this build has no window; run with --headless\n";
  return 1;
}

#else

namespace {

// A developer's switch for scripts/window-bench.sh: "empty" times a window that only clears
// and swaps, "triangle" one that also draws a triangle, "opaque-layer" and "blended-layer" one
// that covers the window once with a flat colour, opaque or blended; "game" times the frames of
// a scripted run while a timing bar is up, unpaced; "tail" the last RELIC_WINDOW_BENCH_TAIL
// frames (120 unless set) of an unpaced scripted run, for a script that ends on the screen to
// time. With RELIC_WINDOW_BENCH_FRAMES=FILE the timed frames' milliseconds go to FILE, one a
// line.
std::string benchMode() {
  const char* v = std::getenv("RELIC_WINDOW_BENCH");
  return v ? v : "";
}

size_t benchTail() {
  const char* v = std::getenv("RELIC_WINDOW_BENCH_TAIL");
  long n = v ? std::strtol(v, nullptr, 10) : 0;
  return n > 0 ? static_cast<size_t>(n) : 120;
}

void writeBenchFrames(const render::BenchReport& report) {
  const char* path = std::getenv("RELIC_WINDOW_BENCH_FRAMES");
  if (!path || !*path) return;
  std::ofstream out(path);
  for (double ms : report.frameMs) out << ms << '\n';
  if (!out) std::cerr << "relic-skirmish: cannot write the frame times to " << path << '\n';
}

// The reference windows, by their mode's name; none for another name.
std::optional<render::BenchFill> referenceFill(const std::string& mode) {
  if (mode == "empty") return render::BenchFill::None;
  if (mode == "triangle") return render::BenchFill::Triangle;
  if (mode == "opaque-layer") return render::BenchFill::OpaqueLayer;
  if (mode == "blended-layer") return render::BenchFill::BlendedLayer;
  return std::nullopt;
}

// The 3D scene's drawing scale for the run (0: the governor's choice): the command line's, else
// 1 for a scripted run (its pictures repeat), else the player's stored choice, else auto.
float renderScaleFor(const Options& options, eng::ProgressStore& store) {
  if (options.renderScale != kRenderScaleUnset) return options.renderScale;
  if (options.mode == Options::Mode::Script) return 1;
  return render::scaleOfPercent(data::read(store, data::key::RenderScale));
}

int runReferenceBench(const std::string& mode, render::BenchFill fill) {
  render::BenchReport report;
  std::string error;
  if (!render::runReferenceWindow(600, fill, report, error)) {
    std::cerr << "relic-skirmish: " << error << '\n';
    return 1;
  }
  render::printBenchReport(mode, report, std::cout);
  writeBenchFrames(report);
  return 0;
}

// What a window run holds, let go of in the reverse order (the report first, the window
// last). A page keeps calling the frame after runWindow() has returned: the frame owns it.
struct Run {
  Options options;
  Script script;
  std::unique_ptr<render::Frontend> frontend;
  std::unique_ptr<Session> session;
  std::unique_ptr<render::FrameLoop> loop;
  std::unique_ptr<SaveFailureReport> saves;
  std::unique_ptr<TraceOutput> traceOut;
  std::unique_ptr<TraceWriter> trace;
  std::unique_ptr<Recorder> recorder;
  render::BenchReport report;
  int fps = 60;
  int status = 0;
};

// A part of the start: done, to be called again (more of it), to be called again in a later
// frame (it waits on the driver), or failed (the reason told and the run's status set).
enum class Step { Done, Again, Wait, Failed };
using Stage = std::function<Step()>;

// Ends the run: the trace's last record, the recording's expect lines, and every output checked.
int finish(Run& run, const std::optional<std::string>& failure, bool failed) {
  if (run.trace) run.trace->writeEnd();
  run.trace.reset();
  std::string traceError, recordError;
  const bool traceWritten = run.traceOut->finish(traceError);
  run.recorder->finish(failure);
  const bool recorded = run.recorder->close(recordError);
  if (failure) std::cerr << *failure << '\n';
  if (!traceWritten) std::cerr << traceError << '\n';
  if (!recorded) std::cerr << recordError << '\n';
  return failed || failure || !traceWritten || !recorded ? 1 : 0;
}

// The start shared by a played and a scripted run, in order: the window first (without a
// display nothing else is touched), then the frontend's other parts, then the session, the
// trace and the recording.
std::vector<Stage> startStages(Run& run, bool scripted, bool timing, bool tail) {
  const Options& options = run.options;
  render::FrontendConfig fc;
  fc.fullscreen = options.fullscreen;
  fc.vsync = !timing;
  fc.playerInput = !scripted;
  fc.pauseOnFocusLoss = !scripted;
  fc.pauseWhenHidden = !scripted && render::page::inPage();
  for (const data::WeaponRow& w : data::kWeaponRows) fc.icons.push_back(w.icon);
  auto fail = [&run](const std::string& error) {
    std::cerr << "relic-skirmish: " << error << '\n';
    run.status = 1;
    return Step::Failed;
  };
  std::vector<Stage> stages;
  stages.push_back([&run, fc, fail] {
    std::string error;
    run.frontend = render::Frontend::openWindow(fc, error);
    return run.frontend ? Step::Done : fail(error);
  });
  stages.push_back([&run, fail] {
    std::string error;
    if (run.frontend->openPart(error)) return Step::Again;
    return error.empty() ? Step::Done : fail(error);
  });
  // The session's start gives the driver time to compile the shaders handed to it.
  stages.push_back([&run, scripted, timing, tail, fail] {
    const Options& options = run.options;
    const Script& script = run.script;
    // A scripted run repeats like a headless one: the same default seed, the same fixed step.
    Options o = options;
    if (scripted && !o.seed && !script.setup.seed) o.seed = 1;
    // In a page every landed write goes to the browser's storage at once: its rows to the
    // journal, then the whole folder.
    std::function<void(const eng::LandedRows&)> afterCommit;
    if (render::page::inPage())
      afterCommit = [](const eng::LandedRows& rows) {
        if (!rows.empty()) render::page::journal(eng::journalRows(rows));
        render::page::persist();
      };
    std::string error;
    run.session = Session::open(o, false, error, afterCommit, scripted ? &script.setup : nullptr);
    if (!run.session) {
      Step failed = fail(error);
      // A second copy, a data folder that cannot be used: the player sees why the game stops.
      // A scripted run has nobody to close the dialog.
      if (!scripted) run.frontend->showFatalError(error);
      return failed;
    }
    eng::Engine& engine = run.session->engine();
    run.frontend->setRenderScale(renderScaleFor(options, run.session->store()));
    run.fps = options.fpsGiven || !script.setup.fps ? options.fps : *script.setup.fps;

    render::LoopConfig lc;
    lc.fps = run.fps;
    lc.paced = !timing && !render::hostPacesFrames();
    run.loop = std::make_unique<render::FrameLoop>(*run.frontend, engine, lc);
    run.loop->needleSweeping = [] {
      auto bar = probe::raisedBar();
      return bar && bar->moving;
    };
    if (timing)
      run.loop->onFrameTimed = [&run, tail](double ms) {
        if (run.report.firstFrameEpochNs == 0 || tail || probe::raisedBar()) run.report.frame(ms);
      };

    // The trace, whether the game is played by hand or by a script.
    run.traceOut = std::make_unique<TraceOutput>();
    if (!run.traceOut->open(options.trace, error)) {
      std::cerr << error << '\n';
      run.status = 1;
      return Step::Failed;
    }
    if (run.traceOut->stream())
      run.trace = std::make_unique<TraceWriter>(engine, *run.traceOut->stream());
    run.recorder = std::make_unique<Recorder>();
    if (!options.record.empty()) {
      if (!run.recorder->open(options.record, error)) {
        std::cerr << error << '\n';
        run.status = 1;
        return Step::Failed;
      }
      Recorder* r = run.recorder.get();
      run.loop->beforeEngineFrame = [r] { r->beforeFrame(); };
      run.loop->afterEngineFrame = [r](double delta, bool fixed) { r->afterFrame(delta, fixed); };
    }
    return Step::Done;
  });
  stages.push_back([&run, fail] {
    std::string error;
    if (run.frontend->finishPart(error))
      return run.frontend->waitingForShaders() ? Step::Wait : Step::Again;
    return error.empty() ? Step::Done : fail(error);
  });
  return stages;
}

// The game played by hand until its window closes. Each part of the start is a frame of its
// own, so that in a page no task holds the browser for long and the loading screen keeps
// moving; a desktop runs them back to back.
int play(const std::shared_ptr<Run>& run, std::vector<Stage> stages) {
  const bool recording = !run->options.record.empty();
  stages.push_back([run = run.get(), recording] {
    eng::Engine& engine = run->session->engine();
    // The player watches the ads: each stays up until closed or skipped on screen.
    engine.ads.settings.interactive = true;
    engine.ads.settings.adSeconds = 5;
    // The start-up check arrives at a frame's start, so a recording can say which.
    engine.analytics.settings.arrival = eng::CheckArrival::AtFrameStart;
    run->saves = std::make_unique<SaveFailureReport>(engine, std::cerr);
    if (recording) run->recorder->start(engine, run->session->seed(), run->fps);
    render::Frontend* shown = run->frontend.get();
    run->saves->onNotice = [shown](const std::string& notice) { shown->showNotice(notice, 4); };
    if (render::page::inPage()) {
      run->loop->onFrameTimed = [](double ms) { pageFrameDone(ms); };
      showToPage(engine, run->session->store(), *shown, recording ? run->recorder.get() : nullptr);
    }
    run->session->boot();
    return Step::Done;
  });
  size_t next = 0;
  render::runMainLoop([run, stages = std::move(stages), next]() mutable {
    if (next < stages.size()) {
      // Parts that took a moment share a frame; one that took longer ends it.
      const double until = render::wallClock() + 0.004;
      while (next < stages.size()) {
        const Step step = stages[next]();
        if (step == Step::Failed) return false;
        if (step == Step::Done) ++next;
        if (step == Step::Wait || render::wallClock() >= until) break;
      }
      return true;
    }
    run->loop->playFrame();
    if (!run->frontend->closeRequested()) return true;
    // The last save point: what a failure left in memory gets one more try before the end.
    bool lost = !run->saves->saveAtEnd(run->session->store());
    run->status = finish(*run, std::nullopt, lost);
    return false;
  });
  return run->status;
}

}  // namespace

int runWindow(const Options& options) {
  const std::string bench = benchMode();
  if (auto fill = referenceFill(bench)) return runReferenceBench(bench, *fill);
  const bool scripted = options.mode == Options::Mode::Script;
  const bool tail = bench == "tail";
  const bool timing = bench == "game" || tail;

  auto run = std::make_shared<Run>();
  run->options = options;
  Script& script = run->script;
  if (scripted) {
    std::string loadError;
    if (int status = loadScript(options.script, script, loadError, !options.dataDir.empty())) {
      std::cerr << loadError << '\n';
      return status;
    }
  }
  auto stages = startStages(*run, scripted, timing, tail);
  if (!scripted) return play(run, std::move(stages));

  for (Stage& stage : stages) {
    Step step;
    while ((step = stage()) == Step::Again || step == Step::Wait) {
    }
    if (step == Step::Failed) return run->status;
  }
  render::Frontend& frontend = *run->frontend;
  eng::Engine& engine = run->session->engine();
  render::FrameLoop& loop = *run->loop;
  Recorder& recorder = *run->recorder;
  const bool recording = !options.record.empty();
  ScenarioRunner::Hooks hooks;
  hooks.frame = [&] { loop.scriptedFrame(); };
  hooks.step = [&](double delta) { loop.scriptedFrame(delta); };
  hooks.screenshot = [&](const std::string& path) { return frontend.screenshot(engine, path); };
  hooks.gamepad = [&](const std::string& button) -> std::optional<std::string> {
    if (!frontend.pushPadButton(button)) return "the gamepad button could not be pushed";
    return std::nullopt;
  };
  if (recording) hooks.onSetting = [&](const std::string& line) { recorder.setting(line); };
  ScenarioRunner runner(engine, hooks, run->fps);
  SaveFailureReport saves(engine, std::cerr);
  saves.onNotice = [&](const std::string& notice) { frontend.showNotice(notice, 4); };
  if (recording) recorder.start(engine, run->session->seed(), run->fps);
  run->session->boot();
  auto failure = runner.run(script);
  // A save that failed fails the run, unless the script looked for it and the last try saved
  // what it had kept in memory.
  const bool lostAtEnd = !saves.saveAtEnd(run->session->store());
  const bool unsaved = lostAtEnd || (saves.failures() > 0 && !runner.saveFailureExpected());
  if (timing) {
    render::BenchReport& report = run->report;
    // The first frame's record is the start-up figure, not a duel frame.
    if (!report.frameMs.empty()) report.frameMs.erase(report.frameMs.begin());
    if (tail && report.frameMs.size() > benchTail())
      report.frameMs.erase(report.frameMs.begin(),
                           report.frameMs.end() - static_cast<std::ptrdiff_t>(benchTail()));
    report.renderScale = frontend.renderScale();
    render::printBenchReport(tail ? "tail" : "game", report, std::cout);
    writeBenchFrames(report);
  }
  return finish(*run, failure, unsaved);
}

#endif

}  // namespace app
