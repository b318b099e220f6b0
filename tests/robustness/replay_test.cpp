// Recorded runs replayed: a loss, a shop purchase and a boss win, each recorded from its
// scenario and replayed headless from the recording alone, end where the live run ended, with
// the same trace; a replay that goes another way fails at the line where it does; a run that
// fails keeps its recording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"

namespace {

using robustness::lines;
using robustness::readBytes;
using robustness::run;
using robustness::TempDir;
using robustness::writeBytes;

std::string scenario(const std::string& name) {
  return std::string(RELIC_SOURCE_DIR) + "/tests/scenarios/" + name;
}

TEST(Replay, RecordedRunsEndWhereTheLiveRunEnded) {
  for (const char* name :
       {"wrong_defence_loses.scn", "shop_purchase_then_sold_out.scn", "boss_win.scn"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    auto live = run({"--headless", "--script", scenario(name), "--data-dir", dir.file("data"),
                     "--record", dir.file("run.scn"), "--trace", dir.file("live.jsonl")});
    ASSERT_EQ(live.status, 0) << live.err;
    const std::string recording = readBytes(dir.file("run.scn"));
    EXPECT_NE(recording.find("\nsetup store fresh\n"), std::string::npos);
    EXPECT_NE(recording.find("\nexpect store lvl_counter "), std::string::npos);

    auto replay =
        run({"--headless", "--script", dir.file("run.scn"), "--trace", dir.file("replay.jsonl")});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(lines(readBytes(dir.file("replay.jsonl"))), lines(readBytes(dir.file("live.jsonl"))));

    // Without its first press (the start button) the run goes another way: the replay fails
    // at a line of the recording.
    std::string other = recording;
    const size_t press = other.find("\npress ");
    ASSERT_NE(press, std::string::npos);
    other.erase(press + 1, other.find('\n', press + 1) - press);
    writeBytes(dir.file("other.scn"), other);
    auto diverged = run({"--headless", "--script", dir.file("other.scn")});
    EXPECT_EQ(diverged.status, 1);
    EXPECT_EQ(diverged.err.rfind(dir.file("other.scn") + ":", 0), 0u) << diverged.err;
  }
}

TEST(Replay, ARunThatFailsKeepsItsRecordingAndItReplaysToWhereItStopped) {
  TempDir dir;
  auto live =
      run({"--headless", "--script", scenario("bad_timed_out.scn"), "--data-dir", dir.file("data"),
           "--record", dir.file("run.scn"), "--trace", dir.file("live.jsonl")});
  ASSERT_EQ(live.status, 1);
  const std::string recording = readBytes(dir.file("run.scn"));
  EXPECT_NE(recording.find("# The recorded run stopped here: " + scenario("bad_timed_out.scn") +
                           ":5: timed out"),
            std::string::npos)
      << recording;
  auto replay =
      run({"--headless", "--script", dir.file("run.scn"), "--trace", dir.file("replay.jsonl")});
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(lines(readBytes(dir.file("replay.jsonl"))), lines(readBytes(dir.file("live.jsonl"))));
}

TEST(Replay, ARecordingThatCannotBeWrittenFailsTheRun) {
  TempDir dir;
  auto r = run({"--headless", "--script", scenario("first_level_won.scn"), "--data-dir",
                dir.file("data"), "--record", "/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write the recording /dev/full"), std::string::npos) << r.err;
}

}  // namespace
