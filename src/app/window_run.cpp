#include "app/window_run.h"

#include <iostream>

#ifdef RELIC_HAVE_WINDOW
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/game_probe.h"
#include "app/page_status.h"
#include "app/recorder.h"
#include "app/save_report.h"
#include "app/scenario.h"
#include "app/session.h"
#include "app/trace.h"
#include "data/keys.h"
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

}  // namespace

int runWindow(const Options& options) {
  const std::string bench = benchMode();
  if (auto fill = referenceFill(bench)) return runReferenceBench(bench, *fill);
  const bool scripted = options.mode == Options::Mode::Script;
  const bool tail = bench == "tail";
  const bool timing = bench == "game" || tail;

  Script script;
  if (scripted) {
    std::string loadError;
    if (int status = loadScript(options.script, script, loadError, !options.dataDir.empty())) {
      std::cerr << loadError << '\n';
      return status;
    }
  }

  // The window first: without a display nothing else is touched.
  render::FrontendConfig fc;
  fc.fullscreen = options.fullscreen;
  fc.vsync = !timing;
  fc.playerInput = !scripted;
  fc.pauseOnFocusLoss = !scripted;
  fc.pauseWhenHidden = !scripted && render::page::inPage();
  std::string error;
  auto frontend = render::Frontend::open(fc, error);
  if (!frontend) {
    std::cerr << "relic-skirmish: " << error << '\n';
    return 1;
  }

  // A scripted run repeats like a headless one: the same default seed, the same fixed step.
  Options o = options;
  if (scripted && !o.seed && !script.setup.seed) o.seed = 1;
  // In a page every landed write is copied to the browser's storage at once.
  std::function<void()> afterCommit;
  if (render::page::inPage()) afterCommit = render::page::persist;
  auto session = Session::open(o, false, error, afterCommit, scripted ? &script.setup : nullptr);
  if (!session) {
    std::cerr << "relic-skirmish: " << error << '\n';
    // A second copy, a data folder that cannot be used: the player sees why the game stops. A
    // scripted run has nobody to close the dialog.
    if (!scripted) frontend->showFatalError(error);
    return 1;
  }
  eng::Engine& engine = session->engine();
  frontend->setRenderScale(renderScaleFor(options, session->store()));
  const int fps = options.fpsGiven || !script.setup.fps ? options.fps : *script.setup.fps;

  render::LoopConfig lc;
  lc.fps = fps;
  lc.paced = !timing && !render::hostPacesFrames();
  auto loop = std::make_unique<render::FrameLoop>(*frontend, engine, lc);
  loop->needleSweeping = [] {
    auto bar = probe::raisedBar();
    return bar && bar->moving;
  };
  render::BenchReport report;
  if (timing)
    loop->onFrameTimed = [&](double ms) {
      if (report.firstFrameEpochNs == 0 || tail || probe::raisedBar()) report.frame(ms);
    };

  // The trace, whether the game is played by hand or by a script.
  auto traceOut = std::make_unique<TraceOutput>();
  if (!traceOut->open(options.trace, error)) {
    std::cerr << error << '\n';
    return 1;
  }
  std::unique_ptr<TraceWriter> trace;
  if (traceOut->stream()) trace = std::make_unique<TraceWriter>(engine, *traceOut->stream());
  auto recorder = std::make_unique<Recorder>();
  const bool recording = !options.record.empty();
  if (recording && !recorder->open(options.record, error)) {
    std::cerr << error << '\n';
    return 1;
  }
  if (recording) {
    Recorder* r = recorder.get();
    loop->beforeEngineFrame = [r] { r->beforeFrame(); };
    loop->afterEngineFrame = [r](double delta, bool fixed) { r->afterFrame(delta, fixed); };
  }
  // Ends the run: the trace's last record, the recording's expect lines, and every output
  // checked.
  auto finish = [](std::unique_ptr<TraceWriter>& trace, TraceOutput& traceOut, Recorder& recorder,
                   const std::optional<std::string>& failure, bool failed) {
    if (trace) trace->writeEnd();
    trace.reset();
    std::string traceError, recordError;
    const bool traceWritten = traceOut.finish(traceError);
    recorder.finish(failure);
    const bool recorded = recorder.close(recordError);
    if (failure) std::cerr << *failure << '\n';
    if (!traceWritten) std::cerr << traceError << '\n';
    if (!recorded) std::cerr << recordError << '\n';
    return failed || failure || !traceWritten || !recorded ? 1 : 0;
  };

  if (!scripted) {
    // The player watches the ads: each stays up until closed or skipped on screen.
    engine.ads.settings.interactive = true;
    engine.ads.settings.adSeconds = 5;
    // The start-up check arrives at a frame's start, so a recording can say which.
    engine.analytics.settings.arrival = eng::CheckArrival::AtFrameStart;
    // The run owns what the frames use: a page keeps calling the frame after this returns.
    // Released in the reverse order: the report first, the window last.
    struct Play {
      std::unique_ptr<render::Frontend> frontend;
      std::unique_ptr<Session> session;
      std::unique_ptr<render::FrameLoop> loop;
      std::unique_ptr<SaveFailureReport> saves;
      std::unique_ptr<TraceOutput> traceOut;
      std::unique_ptr<TraceWriter> trace;
      std::unique_ptr<Recorder> recorder;
      int status = 0;
    };
    auto play = std::make_shared<Play>();
    play->frontend = std::move(frontend);
    play->session = std::move(session);
    play->loop = std::move(loop);
    play->saves = std::make_unique<SaveFailureReport>(engine, std::cerr);
    play->traceOut = std::move(traceOut);
    play->trace = std::move(trace);
    play->recorder = std::move(recorder);
    if (recording) play->recorder->start(engine, play->session->seed(), fps);
    render::Frontend* shown = play->frontend.get();
    play->saves->onNotice = [shown](const std::string& notice) { shown->showNotice(notice, 4); };
    if (render::page::inPage()) {
      play->loop->onFrameTimed = [](double ms) { pageFrameDone(ms); };
      showToPage(engine, play->session->store(), *shown,
                 recording ? play->recorder.get() : nullptr);
    }
    play->session->boot();
    render::runMainLoop([play, finish] {
      play->loop->playFrame();
      if (!play->frontend->closeRequested()) return true;
      // The last save point: what a failure left in memory gets one more try before the end.
      bool lost = !play->saves->saveAtEnd(play->session->store());
      play->status = finish(play->trace, *play->traceOut, *play->recorder, std::nullopt, lost);
      return false;
    });
    return play->status;
  }

  ScenarioRunner::Hooks hooks;
  hooks.frame = [&] { loop->scriptedFrame(); };
  hooks.step = [&](double delta) { loop->scriptedFrame(delta); };
  hooks.screenshot = [&](const std::string& path) { return frontend->screenshot(engine, path); };
  hooks.gamepad = [&](const std::string& button) -> std::optional<std::string> {
    if (!frontend->pushPadButton(button)) return "the gamepad button could not be pushed";
    return std::nullopt;
  };
  if (recording) hooks.onSetting = [&](const std::string& line) { recorder->setting(line); };
  ScenarioRunner runner(engine, hooks, fps);
  SaveFailureReport saves(engine, std::cerr);
  saves.onNotice = [&](const std::string& notice) { frontend->showNotice(notice, 4); };
  if (recording) recorder->start(engine, session->seed(), fps);
  session->boot();
  auto failure = runner.run(script);
  // A save that failed fails the run, unless the script looked for it and the last try saved
  // what it had kept in memory.
  const bool lostAtEnd = !saves.saveAtEnd(session->store());
  const bool unsaved = lostAtEnd || (saves.failures() > 0 && !runner.saveFailureExpected());
  if (timing) {
    // The first frame's record is the start-up figure, not a duel frame.
    if (!report.frameMs.empty()) report.frameMs.erase(report.frameMs.begin());
    if (tail && report.frameMs.size() > benchTail())
      report.frameMs.erase(report.frameMs.begin(),
                           report.frameMs.end() - static_cast<std::ptrdiff_t>(benchTail()));
    report.renderScale = frontend->renderScale();
    render::printBenchReport(tail ? "tail" : "game", report, std::cout);
    writeBenchFrames(report);
  }
  return finish(trace, *traceOut, *recorder, failure, unsaved);
}

#endif

}  // namespace app
