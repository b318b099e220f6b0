// The store tool as a user runs it: separate processes on one data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

struct ToolRun {
  int status;
  std::string out;
};

// Runs the built binary through the shell with its standard error dropped. A status of -1 means
// the pipe could not be opened or the child did not exit normally, which no real exit code (0 to
// 255) can be mistaken for.
ToolRun runTool(const std::string& args) {
  const std::string command = std::string(RELIC_BINARY) + " " + args + " 2>/dev/null";
  ToolRun r{-1, ""};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // pclose waits for the child and returns a raw wait status, so the exit code has to be unpacked
  // from it.
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(StoreTool, WritesPersistBetweenRuns) {
  store_test::TempDir dir;
  const std::string d = "--data-dir '" + dir.path().string() + "'";
  struct Step {
    std::string args;
    int status;
    std::string out;
  };
  // The order matters: each step is a new process that sees what earlier ones left in the folder.
  // The refused `lvl three` must leave the 3 standing for the last list.
  const std::vector<Step> steps = {
      {"store list " + d, 0, ""},
      {"store set Coin 450 " + d, 0, ""},
      {d + " store set Weapon Axe_2", 0, ""},
      {"store " + d + " set lvl 3", 0, ""},
      {"store set lvl three " + d, 2, ""},
      {"store get Coin " + d, 0, "450\n"},
      {"store get Sword_1 " + d, 0, "\n"},
      {"store get Gold " + d, 2, ""},
      {"store list " + d, 0, "Coin 450\nWeapon Axe_2\nlvl 3\n"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.args);
    ToolRun r = runTool(s.args);
    EXPECT_EQ(r.status, s.status);
    EXPECT_EQ(r.out, s.out);
  }
}

}  // namespace
