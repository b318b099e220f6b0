// The cue hook: what reaches the listeners and the journal, the coin throttle, the mute flag.
#include <gtest/gtest.h>

#include "engine_fixture.h"

using namespace eng;
using testing_support::EngineFixture;

namespace {

struct Heard {
  std::vector<Json> records;
  std::vector<CueEvent> events;
};

void listen(EngineFixture& f, Heard& h) {
  f.engine.runtime.journal.subscribe([&h](const std::string& type, const Json& j) {
    if (type == "sound") h.records.push_back(j);
  });
  f.engine.runtime.cues.subscribe([&h](const CueEvent& e) { h.events.push_back(e); });
}

}  // namespace

TEST(Cue, EveryCueHasANameThatReadsBack) {
  for (int i = 0; i < static_cast<int>(Cue::Count); ++i) {
    Cue c = static_cast<Cue>(i);
    ASSERT_NE(cueName(c), "unknown") << i;
    EXPECT_EQ(cueFromName(cueName(c)), c) << cueName(c);
  }
  EXPECT_FALSE(cueFromName("no-such-cue"));
}

TEST(Cue, RaisedCueReachesListenersAndJournalWithItsFrame) {
  EngineFixture f;
  Heard h;
  listen(f, h);
  f.boot([](Scene&) {});
  f.frames(3);
  EXPECT_TRUE(cue(Cue::Hit, 2.0f, Vec3{1, 2, 3}));
  ASSERT_EQ(h.records.size(), 1u);
  EXPECT_EQ(h.records[0], Json({{"name", "hit"}}));
  ASSERT_EQ(h.events.size(), 1u);
  EXPECT_EQ(h.events[0].cue, Cue::Hit);
  EXPECT_EQ(h.events[0].frame, 3);
  EXPECT_FLOAT_EQ(h.events[0].strength, 1.0f);  // kept within 0 to 1
  ASSERT_TRUE(h.events[0].position);
  EXPECT_EQ(h.events[0].position->y, 2.0f);
}

TEST(Cue, CoinTicksAreThrottledInGameTimeOtherCuesAreNot) {
  EngineFixture f;
  Heard h;
  listen(f, h);
  f.boot([](Scene&) {});
  // A coin a frame for one second at 60 frames a second: one tick per 0.05 s (every third
  // frame), 20 in all.
  int played = 0;
  for (int i = 0; i < 60; ++i) {
    played += cue(Cue::Coin);
    cue(Cue::Click);
    f.frames(1);
  }
  EXPECT_EQ(played, 20);
  int coins = 0, clicks = 0;
  for (auto& r : h.records) (r["name"] == "coin" ? coins : clicks)++;
  EXPECT_EQ(coins, 20);
  EXPECT_EQ(clicks, 60);

  // In slow motion the same frames hold less game time, so fewer ticks pass.
  f.clock().setTimeScale(0.5f);
  f.frames(3);
  played = 0;
  for (int i = 0; i < 60; ++i) {
    played += cue(Cue::Coin);
    f.frames(1);
  }
  EXPECT_EQ(played, 10);
}

TEST(Cue, MutedCuesAreStillRecordedAndSaySo) {
  EngineFixture f;
  Heard h;
  listen(f, h);
  f.boot([](Scene&) {});
  CueHub& hub = f.engine.runtime.cues;
  hub.setMuted(true);
  cue(Cue::Win);
  hub.setMuted(false);
  cue(Cue::Win);
  hub.setMutedForRun(true);
  EXPECT_TRUE(hub.muted());
  EXPECT_FALSE(hub.switchMuted());
  cue(Cue::Lose);
  ASSERT_EQ(h.records.size(), 3u);
  EXPECT_EQ(h.records[0], Json({{"name", "win"}, {"muted", true}}));
  EXPECT_EQ(h.records[1], Json({{"name", "win"}}));
  EXPECT_TRUE(h.events[2].muted);
}

TEST(Cue, WithNoEngineRunningRaisingDoesNothing) { EXPECT_FALSE(cue(Cue::Hit)); }
