#pragma once
// The scenario language: one command a line, run frame by frame against the real game.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace app {

// The rows of the language, one a condition or command: its name, how its words are read and
// what it does. They live in scenario.cpp's tables; a new condition or command is one row there.
struct ConditionRow;
struct CommandRow;

struct Condition {
  const ConditionRow* form = nullptr;
  bool negate = false;
  std::vector<std::string> args;
  std::vector<double> numbers;  // the numeric arguments, read once (x y z tolerance, ...)
};

struct Command {
  const CommandRow* form = nullptr;
  int line = 0;
  double seconds = 0;
  long count = 0;
  std::vector<double> numbers;
  std::vector<std::string> args;
  Condition condition;
};

// What a run sets before boot: the header lines (`setup ...`) at the top of a script, before
// its first command. A recording starts with them; a scenario uses them for what must be
// chosen before the game starts (the analytics outcome of the start-up check).
struct Setup {
  std::optional<uint64_t> seed;
  std::optional<int> fps;
  std::optional<std::string> analyticsDeps;  // available, unavailable or error
  bool analyticsHeld = false;                // checks arrive only at analytics-arrive lines
  std::vector<std::pair<std::string, std::string>> ads;  // as the ads command: ready on, ...
  std::optional<double> interactiveAdSeconds;            // ads stay up until an ad-close line
  // The run starts from exactly these values, in a store of its own (the data folder's store
  // is not touched): a replay must start where the recording started.
  bool freshStore = false;
  std::vector<eng::StoreEntry> store;  // a key the game does not know comes as it was recorded
  // The records the run starts from (`setup record NAME VALUE`), in that store of its own.
  std::vector<std::pair<std::string, std::string>> records;
  std::optional<std::pair<int, int>> screen;
  bool mute = false;  // muted for the whole run (--mute)
  // The level's environment group (0, 1) and theme (0 to 2) in place of the ones drawn.
  std::optional<std::pair<int, int>> theme;
  // The calendar date of the run; a script without one runs on 2000-01-01, so that its trace is
  // the same on every machine and every day.
  std::optional<eng::CivilDate> date;
};

// Every key the run's store holds with its value as the run reads it: the saved rows and what
// a failed save keeps in memory. Sorted by key.
std::vector<eng::StoreEntry> heldEntries(eng::ProgressStore& store);

struct Script {
  std::string file;
  Setup setup;
  std::vector<Command> commands;
};

// The longest time a line may ask for (a wait, a time-out): a day of the run's time.
inline constexpr double kMaxScriptSeconds = 86400;
// The largest script file read (a recording of a long session stays well inside it).
inline constexpr size_t kMaxScriptBytes = 8 * 1024 * 1024;

// A word as a script writes it: in double quotes when it holds spaces, quotes or backslashes.
std::string quoteWord(const std::string& word);
// A number as scripts and recordings write it: the shortest text that reads back exactly.
std::string numberText(double v);

// The setup's settings of the engine (analytics, ads, screen), before boot. The seed, the fps
// and the starting store are the session's.
void applySetup(const Setup& setup, eng::Engine& engine);

// Splits a line into words; a word in double quotes may hold spaces (\" and \\ escape).
// Returns false on an unterminated quote.
bool splitWords(const std::string& line, std::vector<std::string>& words);

// Checks the whole script before anything runs. On error returns "FILE:LINE: reason".
std::optional<std::string> parseScript(const std::string& text, const std::string& file,
                                       Script& out);

// Reads a script file whole: a regular file of at most kMaxScriptBytes. On failure, why not.
std::optional<std::string> readScriptFile(const std::string& path, std::string& text);

// Reads and checks a script file. Returns the exit status a run stops with when it cannot
// start (2: the file cannot be read, 1: a line is malformed), with the message in `error`;
// 0 when the script is ready. A recording without its `setup store` lines is refused (2) unless
// the run was given a data folder of its own (dataDirGiven).
int loadScript(const std::string& path, Script& out, std::string& error, bool dataDirGiven = true);

class ScenarioRunner {
 public:
  struct Hooks {
    std::function<void()> frame;                                               // runs one frame
    std::function<std::optional<std::string>(const std::string&)> screenshot;  // error text
    std::function<void(double delta)> step;  // one frame advancing by a measured delta
    // Told of each line that changes the run from outside the game (store set, ads, analytics),
    // as it runs, with its text: a recording writes it down.
    std::function<void(const std::string& line)> onSetting;
    // A gamepad button pushed as a window event; error text.
    std::function<std::optional<std::string>(const std::string&)> gamepad;
  };
  ScenarioRunner(eng::Engine& engine, Hooks hooks, int fps);
  ~ScenarioRunner();
  // Runs every command; on failure returns "FILE:LINE: reason".
  std::optional<std::string> run(const Script& script);
  // Whether the condition holds now; on a condition that cannot be evaluated, why not.
  bool holds(const Condition& c, std::string* why = nullptr) const;
  // Whether a line of the script found a failed save (`expect save-failed`): the run expected
  // it, so the failure does not fail the run.
  bool saveFailureExpected() const { return saveFailureExpected_; }

  // The tables' rows reach the runner's state through this (defined in scenario.cpp only).
  struct Rows;

 private:
  std::optional<std::string> execute(const Command& c);
  void noteExpected(const Condition& c);
  eng::Engine& engine_;
  Hooks hooks_;
  int fps_;
  int subscription_;
  std::vector<std::string> logLines_;
  std::vector<eng::Json> events_;
  std::vector<std::string> sounds_;
  int saveFailures_ = 0;
  bool saveFailureExpected_ = false;
};

}  // namespace app
