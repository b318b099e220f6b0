#pragma once
// The scenario language: one command a line, run frame by frame against the real game.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace app {

struct Condition {
  enum class Kind {
    Scene,
    Active,
    Inactive,
    AttackBar,
    DefenceBar,
    Mode,
    Action,
    Running,
    Stopped,
    Store,
    Text,
    Interactable,
    Log,
    Event,
    Sound,
    SoundCount,
    SaveFailed
  };
  Kind kind = Kind::Scene;
  bool negate = false;
  std::vector<std::string> args;
};

struct Command {
  enum class Kind {
    Wait,
    WaitFor,
    Tap,
    TapZone,
    Click,
    StoreSet,
    Ads,
    Analytics,
    Expect,
    Screenshot
  };
  Kind kind = Kind::Wait;
  int line = 0;
  double seconds = 0;
  std::vector<std::string> args;
  Condition condition;
};

struct Script {
  std::string file;
  std::vector<Command> commands;
};

// The longest time a line may ask for (a wait, a time-out): a day of the run's time.
inline constexpr double kMaxScriptSeconds = 86400;
// The largest script file read (a recording of a long session stays well inside it).
inline constexpr size_t kMaxScriptBytes = 8 * 1024 * 1024;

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
// 0 when the script is ready.
int loadScript(const std::string& path, Script& out, std::string& error);

class ScenarioRunner {
 public:
  struct Hooks {
    std::function<void()> frame;                                               // runs one frame
    std::function<std::optional<std::string>(const std::string&)> screenshot;  // error text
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
