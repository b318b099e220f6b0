// One frame of the scheduler with many pending delayed calls and suspended sequences, most of
// them not yet due: the cost of the bookkeeping a frame pays for waiting work.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

namespace {

struct Ticker : eng::Behaviour {
  Ticker() { expose("Tick", &Ticker::Tick); }
  void Tick() { ++ticks; }
  int ticks = 0;
};

eng::Sequence waiter(int i) {
  for (;;) {
    // Spread over ten seconds, so that a frame resumes a few and leaves the rest waiting.
    co_await eng::waitRealtime(1.0 + (i % 600) / 60.0);
  }
}

void BM_SchedulerFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  eng::MemoryStore store;
  eng::Engine engine(store);
  Ticker* t = nullptr;
  engine.runtime.scenes.add("Bench", [&](eng::Scene& s) { t = &s.create("T").add<Ticker>(); });
  engine.boot("Bench");
  for (int i = 0; i < n; ++i) {
    t->invokeRepeating("Tick", 1.0f + (i % 600) / 60.0f, 10.0f);
    t->startSequence(waiter(i));
  }
  for (auto _ : state) {
    engine.runtime.clock.advanceFixed(1.0 / 60);
    engine.runtime.scheduler.runDueCalls(engine.runtime.clock.gameTime());
    engine.runtime.scheduler.resumeSequences(engine.runtime.clock.realTime(),
                                             engine.runtime.clock.gameTime());
  }
  state.counters["pendingCalls"] = static_cast<double>(engine.runtime.scheduler.pendingCalls());
  state.counters["suspended"] = static_cast<double>(engine.runtime.scheduler.suspendedSequences());
}
BENCHMARK(BM_SchedulerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
