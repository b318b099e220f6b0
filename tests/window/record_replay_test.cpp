// A game played by hand in a real window under Xvfb (clicks and key presses sent through the X
// server at uneven moments, and one frame held long by stopping the process), recorded with
// --record, then replayed headless: the replay gives the live run's trace line for line and
// ends with the live run's store.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace {

namespace fs = std::filesystem;

bool have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

int shell(const std::string& command) {
  int rc = std::system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(RecordReplay, APlayedWindowRunReplaysHeadlessToTheSameTraceAndStore) {
  if (!have("xvfb-run") || !have("xdotool"))
    GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/install-deps.sh --test)";
  char pattern[] = "/tmp/relic-record-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const std::string bin = RELIC_BINARY, d = dir.string();

  // The player: a click on the start button, taps at uneven moments, the game stopped for
  // 0.4 s (a frame far longer than the loop's cap), the mute key, and the window closed.
  // Presses that reach the game before one frame count as one, so each tap waits until the
  // recording shows the last one taken by a frame: on a loaded machine a frame may outlast
  // the shortest gap.
  std::ofstream(dir / "play.sh")
      << "set -u\n"
         "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" \""
      << bin << "\" --data-dir '" << d << "/data' --record '" << d << "/run.scn' --trace '" << d
      << "/live.jsonl' 2>'" << d
      << "/err.txt' &\n"
         "game=$!\n"
         "lines() { n=$(grep -c \"^$1 \" '"
      << d
      << "/run.scn' 2>/dev/null); echo \"${n:-0}\"; }\n"
         // Waits (30 s at most) until the recording holds $2 lines starting with $1.
         "until_recorded() {\n"
         "  for i in $(seq 600); do [ \"$(lines \"$1\")\" -ge \"$2\" ] && return; sleep 0.05; "
         "done\n"
         "}\n"
         "w=$(xdotool search --sync --name 'Relic Skirmish' | head -n1)\n"
         // The start button is pressed once the game has run its first frames, however
         // slowly a loaded machine starts it.
         "until_recorded step 40\n"
         "sleep 0.6\n"
         "xdotool mousemove --window \"$w\" 360 940 click 1\n"
         "taps=1; until_recorded press $taps\n"
         "tap() { sleep $1; xdotool key space; taps=$((taps + 1)); until_recorded press $taps; }\n"
         "for s in 2.9 0.37 0.61 0.23 0.83; do tap $s; done\n"
         "kill -STOP $game; sleep 0.4; kill -CONT $game\n"
         "sleep 0.3; xdotool key m\n"
         "for s in 0.5 0.29 1.1 0.7 0.45 1.3 0.17; do tap $s; done\n"
         "sleep 2.5\n"
         "kill -TERM $game\n"
         "wait $game\n";
  ASSERT_EQ(shell("xvfb-run -a -s '-screen 0 720x1280x24' bash '" + d + "/play.sh'"), 0)
      << slurp(dir / "err.txt");

  const std::string recording = slurp(dir / "run.scn");
  const auto lines = linesOf(recording);
  int steps = 0, presses = 0, capped = 0;
  std::vector<std::string> distinct;
  for (const std::string& l : lines) {
    if (l.starts_with("press ")) ++presses;
    if (!l.starts_with("step ")) continue;
    ++steps;
    capped += l == "step 0.1";
    if (std::find(distinct.begin(), distinct.end(), l) == distinct.end()) distinct.push_back(l);
  }
  EXPECT_GT(steps, 50) << "the frames' steps are recorded one by one";
  EXPECT_GT(distinct.size(), 20u) << "real frame times vary";
  EXPECT_GE(capped, 1) << "the held frame is there, at the loop's cap";
  EXPECT_EQ(presses, 13) << recording;
  EXPECT_NE(recording.find("\nkey m\n"), std::string::npos) << "the mute key is recorded";

  // The replay, on no data folder of its own: it starts from the recorded store.
  ASSERT_EQ(shell("'" + bin + "' --headless --script '" + d + "/run.scn' --trace '" + d +
                  "/replay.jsonl' 2>'" + d + "/replay-err.txt'"),
            0)
      << slurp(dir / "replay-err.txt");
  const auto live = linesOf(slurp(dir / "live.jsonl"));
  const auto replay = linesOf(slurp(dir / "replay.jsonl"));
  // However the taps fell (a level can be lost in two bars), the live run judged a bar and ended.
  ASSERT_NE(slurp(dir / "live.jsonl").find("\"type\":\"judge\""), std::string::npos);
  ASSERT_FALSE(live.empty());
  ASSERT_NE(live.back().find("\"type\":\"end\""), std::string::npos);
  EXPECT_EQ(replay, live);

  // The store the live run left in its folder is the one the replay's trace ends with.
  ASSERT_EQ(shell("'" + bin + "' store list --data-dir '" + d + "/data' >'" + d + "/store.txt'"),
            0);
  const eng::Json end = eng::Json::parse(replay.back());
  ASSERT_EQ(end["type"], "end");
  std::string listed;
  for (auto& [key, value] : end["store"].items())
    listed += key + " " + (value.is_string() ? value.get<std::string>() : value.dump()) + "\n";
  EXPECT_EQ(slurp(dir / "store.txt"), listed);
  int judged = 0;
  for (const std::string& l : live) judged += l.find("\"type\":\"judge\"") != std::string::npos;
  EXPECT_GT(judged, 0) << "the taps reached the duel";

  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
