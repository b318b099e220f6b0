// The scheduler and sequences, driven by the real frame loop.
#include <gtest/gtest.h>

#include "engine_fixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {

// Records the frame of every event it sees.
class Recorder : public Behaviour {
 public:
  std::vector<std::pair<std::string, int64_t>> seen;
  // Must be set before start runs, as start is the one place that reads it. Left empty, the
  // recorder starts no sequence.
  std::function<Sequence(Recorder&)> sequence;
  void mark(const std::string& what) { seen.emplace_back(what, time().frameCount()); }
  // invoke and invokeRepeating find their target by name, so a method has to be exposed before it
  // can be scheduled.
  Recorder() {
    expose("Tick", &Recorder::Tick);
    expose("Other", &Recorder::Other);
  }
  void Tick() { mark("Tick"); }
  void Other() { mark("Other"); }
  void start() override {
    if (sequence) startSequence(sequence(*this));
  }
  // Returns the frame of the earliest mark with this name, or -1 if there is none, which cannot be
  // mistaken for a frame the tests expect.
  int64_t firstFrame(const std::string& what) const {
    for (auto& [w, f] : seen)
      if (w == what) return f;
    return -1;
  }
};

Recorder* addRecorder(Scene& s, const std::string& name = "R") {
  return &s.create(name).add<Recorder>();
}

}  // namespace

TEST(Scheduler, DelayedCallsAndGameTimeWaitsStretchWithTimeScaleRealTimeWaitsDoNot) {
  EngineFixture f;
  Recorder* r = nullptr;
  f.boot([&](Scene& s) {
    r = addRecorder(s);
    r->sequence = [](Recorder& self) -> Sequence {
      co_await waitGameTime(1.0);
      self.mark("game");
    };
  });
  // Created after boot, so it starts in frame 1 and not as the scene goes live. That leaves time
  // to assign its sequence first.
  auto* realOne = &f.scene().create("Real").add<Recorder>();
  realOne->sequence = [](Recorder& self) -> Sequence {
    co_await waitRealtime(1.0);
    self.mark("real");
  };
  f.clock().setTimeScale(0.1f);
  f.frames(1);  // starts: the waits and the call begin in frame 1
  r->invoke("Tick", 1.0f);
  f.seconds(11);
  // Frame 1 + 60 frames of real time; frame 1 + 600 frames of game time at a tenth of the speed.
  EXPECT_EQ(realOne->firstFrame("real"), 61);
  // At a tenth of the speed a frame holds 1/600 s of game time, so 1.0 s takes 600 frames. The
  // tolerance of one frame covers rounding and the slightly different starting points of the wait
  // and the call.
  EXPECT_NEAR(static_cast<double>(r->firstFrame("game")), 601, 1);
  EXPECT_NEAR(static_cast<double>(r->firstFrame("Tick")), 601, 1);
}

TEST(Scheduler, DelayOfTwoSecondsEndsInFrameOneHundredTwenty) {
  EngineFixture f;
  Recorder* r = nullptr;
  f.boot([&](Scene& s) { r = addRecorder(s); });
  r->invoke("Tick", 2.0f);  // at game time 0, before frame 1
  f.seconds(3);
  // 2.0 s at 60 frames a second is 120 frames. The call runs in the frame whose time reaches it,
  // not in the one after.
  EXPECT_EQ(r->firstFrame("Tick"), 120);
}

TEST(Scheduler, TiesRunFirstInFirstOutAndRepeatingCallsTickOnTime) {
  EngineFixture f;
  Recorder* r = nullptr;
  f.boot([&](Scene& s) { r = addRecorder(s); });
  r->invoke("Other", 0.5f);
  r->invoke("Tick", 0.5f);
  f.seconds(1);
  ASSERT_EQ(r->seen.size(), 2u);
  EXPECT_EQ(r->seen[0].first, "Other");
  EXPECT_EQ(r->seen[1].first, "Tick");

  r->seen.clear();
  r->invokeRepeating("Tick", 0.1f, 0.1f);
  f.seconds(0.55);
  std::vector<int64_t> frames;
  // One second has already passed, so 60 is taken off to count from the moment of scheduling. An
  // interval of 0.1 s is 6 frames, and 0.55 s is 33 frames, which holds ticks at 6 to 30 but not
  // the one at 36.
  for (auto& [w, fr] : r->seen) frames.push_back(fr - 60);
  EXPECT_EQ(frames, (std::vector<int64_t>{6, 12, 18, 24, 30}));
  r->cancelInvokes();
  f.seconds(1);
  EXPECT_EQ(r->seen.size(), 5u);
}

TEST(Scheduler, UnloadedSceneNeverRunsItsCallsOrSequencesAgain) {
  EngineFixture f;
  // Static, so the sequence can count without capturing and the count can still be read once the
  // scene and its recorder are gone. It is reset by hand because a static keeps its value if the
  // test runs again in the same process.
  static int ran = 0;
  ran = 0;
  f.engine.runtime.scenes.add("Other", [](Scene& s) { s.create("Empty"); });
  f.boot([&](Scene& s) {
    Recorder* r = addRecorder(s);
    r->sequence = [](Recorder&) -> Sequence {
      for (;;) {
        co_await nextFrame();
        ++ran;
      }
    };
    r->invoke("Tick", 1.0f);
    r->invokeRepeating("Other", 0.0f, 0.1f);
  });
  f.frames(3);
  int before = ran;
  EXPECT_GT(before, 0);
  f.engine.runtime.scenes.loadAsync("Other");
  f.frames(1);
  EXPECT_EQ(f.scene().name(), "Other");
  EXPECT_EQ(f.engine.runtime.scheduler.pendingCalls(), 0u);
  EXPECT_EQ(f.engine.runtime.scheduler.suspendedSequences(), 0u);
  f.seconds(2);
  EXPECT_LE(ran, before + 1);  // at most the resume of the frame that asked for the load
}

TEST(Scheduler, DestroyedObjectTakesItsSequencesAndCallsWithIt) {
  EngineFixture f;
  static int ticks = 0;
  ticks = 0;
  struct Ticker : Behaviour {
    Ticker() { expose("Tick", &Ticker::Tick); }
    void Tick() { ++ticks; }
  };
  Ticker* t = nullptr;
  f.boot([&](Scene& s) { t = &s.create("T").add<Ticker>(); });
  // The interval is one frame long, so a call that survived the destruction would show up in the
  // count straight away.
  t->invokeRepeating("Tick", 0, 1.0f / 60);
  f.frames(5);
  int seen = ticks;
  t->object().destroy();
  f.frames(5);
  // One more tick is allowed because destroy takes effect at the end of the frame.
  EXPECT_LE(ticks, seen + 1);
  EXPECT_EQ(f.engine.runtime.scheduler.pendingCalls(), 0u);
}

TEST(Scheduler, UntilWaitsForItsConditionAndRunawayCallsWaitForTheNextFrame) {
  EngineFixture f;
  static bool flag = false;
  static int64_t doneAt = -1;
  flag = false;
  doneAt = -1;
  struct Selfish : Behaviour {
    int calls = 0;
    Selfish() { expose("Again", &Selfish::Again); }
    // Schedules itself again with no delay. Were such a call run in the same pass, the frame would
    // never finish.
    void Again() {
      ++calls;
      invoke("Again", 0);
    }
    void start() override {
      // The lambda is a temporary that is gone once this statement ends, while its coroutine lives
      // on. It must therefore capture nothing, which is why flag and doneAt are static.
      startSequence([]() -> Sequence {
        co_await until([] { return flag; });
        doneAt = time().frameCount();
      }());
    }
  };
  Selfish* s = nullptr;
  f.boot([&](Scene& sc) { s = &sc.create("S").add<Selfish>(); });
  s->invoke("Again", 0);
  f.frames(10);
  EXPECT_EQ(s->calls, 10);  // once a frame, never a loop within one frame
  flag = true;
  f.frames(1);
  // The flag was raised after frame 10, so the condition is first seen true in frame 11.
  EXPECT_EQ(doneAt, 11);
}
