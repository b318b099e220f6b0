/*
 * Runs a bot through a requested number of levels on a session's store, printing a line as each
 * level ends and a summary after the last. The session comes first, then the optional trace writer
 * and the bot, both attached to its engine before boot. Each level's result feeds its progress
 * line, while the bot's totals feed the summary. A stalled level ends the loop early but still
 * reaches the trace ending and the reports, with exit status 1.
 */
#include "app/autoplay.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/autoplay_report.h"
#include "app/session.h"
#include "app/trace.h"
#include "data/keys.h"

namespace app {

BotSettings botSettings(const Options& options) {
  BotSettings s;
  s.skill = options.skill;
  // Without a seed option the bot gets seed 1, so such runs all share one seed.
  s.seed = options.seed.value_or(1);
  s.fps = options.fps;
  return s;
}

int runAutoplay(const Options& options, std::ostream& out, std::ostream& err,
                const std::function<void(eng::ProgressStore&)>& afterFrame) {
  std::string error;
  auto session = Session::open(options, true, error);
  if (!session) {
    err << "relic-skirmish: " << error << '\n';
    return 1;
  }
  eng::ProgressStore& store = session->store();
  // Declared before the writer so that it is destroyed after it, because the writer may be using
  // this file's stream.
  TraceOutput traceFile;
  std::unique_ptr<TraceWriter> trace;
  if (!options.trace.empty()) {
    // A trace path of "-" keeps this default, which mixes the trace with the progress lines on the
    // same stream.
    std::ostream* traceOut = &out;
    if (options.trace != "-") {
      if (!traceFile.open(options.trace, error)) {
        err << error << '\n';
        return 1;
      }
      traceOut = traceFile.stream();
    }
    trace = std::make_unique<TraceWriter>(session->engine(), *traceOut);
  }
  Autoplayer bot(session->engine(), botSettings(options));
  if (afterFrame) bot.afterFrame = [&] { afterFrame(store); };
  session->boot();

  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  // Memory after the first 100 and 1000 levels and at the end: a leak shows as growth between
  // them (the store's log reaches its checkpoint size once, after about 250 levels, which takes
  // the resident set up a step).
  std::string memory;
  int status = 0;
  char line[256];
  for (int i = 0; i < options.autoplayLevels; ++i) {
    auto r = bot.playLevel();
    if (!r) {
      err << "relic-skirmish: autoplay stopped: " << bot.fault() << '\n';
      status = 1;
      break;
    }
    // A level that is both boss and shop is labelled boss. Text beyond the 256-byte buffer is cut,
    // including the final newline.
    std::snprintf(line, sizeof line, "%5ld  level %-5d %-6s %-4s %s coins %-7d %s\n", r->played,
                  r->level, tierName(r->tier),
                  r->boss   ? "boss"
                  : r->shop ? "shop"
                            : "",
                  r->won ? "won " : "lost", r->coins, r->weapon.c_str());
    out << line << std::flush;
    if (r->played == 100 || r->played == 1000) {
      memory += "after level " + std::to_string(r->played) + ": " + memoryText() + "; ";
    }
  }
  // The time is taken before the trace is closed, so it covers the levels and their printing but
  // neither boot nor the trace's ending.
  const double wall = std::chrono::duration<double>(Clock::now() - started).count();
  if (trace) trace->writeEnd();
  // The writer has to go before finish is called on the file it writes to. A failure there changes
  // the status, but the summary is still printed.
  trace.reset();
  if (!traceFile.finish(error)) {
    err << error << '\n';
    status = 1;
  }
  writeSummary(out, bot.totals(), wall, options.fps);
  if (!memory.empty()) {
    out << "memory " << memory << "at the end: " << memoryText() << '\n';
  }
  out << "store: lvl " << store.getInt(data::key::lvl) << ", lvl_fake "
      << store.getInt(data::key::lvl_fake) << ", lvl_counter "
      << store.getInt(data::key::lvl_counter) << ", Coin " << store.getInt(data::key::Coin)
      << ", Weapon " << store.getString(data::key::Weapon) << '\n'
      << std::flush;
  return status;
}

int runAutoplay(const Options& options) { return runAutoplay(options, std::cout, std::cerr); }

}  // namespace app
