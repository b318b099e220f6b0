// Scripts, command lines and outputs that go wrong: each is refused with a message that names
// what is wrong, never run as something else, never left to hang or to pass unseen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "app/options.h"
#include "app/scenario.h"
#include "app/store_command.h"
#include "game_fixture.h"
#include "platform/store/store.h"
#include "process.h"

namespace {

using robustness::lines;
using robustness::run;
using robustness::TempDir;

// One script and what parsing it must give. The error is matched as a prefix, so a row may stop
// before the part of the message that varies.
struct ParseCase {
  const char* text;
  const char* error;  // empty: the script is accepted
};

TEST(BadScript, TimesNumbersAndMarksAreReadOneWay) {
  const std::string day = "a time is from 0 to 86400 seconds (a day), not ";
  const ParseCase cases[] = {
      // An editor's byte-order mark before the first command.
      {"\xEF\xBB\xBFwait 1\n", ""},
      {"\xEF\xBB\xBF# a comment\nwait 1\n", ""},
      {"wait 86400\n", ""},
      {"wait +2\n", ""},
      {"wait 1e18\n", "f:1: wait: "},
      {"wait 1e12\n", "f:1: wait: "},
      {"wait -1\n", "f:1: wait: "},
      {"wait nan\n", "f:1: wait: "},
      {"wait 1e400\n", "f:1: wait: "},
      {"wait soon\n", "f:1: wait takes a number of seconds"},
      {"wait-for active X 1e300\n", "f:1: wait-for: "},
      {"wait-for active X -1\n", "f:1: wait-for: "},
      {"wait-for active X nan\n", "f:1: wait-for: "},
      {"wait-for active X 2\n", ""},
      {"wait-for store Coin -5\n", ""},
      // A wait for nothing: a run would have nothing to check.
      {"wait-for\n", "f:1: missing condition"},
      {"wait-for not\n", "f:1: missing condition"},
      {"tap perfect 1e300\n", "f:1: tap perfect: "},
      {"tap wrong inf\n", "f:1: tap wrong: "},
      {"tap right 3\n", ""},
      // One integer reading for scripts and the command line.
      {"store set Coin +5\n", ""},
      {"store set Coin -3\n", ""},
      {"store set Coin +-1\n", "f:1: store key Coin takes an integer"},
      {"store set Coin 2147483648\n", "f:1: store key Coin takes an integer"},
      {"expect store Coin +-1\n", "f:1: store key Coin holds an integer"},
      // Every kind of line end; a file of no command does not pass for a run.
      {"wait 1\r\nwait x\r\n", "f:2: wait takes a number"},
      {"wait 1\rwait 2\rwait x\r", "f:3: wait takes a number"},
      {"", "f: the script has no command"},
      {"# only a comment\r\rsetup seed 3\r", "f: the script has no command"},
      // A text value a line of `store list` or of a recording could not carry back.
      {"store set Weapon \"Sword_1\tx\"\n", "f:1: a text value takes no control characters"},
      {"setup store Weapon \"a\x1b\"\nwait 1\n", "f:1: a text value takes no control"},
      // Keys of other versions, as a recording carries them.
      {"setup store Later 5\nsetup store-text Note \"a b\"\nwait 1\nexpect store Later 5\n", ""},
      {"setup store Later five\nwait 1\n",
       "f:1: setup store Later takes an integer (a text: setup"},
      {"setup store-text Coin five\nwait 1\n", "f:1: store key Coin takes an integer"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    app::Script script;
    auto e = app::parseScript(c.text, "f", script);
    if (!*c.error) {
      EXPECT_FALSE(e) << *e;
      continue;
    }
    ASSERT_TRUE(e);
    EXPECT_EQ(e->rfind(c.error, 0), 0u) << *e;
    if (std::string(c.error).ends_with(": ")) EXPECT_NE(e->find(day), std::string::npos) << *e;
  }
}

// What a whole script may ask for, and what a replay must carry: each refused with the line or
// the file it is about.
TEST(BadScript, WholeScriptsAndReplaysAreBounded) {
  TempDir dir, data;
  auto runScript = [&](const std::string& name, const std::string& text,
                       std::vector<std::string> more = {}) {
    robustness::writeBytes(dir.file(name), text);
    std::vector<std::string> args = {"--headless", "--script", dir.file(name)};
    args.insert(args.end(), more.begin(), more.end());
    return run(args);
  };
  const std::string d = data.path().string();
  // A day of frames in all, whatever the lines: at 60 frames a second 5184000 ticks are a day.
  auto r = runScript("long.scn", "setup store fresh\ntick 5184000\ntick 1\n", {"--data-dir", d});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, dir.file("long.scn") +
                       ":3: the script's frames add up to more than 86400 seconds (a day) here\n");
  r = runScript("waits.scn", "wait 86000\nstep 0.5\nwait 400\n", {"--data-dir", d});
  EXPECT_NE(r.err.find("waits.scn:3: the script's frames add up"), std::string::npos) << r.err;

  // A recording that lost its header would play on the player's own progress.
  r = runScript("cut.scn", "tick 3\npress 10 10 0.05\ntick 3\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cut.scn replays a recording (step, tick, press lines) but has no setup "
                       "store lines"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(runScript("cut.scn", "tick 3\npress 10 10 0.05\ntick 3\n", {"--data-dir", d}).status,
            0);

  // The closing check covers the whole key set: a key the run did not write fails it.
  r = runScript("stray.scn",
                "setup store fresh\nsetup store Coin 5\nsetup store-text Note hi\ntick 2\n"
                "key m\ntick 2\nexpect store Note hi\nexpect store-keys Coin Note\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(":8: expectation failed: the store also holds Mute"), std::string::npos)
      << r.err;
}

// The store tool takes no text a line of its list could not hold.
TEST(BadScript, TheStoreToolRefusesControlCharacters) {
  eng::MemoryStore store;
  std::ostringstream out, err;
  EXPECT_EQ(app::runStoreCommand({"set", "Weapon", "Sword_1\nCoin 999"}, store, out, err), 2);
  EXPECT_EQ(err.str(),
            "store: Weapon: a text value takes no control characters (line breaks, tabs)\n");
  EXPECT_EQ(store.getString("Weapon"), "");
}

// Each path goes to the real binary with a usable data folder, so the script alone can be the
// cause. Status 2 sets an unreadable script apart from one that was read and then failed, which
// ends with 1.
TEST(BadScript, OnlyARegularFileOfSaneSizeIsRead) {
  TempDir dir, data;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = dir.file("big.scn");
  robustness::writeBytes(big, "wait 1\n");
  // One byte over the limit, the smallest size that must be refused. Resizing extends the file
  // without the test having to write the megabytes itself.
  std::filesystem::resize_file(big, app::kMaxScriptBytes + 1);
  const struct {
    std::string path, why;
  } cases[] = {
      {dir.path().string(), "it is a folder, not a file"},
      {fifo, "it is not a regular file"},  // no writer: must not block
      {"/dev/zero", "it is not a regular file"},
      {big, "it is larger than 8 MB"},
      {dir.file("missing.scn"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = run({"--headless", "--script", c.path, "--data-dir", data.path().string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "relic-skirmish: cannot read script " + c.path + ": " + c.why + "\n");
  }
}

TEST(BadScript, AHeadlessScreenshotFailsInsteadOfPassing) {
  TempDir dir, data;
  const std::string script = dir.file("shot.scn");
  robustness::writeBytes(script, "wait 0.1\nscreenshot " + dir.file("x.png") + "\n");
  auto r = run({"--headless", "--script", script, "--data-dir", data.path().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, script + ":2: screenshot needs a window; this run is headless\n");
}

TEST(BadCommandLine, NegativeValuesAndTheEndOfOptions) {
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> store;  // the store command's words; empty with an error
    const char* error;
  } cases[] = {
      {{"store", "set", "Coin", "-3"}, {"set", "Coin", "-3"}, ""},
      {{"store", "set", "Coin", "-50", "--data-dir", "d"}, {"set", "Coin", "-50"}, ""},
      {{"--data-dir", "d", "store", "set", "--", "Coin", "-7"}, {"set", "Coin", "-7"}, ""},
      {{"store", "--", "set", "Weapon", "--odd"}, {"set", "Weapon", "--odd"}, ""},
      {{"--", "store", "get", "Coin"}, {"get", "Coin"}, ""},
      {{"store", "set", "Coin", "-x"}, {}, "unknown option -x"},
      {{"--", "--headless"}, {}, "unexpected argument --headless"},
      {{"--seed", "+-1"}, {}, "--seed needs a non-negative integer"},
      {{"--seed", "-1"}, {}, "--seed needs a non-negative integer"},
      // "--opt=value" reads as "--opt value", for every option that takes one.
      {{"--data-dir=d", "store", "get", "Coin"}, {"get", "Coin"}, ""},
      {{"store", "set", "Coin", "4", "--data-dir=d"}, {"set", "Coin", "4"}, ""},
      {{"--seed=3", "--fps=30", "--headless", "--script=a.scn", "--trace=-"}, {}, ""},
      {{"--seed=x"}, {}, "--seed needs a non-negative integer"},
      {{"--data-dir="}, {}, "--data-dir needs a folder"},
      {{"--headless=yes"}, {}, "--headless takes no value"},
      {{"--colour=red"}, {}, "unknown option --colour"},
      {{"store", "--", "set", "Weapon", "--odd=1"}, {"set", "Weapon", "--odd=1"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    auto r = app::parseOptions(c.args);
    EXPECT_EQ(r.error, c.error);
    if (!*c.error) EXPECT_EQ(r.options.storeArgs, c.store);
  }
  auto joined = app::parseOptions({"--seed=3", "--fps=30", "--data-dir=a=b"}).options;
  EXPECT_EQ(joined.seed, 3u);
  EXPECT_EQ(joined.fps, 30);
  EXPECT_EQ(joined.dataDir, "a=b");
  // The store tool reads the value as scripts do.
  for (const auto& [value, status, stored] :
       std::vector<std::tuple<std::string, int, int>>{{"+5", 0, 5}, {"-3", 0, -3}, {"+-1", 2, 0}}) {
    SCOPED_TRACE(value);
    eng::MemoryStore store;
    std::ostringstream out, err;
    EXPECT_EQ(app::runStoreCommand({"set", "Coin", value}, store, out, err), status);
    EXPECT_EQ(store.getInt("Coin"), stored);
  }
}

// Output that cannot be written fails the run, with a line saying so.
TEST(BadOutput, AFullOutputFailsTheRun) {
  TempDir dir, data;
  const std::string script = dir.file("ok.scn");
  robustness::writeBytes(script, "wait 0.5\n");
  const std::string d = " --data-dir " + data.path().string();
  const std::string bin = RELIC_BINARY;
  // These commands go through a shell because the redirections are part of the case. Writes to
  // /dev/full fail for lack of space, whether it is opened as the trace file or stands in for
  // standard output.
  const struct {
    std::string command;
    const char* message;
  } cases[] = {
      {bin + " --headless --script " + script + " --trace /dev/full" + d,
       "cannot write trace /dev/full"},
      {bin + " --headless --script " + script + " --trace -" + d + " >/dev/full",
       "cannot write to standard output"},
      {bin + " --headless --autoplay 1 --skill 1" + d + " >/dev/full",
       "cannot write to standard output"},
      {bin + " store list" + d + " >/dev/full", "cannot write to standard output"},
      {bin + " --help >/dev/full", "cannot write to standard output"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string err = dir.file("err");
    // Only standard error goes to a file, so the message can still be read when standard output is
    // the full device. The shell empties that file at each start, so no text is left from the case
    // before.
    int status = std::system((c.command + " 2>" + err).c_str());
    // The exit status below has a meaning only if the process ended by exiting.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    const std::string text = robustness::readBytes(err);
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

// An output pointed at what the run reads or keeps is refused before anything is written: the
// store, its log, its lock, the analytics file, the script, or the other output, by any name.
TEST(BadOutput, AnOutputOverTheStoreOrTheScriptIsRefused) {
  TempDir dir, data, other;
  const std::string d = data.path().string();
  ASSERT_EQ(run({"store", "set", "Coin", "5", "--data-dir", d}).status, 0);
  const std::string script = dir.file("ok.scn");
  robustness::writeBytes(script, "wait 0.2\n");
  robustness::writeBytes(data.file("progress.db-wal"), "");
  std::filesystem::create_symlink(data.file("progress.db"), other.file("linked.db"));
  const std::string store = data.file("progress.db");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--trace", store}, "--trace " + store + " would write over the progress store " + store},
      {{"--record", other.file("linked.db")}, "would write over the progress store " + store},
      {{"--trace", data.file("progress.db-wal")}, "the progress store's log"},
      {{"--trace", data.file("progress.lock")}, "the progress store's lock"},
      {{"--trace", data.file("analytics.jsonl")}, "the analytics file"},
      {{"--record", script}, "--record " + script + " would write over the script " + script},
      {{"--record", dir.file("x.scn"), "--trace", dir.path().string() + "/./x.scn"},
       "is the file --trace writes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"--headless", "--script", script, "--data-dir", d};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(robustness::readBytes(script), "wait 0.2\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.scn")));
  }
  EXPECT_EQ(run({"store", "get", "Coin", "--data-dir", d}).out, "5\n");
}

}  // namespace

namespace {

// The conditions a bug report needs, on the real game: each says what it found when it fails.
TEST(ScriptConditions, CameraObjectAndTimeScaleWithinATolerance) {
  // All cases share this one booted game, and the expected positions are taken once before the
  // loop, so the camera has to stay where it is while they run.
  testing_support::GameFixture f;
  f.boot();
  eng::SceneObject* camera = f.scene().findWithTag("MainCamera");
  ASSERT_NE(camera, nullptr);
  const eng::Vec3 p = camera->transform().position();
  // A point 10 units along the view must count as the target within 0.01, while the same point
  // raised by 3 must miss a tolerance of 0.5.
  const eng::Vec3 ahead = p + camera->transform().forward() * 10.0f;
  // The same number format serves the script lines and the expected messages. The case with
  // tolerance 0 holds only if the printed position reads back as exactly the same value and an
  // exact match counts as within.
  auto text = [](eng::Vec3 v) {
    return app::numberText(v.x) + " " + app::numberText(v.y) + " " + app::numberText(v.z);
  };
  const struct {
    std::string line;
    std::string error;  // empty: holds
  } cases[] = {
      {"expect camera-position " + text(p) + " 0.001", ""},
      {"expect camera-position 0 0 0 0.5", "expectation failed: the camera is at " + text(p)},
      {"expect camera-target " + text(ahead) + " 0.01", ""},
      {"expect not camera-target " + text(ahead + eng::Vec3(0, 3, 0)) + " 0.5", ""},
      {"expect position \"Main Camera\" " + text(p) + " 0", ""},
      {"expect position \"Main Camera\" 1 2 3 0.1",
       "expectation failed: Main Camera is at " + text(p)},
      {"expect position NoSuchThing 1 2 3 0.1", "expectation failed: NoSuchThing is not active"},
      {"expect time-scale 1", ""},
      {"expect time-scale 0.5", "expectation failed: the time scale is 1"},
      {"expect analytics-check available", ""},
      {"expect camera-position 1 2 3", "condition camera-position takes 4 arguments"},
      {"expect position X a 2 3 0.1", "position takes numbers, not a"},
      {"expect camera-target 1 2 3 -1", "camera-target: the tolerance is not negative"},
      {"wait-for time-scale 1 2", ""},
  };
  // The availability condition needs a finished check; without this wait its result would depend
  // on timing.
  f.engine.analytics.waitForPendingChecks();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto r = f.run(c.line);
    if (c.error.empty()) {
      EXPECT_TRUE(r) << r.message();
    } else {
      ASSERT_FALSE(r);
      // Each case is a script of its own with a single line, hence the fixed "inline:1: " in
      // front; the table holds only what follows it.
      EXPECT_EQ(std::string(r.message()), "inline:1: " + c.error);
    }
  }
}

}  // namespace
