#pragma once
// Saves that failed, as the person running the game learns of them: one line on standard
// error for the first (the run's status says the rest), and a hook for the window's notice.
#include <functional>
#include <ostream>
#include <string>

#include "platform/engine/engine.h"

namespace app {

class SaveFailureReport {
 public:
  SaveFailureReport(eng::Engine& engine, std::ostream& err);
  ~SaveFailureReport();
  SaveFailureReport(const SaveFailureReport&) = delete;
  SaveFailureReport& operator=(const SaveFailureReport&) = delete;

  int failures() const { return failures_; }
  // The run's last save point: what a failure left in memory gets one more try. False, with a
  // line naming the values that were not kept, when that fails too.
  bool saveAtEnd(eng::ProgressStore& store);
  // Told of every failed save with the player's notice ("Progress could not be saved: ...").
  std::function<void(const std::string& notice)> onNotice;

 private:
  eng::Engine& engine_;
  std::ostream& err_;
  int subscription_;
  int failures_ = 0;
};

}  // namespace app
